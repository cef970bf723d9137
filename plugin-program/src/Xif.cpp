#include "plugin_program/Xif.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <vector>

#include "com/com.h"
#include "com/error.h"
#include "com/text.h"
#include "ipc/ipc.h"
#include "lns/lns.h"
#include "plugin_program/CRegistry.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/MMain.h"
#include "plugin_program/ProcessState.h"
#include "ui/seams.h"

namespace fs = std::filesystem;

namespace plugin_program {

std::string g_sSystemFolder;
std::string g_sMakerFolder;
bool g_bRemoteClient = false;

namespace {

std::int64_t g_xif32BinLimit = 30000;

constexpr int kMinimizedFocus = 2;  // the tool's window style, recorded only

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

// The folder's entries in name order: one order for users and tests.
std::vector<fs::directory_entry> listFolder(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec) com::Raise(76, "Path not found: " + folder);
  std::vector<fs::directory_entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) com::Raise(76, "Path not found: " + folder);
    entries.push_back(*it);
  }
  if (ec) com::Raise(76, "Path not found: " + folder);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename().string() < b.path().filename().string(); });
  return entries;
}

// One pair of hexadecimal digits as a character; type mismatch when it is none.
std::string pairAsCharacter(const std::string& pair) {
  if (pair == "00") return " ";
  if (pair.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
      !std::isxdigit(static_cast<unsigned char>(pair[1])))
    com::Raise(com::vbErrTypeMismatch);
  return com::Chr(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
}

}  // namespace

std::int64_t setXif32BinLimit(std::int64_t milliseconds) { return std::exchange(g_xif32BinLimit, milliseconds); }

bool IsDirectory(std::string& path) {
  std::error_code ec;
  // A link to a folder is no folder here: a link loop would make the search endless.
  return fs::is_directory(fs::symlink_status(fs::path(path), ec)) && !ec;
}

std::string ReadXifProgramId(std::string path) {
  if (path.size() < 4 || upper(path.substr(path.size() - 4)) != ".XIF") return {};
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) com::Raise(53, "File not found: " + path);
  // Lines end in CR LF or LF; past the end the header is too short.
  auto nextLine = [&] {
    std::string line;
    if (!std::getline(in, line)) com::Raise(62, "Input past end of file: " + path);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  std::string line;
  for (int i = 0; i < 4; ++i) line = nextLine();
  if (trimmed(line).empty()) line = nextLine();
  if (upper(line).find("#HALVORREV") != std::string::npos) line = nextLine();

  auto pair = [&](int n) { return line.size() > std::size_t(n * 3) ? line.substr(n * 3, 2) : std::string(); };
  std::string id;
  if (line.substr(0, 1) < "8") {
    for (int n = 0; n < 8; ++n) id += pairAsCharacter(pair(n));
    id += std::string(8, ' ');
  } else {
    for (int n = 0; n < 8; ++n) id += pair(n);
  }
  return id;
}

std::string WalkDirForXif(std::string& folder, std::string& wanted) {
  wanted = upper(wanted);
  const auto entries = listFolder(folder);
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    if (name.size() < 4 || upper(name.substr(name.size() - 4)) != ".XIF" || !entry.is_regular_file(ec)) continue;
    if (ReadXifProgramId(folder + name).substr(0, 16) == wanted) return folder + name;
  }
  // The list of folders is complete before any of them is searched.
  std::vector<std::string> folders;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::string path = folder + name;
    if (name.front() != '.' && IsDirectory(path)) folders.push_back(name);
  }
  for (const auto& name : folders) {
    std::string sub = folder + name + "/";
    std::string found = WalkDirForXif(sub, wanted);
    if (!found.empty()) return found;
  }
  return {};
}

std::string FindXifFile(std::string& wanted) {
  if (!g_bRemoteClient) {
    com::guard([] {
      g_sSystemFolder = g_System->get_Folder();
      g_sMakerFolder = g_sSystemFolder + "/" + "Halvor";
    });
  }
  std::string found;
  // A failure inside the search ends it: the user is asked instead.
  com::guard([&] {
    std::string folder = g_sMakerFolder + "/";
    found = WalkDirForXif(folder, wanted);
  });
  if (found.empty()) return {};
  return MakeXfbFile(found);
}

std::string MakeXfbFile(std::string& xif) {
  if (!fileExists(xif)) return xif;
  const std::string xfb = xif.substr(0, xif.size() >= 3 ? xif.size() - 3 : 0) + "XFB";
  if (!fileExists(xfb)) {
    std::string section = "SOFTWARE\\LonWorks", name = "LonWorks Path";
    const std::string lonWorks = CRegistry().get_MachineSetting(section, name);
    std::shared_ptr<ipc::Process> process;
    // No LonWorks folder, no tool: "/bin/XIF32BIN" would name some other program.
    if (lonWorks.empty()) {
      xif.clear();
    } else {
      // An argument vector: the paths reach the tool as they are, whatever they hold.
      if (com::guard([&] { process = ipc::StartProcess(lonWorks + "/bin/XIF32BIN", {xif, xfb}, kMinimizedFocus); }))
        xif.clear();
    }
    if (process && !ipc::WaitProcess(process, g_xif32BinLimit)) {
      // A tool that hangs is ended: nothing of it stays behind this run.
      ::kill(process->pid(), SIGKILL);
      ipc::WaitProcess(process, 5000);
    }
    StopIfEnding();  // the wait turns the event loop: an ending program shows nothing more
  }
  if (xif.empty() || !fileExists(xfb)) {
    xif.clear();
    ui::MsgBox("The file " + xfb + " could not be found.", ui::vbOKOnly | ui::vbCritical, "Cannot Export Database");
  }
  return xif;
}

void LocateXifFile(std::string& xif, const std::string& wanted) {
  xif.clear();
  auto window = com::make<fHidden>();
  window->Load();
  std::string folder = g_sMakerFolder, id = wanted;
  std::string chosen = window->DlgXIF(folder, id);
  window->Unload();
  window.reset();
  if (!chosen.empty()) xif = MakeXfbFile(chosen);
}

fHidden::fHidden() : ui::Form("fHidden") {}
fHidden::~fHidden() = default;

std::string fHidden::DlgXIF(std::string& importStr, std::string& progIdStr) {
  std::string result;
  com::guard([&] {
    ComDlg.put_CancelError(true);
    ComDlg.put_Flags(ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly);
    ComDlg.put_DialogTitle("Locate the XIF file with Program ID " + g_CommandRecords[0].programId);
    ComDlg.put_InitDir(importStr);
    ComDlg.put_Filter("External Interface Files (*.XIF)|*.XIF");
    ComDlg.put_FilterIndex(1);
    ComDlg.ShowOpen();
    const std::string chosen = ComDlg.get_FileName();
    if (progIdStr == ReadXifProgramId(chosen).substr(0, 16)) result = chosen;
  });
  return result;
}

}  // namespace plugin_program

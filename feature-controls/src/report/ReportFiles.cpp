// The report's settings (options and CSV folder), its default folder, the Save dialog and the
// CSV file.
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>

#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "files/files.h"
#include "maker/SettingsStore.h"
#include "qxrevision/Revision.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

constexpr std::size_t kShortPath = 45;
constexpr std::int32_t kStyleCritical = 16;
constexpr std::int32_t kErrPathNotFound = 76;
constexpr std::int32_t kErrPathFileAccess = 75;
constexpr std::int32_t kStandardFolderData = 3;

constexpr std::int16_t kFilter = 1891;
constexpr std::int16_t kSaveTitle = 1892;
constexpr std::int16_t kDeviceNameLine = 1894;
constexpr std::int16_t kReportDateLine = 1895;
constexpr std::int16_t kZcfNameLine = 1896;
constexpr std::int16_t kCsvWriteFailed = 5049;

std::string optionValueName(int index) { return "chkReportOption" + std::to_string(index); }

std::string requiredText(int id) {
  auto text = LoadString(id);
  if (!text) com::Raise(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
  return *text;
}

// Makes one folder level: 0 when made or already there (or any failure but a missing path),
// 76 when the path above it does not exist.
std::int32_t makeFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return 0;
  return errno == ENOENT || errno == ENOTDIR ? kErrPathNotFound : 0;
}

std::size_t chars(const std::string& s) { return static_cast<std::size_t>(com::Len(s)); }

std::string doubledQuotes(std::string_view text) { return com::ReplaceAll(text, "\"", "\"\""); }

}  // namespace

// ---- helpers -------------------------------------------------------------------------------------

std::string ShortenPath(const std::string& text) {
  // The no-separator case cuts the text to 21 + "..." + 21 = 45 characters.
  if (chars(text) <= kShortPath) return text;
  // The path's own separator where it has one; both split it.
  const auto firstSep = text.find_first_of("/\\");
  if (firstSep == std::string::npos) return com::Left(text, 21) + "..." + com::Right(text, 21);
  // The first separator found rejoins the parts, so a mixed path such as C:\a/b comes back with
  // backslashes throughout.
  const std::string sep(1, text[firstSep]);
  std::vector<std::string> p;
  std::string part;
  // Both separators split the path. A leading separator or two in a row give empty parts, which
  // the network check below relies on.
  for (char c : text) {
    if (c == '/' || c == '\\') {
      p.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  p.push_back(part);
  const std::size_t last = p.size() - 1;
  std::size_t h = 0;
  // A path starting with two separators (\\server\share\...) has empty parts 0 and 1. The head
  // becomes part 2 with both separators put back in front, as \\server.
  const bool network = text.size() >= 2 && (text[0] == '/' || text[0] == '\\') && (text[1] == '/' || text[1] == '\\');
  if (network && last > 2) {
    h = 2;
    p[2] = text.substr(0, 2) + p[2];
  }
  const std::size_t H = chars(p[h]), L = chars(p[last]);
  // Here head and last part cannot fit around the 5-character gap, or around one separator when
  // nothing lies between them. Only the last part is then shown, cut to 21 + "..." + 21 when it
  // alone exceeds 45.
  if ((H + L + 5 > kShortPath && h + 1 < last) || (H + L + 1 > kShortPath && h + 1 == last)) {
    if (L <= kShortPath) return p[last];
    return com::Left(p[last], 21) + "..." + com::Right(p[last], 21);
  }
  const std::string gap = sep + "..." + sep;
  std::string tail = p[last];
  // Parts are added from the back while the result fits. At i == h + 1 nothing would be skipped,
  // so a plain separator replaces the gap. Example:
  // C:\Data\Projects\Building7\Controllers\site.zcf (47 characters) gives 27 with Controllers and
  // 37 with Building7. Projects would make 46, so the answer is
  // C:\...\Building7\Controllers\site.zcf.
  for (std::size_t i = last; i-- > h + 1;) {
    const std::string candidate = p[h] + (i == h + 1 ? sep : gap) + p[i] + sep + tail;
    if (chars(candidate) > kShortPath) return p[h] + gap + tail;
    tail = p[i] + sep + tail;
  }
  // Only a path whose parts add up to no more than 45 characters gets here.
  return p[h] + sep + tail;
}

std::string ReportFolderBelow(const std::string& base) {
  const std::string sep = "/";
  std::string folder = base;
  // A separator is added only when the base does not already end in one. An empty base gives a
  // path starting at "/".
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += sep;
  return folder + kPluginsFolder + sep + "Reports";
}

std::string CsvCell(const std::string& text) {
  // Example: say "hi" becomes "say ""hi""", while text without comma, quote or line break passes
  // unchanged.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  return "\"" + doubledQuotes(text) + "\"";
}

std::string FillTwo(const std::string& text, const std::string& first, const std::string& second) {
  const auto a = text.find("%s");
  if (a == std::string::npos) return text;
  // The second search starts after the first placeholder of the template. With one placeholder the
  // second value is dropped; with none the template comes back unchanged.
  const auto b = text.find("%s", a + 2);
  if (b == std::string::npos) return text.substr(0, a) + first + text.substr(a + 2);
  return text.substr(0, a) + first + text.substr(a + 2, b - a - 2) + second + text.substr(b + 2);
}

std::string ComponentFolder() {
  Dl_info where{};
  // dladdr on this function's own address names the library file that contains it. Without a file
  // name the answer is an empty string.
  if (!dladdr(reinterpret_cast<const void*>(&ComponentFolder), &where) || !where.dli_fname) return {};
  std::error_code ec;
  // The file name may be relative, so it is made absolute before its parent folder is taken. A
  // failure here also gives an empty string.
  auto path = std::filesystem::absolute(where.dli_fname, ec);
  return ec ? std::string() : path.parent_path().string();
}

// ---- settings ------------------------------------------------------------------------------------

void ReportQX::LoadReportOptions(const com::Ptr<maker::SettingsStore>& store) {
  if (!store) return;
  for (int i = 0; i < kReportOptions; ++i) {
    // Each option is read in its own guard, so a failing read leaves that box as it was and the
    // loop goes on. A result of 0 means the value was found.
    com::guard([&] {
      std::int32_t type = 0, result = -1;
      com::Variant value;
      store->GetValue(optionValueName(i), type, value, result);
      // A value of another type is not ours: it is left alone.
      if (result == 0 && type == maker::SettingsStore::kNumber) {
        chkReportOption(i).put_Value(value.toLong() != 0 ? ui::vbChecked : ui::vbUnchecked);
      }
    });
    // Option 0 decides whether the other boxes are enabled. Enabling is set right after its stored
    // value is applied, even if reading it failed.
    if (i == 0) UpdateOptionEnabling();
  }
}

void ReportQX::SaveReportOptions() {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, m_oRevision, kSettingsSection, true, ok);
  if (!ok || !store) return;
  for (int i = 0; i < kReportOptions; ++i) {
    com::guard([&] {
      std::int32_t result = 0;
      // Any state but unchecked, such as grayed, is stored as 1.
      const std::int32_t value = chkReportOption(i).get_Value() == ui::vbUnchecked ? 0 : 1;
      store->SetValue(optionValueName(i), maker::SettingsStore::kNumber, com::Variant(value), result);
    });
  }
  // Close runs even if some writes failed, since each SetValue has its own guard.
  com::guard([&] { store->Close(); });
}

void ReportQX::EnsureReportFolder() {
  // The stored folder as it is; then the data folder's and the library's report folders.
  if (makeFolder(m_sCsvFolder) != kErrPathNotFound) return;
  // ReportFolderBelow adds two levels but makeFolder makes only the last. If the base lacks its
  // kPluginsFolder level, that candidate also answers 76 and is dropped.
  m_sCsvFolder.clear();
  std::string base;
  // When StandardFolder raises, the data-folder candidate is skipped entirely.
  if (!com::guard([&] { base = com::make<maker::SettingsStore>()->StandardFolder(kStandardFolderData).toString(); })) {
    m_sCsvFolder = ReportFolderBelow(base);
    if (makeFolder(m_sCsvFolder) != kErrPathNotFound) return;
    m_sCsvFolder.clear();
  }
  m_sCsvFolder = ReportFolderBelow(ComponentFolder());
  // The result of the last candidate is not checked, so m_sCsvFolder keeps this path whether or
  // not it could be made.
  makeFolder(m_sCsvFolder);
}

bool ReportQX::AskCsvFileName() {
  // Any raise gives false. That includes the cancel raised by ShowSave and a missing filter or
  // title text.
  return com::guardOr(false, [&] {
    dlgSaveFile.put_DefaultExt(".csv");
    // The filter text is loaded once and kept in m_sFilter for later dialogs.
    if (m_sFilter.empty()) m_sFilter = requiredText(kFilter);
    dlgSaveFile.put_Filter(m_sFilter);
    dlgSaveFile.put_FilterIndex(1);
    dlgSaveFile.put_Flags(0x20080E);
    dlgSaveFile.put_DialogTitle(requiredText(kSaveTitle));
    dlgSaveFile.put_InitDir(m_sCsvFolder);
    // The name is cleared so the dialog does not offer the previous file.
    dlgSaveFile.put_FileName("");
    dlgSaveFile.put_CancelError(true);
    dlgSaveFile.ShowSave();  // cancel raises
    m_sCsvFile = dlgSaveFile.get_FileName();
    return !m_sCsvFile.empty();
  });
}

void ReportQX::SaveReportFolder() {
  // A name without a separator carries no folder, so nothing is changed or stored.
  if (!com::hasPathSeparator(m_sCsvFile)) return;
  m_sCsvFolder = com::splitPath(m_sCsvFile).first;
  // A file in the root folder: the root itself, not an empty folder.
  if (m_sCsvFolder.empty()) m_sCsvFolder = m_sCsvFile.substr(0, 1);
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  // The folder is updated in memory before settings are opened, so the next dialog starts there
  // even when storing fails.
  MessageHelper().OpenSettings(store, m_oRevision, kSettingsSection, true, ok);
  if (!ok || !store) return;
  std::int32_t result = 0;
  com::guard([&] { store->SetValue("CSVFolder", maker::SettingsStore::kText, com::Variant(m_sCsvFolder), result); });
  com::guard([&] { store->Close(); });
}

// ---- the CSV file --------------------------------------------------------------------------------

void ReportQX::WriteCsvFile() {
  std::int32_t number = 0;
  std::string description;
  auto error = com::guard([&] {
    constexpr const char* kEnd = "\r\n";
    std::string csv;
    const std::int32_t cols = vsfgReport.get_Cols();
    const std::int32_t rows = vsfgReport.get_Rows();
    // Row 0 of the grid is the header. Every cell, the last one too, is followed by a comma, and
    // each line ends in CR LF.
    for (std::int32_t c = 0; c < cols; ++c) csv += CsvCell(vsfgReport.get_TextMatrix(0, c)) + ",";
    csv += kEnd;
    // A line of four empty cells separates the header from the name and date lines.
    csv += std::string(",,,,") + kEnd;
    // The name inside the line's own quotes: its quotes doubled, line breaks allowed.
    if (m_oDeviceCache->get_IsOnline()) {
      csv += MessageHelper().FormatText(requiredText(kDeviceNameLine), doubledQuotes(LocationText())) + kEnd;
    } else {
      csv += MessageHelper().FormatText(requiredText(kZcfNameLine), doubledQuotes(m_oDeviceCache->get_ZcfFileName())) +
             kEnd;
    }
    // The date goes through CsvCell, so it is quoted only when it holds a comma, quote or line
    // break.
    csv += MessageHelper().FormatText(requiredText(kReportDateLine), CsvCell(ReportDateText())) + kEnd;
    // Data rows start at 1, after the header row already written.
    for (std::int32_t r = 1; r < rows; ++r) {
      for (std::int32_t c = 0; c < cols; ++c) csv += CsvCell(vsfgReport.get_TextMatrix(r, c)) + ",";
      csv += kEnd;
    }
    // The whole text is built first and handed to WriteAtomically in one call. A non-empty answer
    // is its error text, raised as 75 so the handler below reports it.
    if (std::string why = files::WriteAtomically(m_sCsvFile, csv); !why.empty()) com::Raise(kErrPathFileAccess, why);
  });
  if (!error) return;
  number = error->number();
  description = error->description();
  com::guard([&] {
    // The error's number fills the resource's argument, then its description fills the text
    // placeholder.
    std::string text = MessageHelper().FormatArg(requiredText(kCsvWriteFailed), com::Variant(number));
    text = MessageHelper().FormatText(text, description);
    // The message is shown with style 16. A failure to show it is swallowed by the guard.
    MessageHelper().ShowMessage(com::Variant(text), kStyleCritical, 0, com::Variant(std::int32_t(-1)));
  });
}

}  // namespace LNS_CEA_QX740r03_CTL

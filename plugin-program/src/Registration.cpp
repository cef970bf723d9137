#include "plugin_program/Registration.h"

#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "com/error.h"
#include "com/locale.h"
#include "com/variant.h"
#include "files/files.h"
#include "ipc/ipc.h"
#include "lns/lns.h"
#include "plugin_program/CRegistry.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"
#include "plugin_program/Install.h"
#include "plugin_program/ObjectPath.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/fMain.h"
#include "plugin_program/fProgress.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/seams.h"

namespace plugin_program {

namespace {

constexpr const char* kPlugInsKey = "SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\";
constexpr const char* kOwnVersion = "1.0.0";
constexpr const char* kLcaVersion = "3.0";
constexpr const char* kManufacturerName = "Halvor";
constexpr int kMinimizedNoFocus = 6;  // the copy's window style, recorded only

std::string g_commandLine;
std::string g_ownProgramPath;
std::int64_t g_comServerLimit = 30000;
InProcessRegistration g_inProcessRegistration;
std::string g_failure;
CommandRemoval g_commandRemoval;
// What DeregisterFromAllNetworks could not take out of the networks, one text a network.
std::vector<std::string> g_cleanUpFailures;

const std::string& plugInName() { return Profile().plugInName; }
std::string plugInKey() { return kPlugInsKey + plugInName(); }

// A registration or removal under way: a value naming the writing process, there from before the
// class is written until after the key is, so a half state can be told from a run still going.
constexpr const char* kMarkerKey = "HKLM\\SOFTWARE\\LonWorks\\LCA";
std::string markerName() { return "Registering " + plugInName(); }

// Removed however the registration ends; only a kill leaves it.
class InProgress {
public:
  // Without writing: takes over a marker its writer left.
  explicit InProgress(bool write = true) {
    if (write) reg::WriteString(kMarkerKey, markerName(), std::to_string(::getpid()));
  }
  ~InProgress() {
    com::guard([] {
      reg::HKEY hive{}, opened{};
      std::string subKey;
      if (!reg::ParseKeyPath(kMarkerKey, hive, subKey) ||
          reg::RegOpenKeyEx(hive, subKey.c_str(), 0, reg::KEY_SET_VALUE, &opened) != reg::ERROR_SUCCESS)
        return;
      reg::RegDeleteValue(opened, markerName().c_str());
      reg::RegCloseKey(opened);
    });
  }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
};

std::string ownProgramPath() {
  if (!g_ownProgramPath.empty()) return g_ownProgramPath;
  return ui::AppPath() + "/" + ui::AppEXEName();
}

// Runs the program's own copy with the switch and waits for it; "" when it succeeded, else why not.
std::string runOwnCopy(const std::string& switchText) {
  std::string why;
  if (auto failed = com::guard([&] {
        auto copy = ipc::StartProcess(ownProgramPath(), {switchText}, kMinimizedNoFocus);
        if (!ipc::WaitProcess(copy, g_comServerLimit)) {
          ::kill(copy->pid(), SIGKILL);
          ipc::WaitProcess(copy, 5000);
          why = "The program did not end in time.";
        } else if (copy->exitCode() != 0) {
          why = "The program ended with exit status " + std::to_string(copy->exitCode()) + ".";
        }
      }))
    why = failed->description();
  return why;
}

int registerInProcess(bool unregister) {
  return g_inProcessRegistration ? g_inProcessRegistration(unregister) : ipc::RegisterServerClasses(unregister);
}

double versionNumber(const std::string& text) {
  return com::CDblLocal(com::Variant(LocalizeDecimal(com::Variant(text))));
}

// Puts a value back as it was before a failed update: its old text, or no value at all.
void restoreValue(const std::string& keyPath, const std::string& name, const std::optional<std::string>& text) {
  if (text) {
    com::guard([&] { reg::WriteString(keyPath, name, *text); });
    return;
  }
  reg::HKEY hive{};
  std::string subKey;
  reg::HKEY opened{};
  if (!reg::ParseKeyPath(keyPath, hive, subKey) ||
      reg::RegOpenKeyEx(hive, subKey.c_str(), 0, reg::KEY_SET_VALUE, &opened) != reg::ERROR_SUCCESS)
    return;
  reg::RegDeleteValue(opened, name.c_str());
  reg::RegCloseKey(opened);
}

// A failure's text: shown when messages are on, kept for a switch run's exit either way.
bool fail(bool showMessages, const std::string& text, int buttons, const std::string& title) {
  g_failure = text;
  if (showMessages) ui::MsgBox(text, buttons, title);
  return false;
}

// Once the program is ending nothing is shown and the event loop is not turned again.
void yieldStatus(const std::string& text) {
  if (!g_bShowProgress || Ending()) return;
  Progress().put_DisplayStatus(text);
}

}  // namespace

void SetCommandLine(const std::string& commandLine) { g_commandLine = commandLine; }
std::string RegistrationFailure() { return g_failure; }
CommandRemoval setCommandRemoval(CommandRemoval removal) { return std::exchange(g_commandRemoval, std::move(removal)); }
std::string setOwnProgramPath(std::string path) { return std::exchange(g_ownProgramPath, std::move(path)); }
std::int64_t setComServerLimit(std::int64_t milliseconds) { return std::exchange(g_comServerLimit, milliseconds); }
InProcessRegistration setInProcessRegistration(InProcessRegistration registration) {
  return std::exchange(g_inProcessRegistration, std::move(registration));
}

std::int16_t LimitValue(std::int16_t& low, std::int16_t& high, std::int16_t& value) {
  if (low <= value && value <= high) return value;
  value = 1;
  return 1;
}

bool CheckLnsVersionForRegistration(bool showMessages) {
  g_failure.clear();
  try {
    g_ObjectServer = MainForm().ObjectServer();
    if (!g_ObjectServer->get_IsOpen()) g_ObjectServer->put_Remote(false);
    g_ObjectServer->Open();
    const double version = versionNumber(g_ObjectServer->get_Version());
    g_ObjectServer->Close();
    if (version >= versionNumber(kLcaVersion)) return true;
    return fail(showMessages, "Cannot register " + ui::AppTitle() + " - minimum required LNS version is " + kLcaVersion,
                ui::vbOKOnly | ui::vbCritical, plugInName());
  } catch (...) {
    const std::string cause = com::errorFromCurrentException().description();
    fail(showMessages,
         "Cannot register " + ui::AppTitle() + " - Error opening LNS Server: cannot determine minimum required LNS version",
         ui::vbOKOnly | ui::vbCritical, plugInName());
    // The switch run's line names the cause (a damaged registry, a missing file), which the box
    // of the registration window leaves out.
    if (!cause.empty()) g_failure += ": " + cause;
    return false;
  }
}

bool RegisterPlugIn(bool showMessages) {
  if (!CheckLnsVersionForRegistration(showMessages)) return false;
  std::string key = plugInKey();
  CRegistry registry;

  std::string defaultName;
  const bool update = !registry.get_MachineSetting(key, defaultName).empty();
  if (update) {
    // A registered version beyond 16 bits raises here, before failures are passed over.
    std::string versionName = "Version";
    std::int16_t major = 0, minor = 0, ownMajor = 0, ownMinor = 0;
    ParseVersion(registry.get_MachineSetting(key, versionName), major, minor);
    ParseVersion(kOwnVersion, ownMajor, ownMinor);
    if (major > ownMajor || (major == ownMajor && minor > ownMinor))
      return fail(showMessages, "A newer version of this plug-in is already registered",
                  ui::vbOKOnly | ui::vbInformation, plugInName());
  }

  std::optional<InProgress> inProgress;
  if (auto failed = com::guard([&] { inProgress.emplace(); }))
    return fail(showMessages, failed->description(), ui::vbOKOnly | ui::vbCritical, plugInName());
  // The class first: a director must be able to create what the key names.
  const bool fromSwitch = !g_commandLine.empty();
  std::string why =
      fromSwitch ? runOwnCopy("/regserver") : (registerInProcess(false) == 0 ? std::string() : std::string("failed"));
  if (!why.empty())
    return fail(showMessages, "Plug-in " + Profile().progId + " " + "registration as COM server failed",
                ui::vbOKOnly | ui::vbCritical, ui::AppTitle());

  std::int16_t low = -1, high = 1, truth = -1;
  const std::string trueText = std::to_string(LimitValue(low, high, truth));
  const std::pair<std::string, std::string> values[] = {
      {"", Profile().progId},
      {"Name", plugInName()},
      {"Description", plugInName()},
      {"Scope", std::to_string(2)},
      {"ManufacturerName", kManufacturerName},
      {"Version", kOwnVersion},
      {"LcaVersion", kLcaVersion},
      {"Prelaunch", trueText},
      {"MultiObject", trueText},
      {"SingleInstance", trueText},
  };
  // What a write over an existing key overwrites: a failure puts it back, so a working
  // registration stays as it was.
  const std::string keyPath = "HKLM\\" + key;
  const bool existed = reg::KeyExists(keyPath);
  std::vector<std::optional<std::string>> previous;
  if (existed)
    for (const auto& value : values) previous.push_back(reg::ReadString(keyPath, value.first));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    try {
      reg::WriteString(keyPath, values[i].first, values[i].second);
    } catch (const std::exception& e) {
      // No half key: a director would list a plug-in it cannot use.
      if (existed)
        for (std::size_t j = 0; j <= i; ++j) restoreValue(keyPath, values[j].first, previous[j]);
      else
        registry.DeleteMachineKey(key);
      return fail(showMessages, e.what(), ui::vbOKOnly | ui::vbCritical, plugInName());
    }
  }

  if (showMessages)
    ui::MsgBox(update ? "Updated version of plug-in registered as " + Profile().progId
                      : "Plug-in registered as " + Profile().progId,
               ui::vbOKOnly | ui::vbInformation, plugInName());
  return true;
}

bool DeregisterPlugIn(std::int32_t mode, bool showMessages) {
  g_bShowProgress = showMessages;
  g_cleanUpFailures.clear();
  if (mode == 0 || mode == 1) DeregisterFromAllNetworks(mode == 1);
  // Ended from outside meanwhile: the class and the key stay, so that the removal can be run
  // again whole; nobody is shown anything.
  if (Ending()) return fail(false, EndedReason("the removal"), 0, {});
  // The networks' clean-up failing does not keep the class and the key: what can go, goes.
  const std::vector<std::string> cleanUp = std::move(g_cleanUpFailures);
  g_cleanUpFailures.clear();
  const bool removed = UnregisterComServer(showMessages);
  if (cleanUp.empty()) return removed;
  std::string text = "Cannot remove the commands of " + plugInName() + " from every network:";
  for (const auto& line : cleanUp) text += " " + line + ";";
  text.pop_back();
  const std::string comFailure = removed ? std::string() : g_failure;
  fail(showMessages, text, ui::vbOKOnly | ui::vbCritical, plugInName());
  if (!removed) g_failure = comFailure + "\r" + text;
  return false;
}

std::string RepairHalfRegistration() {
  const std::string ourProgId = Profile().progId;
  const std::string keyPath = "HKLM\\" + plugInKey();
  std::optional<std::string> marker, named;
  bool keyThere = false, classThere = false;
  // A registry that cannot be read is the switch's own action to report.
  if (com::guard([&] {
        marker = reg::ReadString(kMarkerKey, markerName());
        if (!marker) return;
        keyThere = reg::KeyExists(keyPath);
        if (keyThere) named = reg::ReadString(keyPath, "");
        // The class the key names, or ours when there is no key.
        const std::string progId = keyThere ? named.value_or("") : ourProgId;
        classThere = !progId.empty() && reg::KeyExists("HKCR\\" + progId + "\\CLSID");
      }))
    return {};
  if (!marker) return {};
  // Its writer still running: a registration or removal is under way, not cut short.
  pid_t writer = 0;
  try {
    writer = static_cast<pid_t>(std::stol(*marker));
  } catch (...) {
  }
  if (writer > 0 && (::kill(writer, 0) == 0 || errno != ESRCH)) return {};
  const InProgress stale(false);  // taken away when the repair ends, as its writer would have
  if (classThere == keyThere) return {};
  if (classThere) {
    const bool undone = com::guardOr(1, [] { return registerInProcess(true); }) == 0;
    return "the class " + ourProgId + " was registered without the plug-in key (an earlier run was cut short): " +
           (undone ? "its registration is removed" : "its registration could not be removed");
  }
  // Only a key this program wrote: one naming another class is not ours to take.
  if (named != ourProgId) return {};
  CRegistry registry;
  std::string key = plugInKey();
  const bool undone = com::guardOr(false, [&] { return registry.DeleteMachineKey(key); });
  return "the plug-in key was there without the class " + ourProgId + " (an earlier run was cut short): " +
         (undone ? "the key is removed" : "the key could not be removed");
}

void DeregisterFromAllNetworks(bool exhaustive) {
  RemovalFailures removalFailures;
  InitPlugInCommands();
  yieldStatus("Opening the Object Server...");

  com::Ptr<lns::Networks> networks;
  const auto openFailed = com::guard([&] {
    g_ObjectServer = MainForm().ObjectServer();
    com::guard([] { g_ObjectServer->put_Remote(false); });
    g_ObjectServer->Open();
    networks = g_ObjectServer->get_Networks();
  });
  const bool opened = !openFailed;
  if (openFailed) g_cleanUpFailures.push_back("the Object Server: " + openFailed->description());

  if (opened && networks && networks->get_Count() > 0) {
    const std::int16_t count = static_cast<std::int16_t>(networks->get_Count());
    for (std::int16_t position = 1; position <= count; ++position) {
      // Each turn of the event loop may end the program, whose end closes and lets go of the
      // network and the system: no further network is begun then, and a begun one is only
      // given its interface back.
      if (Ending()) break;
      com::guard([&] {
        g_Network = networks->Item(com::Variant(position));
        yieldStatus("Opening " + g_Network->get_Name() + "...");
      });
      if (Ending()) {
        g_Network.reset();  // taken, not yet opened (an end already run has let go of it)
        break;
      }
      com::Ptr<lns::NetworkServiceDevice> serviceDevice;
      com::Ptr<lns::NetworkInterface> remembered;
      bool interfaceTaken = false;
      std::string networkName = "number " + std::to_string(position);
      if (g_Network) com::guard([&] { networkName = files::Echo(g_Network->get_Name()); });
      std::optional<com::Error> failure;
      if (!g_Network) failure = com::Error(com::vbErrObjectNotSet, "the network cannot be reached");
      if (g_Network) failure = com::guard([] { g_Network->Open(); });
      const bool networkOpen = g_Network && !failure;
      bool systemOpen = false;
      if (networkOpen) {
        com::guard([&] {
          g_System = g_Network->get_Systems()->Item(com::Variant(std::int32_t(1)));
          serviceDevice = g_System->get_NetworkServiceDevice();
          remembered = serviceDevice->get_NetworkInterface();
          serviceDevice->putref_NetworkInterface(nullptr);
          interfaceTaken = true;
        });
        std::string systemName;
        if (g_System) com::guard([&] { systemName = g_System->get_Name(); });
        yieldStatus("Opening " + systemName + "..." + "\r\n" + "Engineered system mode");
        if (g_System) failure = com::guard([] { g_System->Open(); });
        systemOpen = g_System && !failure;
        if (!systemOpen && g_System && !Ending()) {
          // Still taken when it could not be given back: the closing steps try once more.
          if (!com::guard([&] { serviceDevice->putref_NetworkInterface(remembered); })) interfaceTaken = false;
          std::string interfaceName;
          com::guard([&] { interfaceName = remembered->get_Name(); });
          yieldStatus("Opening " + systemName + "..." + "\r\n" + "Network Interface '" + interfaceName + "'");
          if (g_System && !Ending()) failure = com::guard([] { g_System->Open(); });
          systemOpen = g_System && !failure;
        }
      }
      std::vector<std::string> left;
      if (systemOpen && !Ending()) {
        yieldStatus("Deregister commands...");
        const auto failed = Ending() ? std::nullopt : com::guard([&] {
          if (g_commandRemoval)
            g_commandRemoval(exhaustive, position == 1);
          else
            UnregisterCommands(exhaustive, position == 1);
        });
        if (failed) left.push_back(failed->description());
        // One line per kind of failure: each record may meet the same one.
        for (auto& line : removalFailures.take())
          if (std::find(left.begin(), left.end(), line) == left.end()) left.push_back(std::move(line));
      } else if (!Ending()) {
        left.push_back("it cannot be opened: " + (failure ? failure->description() : std::string("no system")));
      }
      if (!left.empty()) {
        std::string text = "the network " + networkName + ":";
        for (const auto& line : left) text += " " + line + ",";
        text.pop_back();
        g_cleanUpFailures.push_back(text);
      }
      // The database keeps the interface its system had: an engineered open changes nothing.
      if (interfaceTaken) com::guard([&] { serviceDevice->putref_NetworkInterface(remembered); });
      if (g_System) com::guard([] { g_System->Close(); });
      if (g_Network) com::guard([] { g_Network->Close(); });
      g_System.reset();
      g_Network.reset();
    }
  }

  if (g_bShowProgress) {
    ReleaseProgress();
    ui::DoEvents();
  }
  if (g_ObjectServer) com::guard([] { g_ObjectServer->Close(); });
  g_ObjectServer.reset();
}

bool UnregisterComServer(bool showMessages) {
  g_failure.clear();
  std::optional<InProgress> inProgress;
  if (auto failed = com::guard([&] { inProgress.emplace(); }))
    return fail(showMessages, failed->description(), ui::vbOKOnly | ui::vbCritical, plugInName());
  const std::string why = runOwnCopy("/unregserver");
  if (!why.empty())
    return fail(showMessages,
                "Plug-in " + Profile().progId + " deregistration as COM server failed" + "\r" +
                    "Verify that there are not instances running" + "\r" + why,
                ui::vbOKOnly | ui::vbCritical, ui::AppTitle());
  std::string key = plugInKey();
  CRegistry registry;
  const bool removed = registry.DeleteMachineKey(key);
  if (showMessages)
    ui::MsgBox(removed ? "Plug-in " + plugInName() + " deregistered"
                       : "Plug-in " + plugInName() + " does not exisit in the Windows registery",
               ui::vbOKOnly | ui::vbInformation, plugInName());
  return !reg::KeyExists("HKLM\\" + key);
}

}  // namespace plugin_program

#include "plugin_program/Launch.h"

#include <optional>

#include "com/dispatch.h"
#include "com/locale.h"
#include "com/text.h"
#include "lns/lns.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"
#include "plugin_program/ObjectPath.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/SelfDoc.h"
#include "plugin_program/fMain.h"
#include "ui/application.h"
#include "ui/seams.h"
#include "ui/windowlist.h"

namespace plugin_program {

std::int16_t g_InstanceWindowCount = 0;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kMinimumVersion = "3.0";

std::optional<com::Error> g_pendingError;

const std::string& plugInName() { return Profile().plugInName; }

lns::ObjectServer& objectServer() {
  if (!g_ObjectServer) g_ObjectServer = MainForm().ObjectServer();
  return *g_ObjectServer;
}

// The Object Server's version as a number, read by its dispatch identifier.
double serverVersion() {
  com::Args none;
  const com::Variant text = objectServer().Invoke(lns::ObjectServer::dispVersion, com::DispKind::PropertyGet, none);
  return com::CDblLocal(com::Variant(LocalizeDecimal(text)));
}

double minimumVersion() { return com::CDblLocal(com::Variant(LocalizeDecimal(com::Variant(kMinimumVersion)))); }

bool CountTitleWindowsProc(ui::HWND hwnd, std::int32_t) {
  if (hwnd == 0) return false;
  // The caller's buffer holds 255 characters with the terminating null.
  std::string caption = ui::GetWindowText(hwnd);
  if (caption.size() > 254) caption.resize(254);
  if (com::Trim(caption) == ui::AppTitle()) {
    if (g_InstanceWindowCount == INT16_MAX) com::Raise(com::vbErrOverflow);
    ++g_InstanceWindowCount;
  }
  return true;
}

[[noreturn]] void failLaunch(std::int32_t code, const std::optional<com::Error>& handOver) {
  g_LaunchFailed = true;
  std::string suffix, description;
  switch (code) {
    case errObjectNotFound:
      suffix = " - object not found";
      description = "Object not found";
      break;
    case errObjectNotSupported:
      suffix = " - object not supported (only object types of Device and Functional Blocks supported)";
      description = "Object not supported";
      break;
    case errHandOver:
      suffix = " - cannot process command ";
      break;
    default:
      suffix = " - object self-doc processing error";
      description = "Object selfdoc processing error";
      break;
  }
  ui::MsgBox("Error: Cannot launch " + plugInName() + suffix, ui::vbCritical | ui::vbOKOnly, plugInName());
  if (code == errHandOver && handOver) throw *handOver;
  com::Raise(code, description, plugInName());
}

void notLaunchable(const std::vector<std::int32_t>& codes) {
  const std::string title = ui::AppTitle();
  std::string message = "Cannot launch " + title + ": " + kCrLf + kCrLf;
  for (std::int32_t code : codes) {
    switch (code) {
      case launchOldServer:
        message = "Cannot launch " + title + " - minimum required LNS version is " + kMinimumVersion + kCrLf;
        break;
      case launchTooManyInstances:
        message = "Cannot launch " + title + " - multiple instances are not allowed" + kCrLf;
        break;
      case launchNotOnNet:
        message += std::string(" - System mode must be OnNet") + kCrLf;
        break;
      case launchNotCommissioned:
        message += std::string(" - Device must be fully commissioned") + kCrLf;
        break;
      case launchBadState:
        message +=
            std::string(" - Device state must be Configured/Online, Configured/Offline, or Configured/Soft Offline") +
            kCrLf;
        break;
      case launchUnreachable:
        message += std::string(" - Device must be physically connected") + kCrLf;
        break;
      default:
        message += " - LNS error";
        break;
    }
  }
  ui::MsgBox(message, ui::vbCritical | ui::vbOKOnly, plugInName());
  std::int32_t number = errNotLaunchable;
  std::string source = plugInName();
  std::string description = "Plugin not launchable";
  SetErrInfo(number, source, description);
}

}  // namespace

void SetErrInfo(std::int32_t& number, std::string& source, std::string& description) {
  g_pendingError = com::Error(number, description, source);
}

std::optional<com::Error> TakePendingError() { return std::exchange(g_pendingError, std::nullopt); }

void LaunchPlugIn(std::int16_t& index, com::Ptr<com::Object>& obj) {
  g_pendingError.reset();
  // A launch that does not reach the hand-over while a service window is open gives the title
  // back to that window's device: the title names the device the process serves.
  const std::string titleBefore = ui::AppTitle();
  auto keepOpenWindowsTitle = [&] {
    if (MainFormExists() && MainForm().ServiceWindowOpen()) ui::SetAppTitle(titleBefore);
  };
  // The stage reached: what a failure reports.
  std::int32_t code = errSelfDocProcessing;
  std::optional<com::Error> error;
  try {
    // An unknown record index fails like any other step: the director hears of it.
    const CommandRecord& record = g_CommandRecords.at(static_cast<std::size_t>(index));
    if (!obj) {
      code = errObjectNotFound;
    } else if (record.objectClassId != lns::clsLonMarkObject && record.objectClassId != lns::clsAppDevice) {
      code = errObjectNotSupported;
    } else {
      auto deviceInterface = com::cast<lns::DeviceInterface>(com::getProperty(obj, "Interface").toObject());
      com::Ptr<com::Object> device = deviceInterface->get_AppDevice();
      ui::SetAppTitle(plugInName() + " (" + com::getProperty(device, "name").toString() + ")");

      // The checks and the self-documentation read the network database as one snapshot (a
      // write still ends it, and the reads after it see the write): one read transaction and its
      // locks instead of one per statement. Let go before anything waits for a person.
      std::optional<lns::ReadTransaction> snapshot;
      if (auto appDevice = com::query<lns::AppDevice>(device)) snapshot.emplace(*appDevice);
      std::vector<std::int32_t> codes;
      if (!CheckLaunchConditions(device, codes)) {
        snapshot.reset();
        StopIfEnding();
        notLaunchable(codes);
        keepOpenWindowsTitle();
        return;
      }

      WriteNodeSelfDocumentation(device, Profile().nodeSelfDocumentation);
      // Every launch hands over a collection of its own: one kept from an earlier launch would
      // give this device another device's properties.
      CreateCPsRefNVsCol();
      DeviceFixSelfDocumentation(deviceInterface);
      DeviceFixCPDescriptions(deviceInterface);
      snapshot.reset();

      code = errHandOver;
      std::int32_t commandId = record.commandId;
      MainForm().ProcessDeviceCommand(device, commandId);
      return;
    }
  } catch (...) {
    error = com::errorFromCurrentException();
  }
  // A launch that the program's end stopped shows nothing: the director hears that it ended.
  StopIfEnding();
  keepOpenWindowsTitle();
  failLaunch(code, error);
}

bool CheckLaunchConditions(com::Ptr<com::Object>& device, std::vector<std::int32_t>& codes) {
  codes.clear();
  if (serverVersion() < minimumVersion()) {
    codes = {launchOldServer};
    return false;
  }
  std::int16_t limit = 1;
  // A process shows one service window: while one is open a launch for any device is a second
  // instance, not only one for a device of the same name.
  const bool windowOpen = MainFormExists() && MainForm().ServiceWindowOpen();
  if (TooManyInstances(limit) || windowOpen) {
    codes = {launchTooManyInstances};
    return false;
  }
  const bool version32 = IsLnsVersion32();
  const std::int16_t mode = GetSystemMgmtMode();
  if (!version32 && mode == 1) codes = {launchNotOnNet};

  std::int16_t state = GetDeviceLaunchState(device);
  if (state == -1) codes.push_back(launchUnreachable);
  else if (state == -2) codes.push_back(launchLnsError);
  else if (state == launchNotCommissioned) codes.push_back(launchNotCommissioned);
  else if (!IsConfiguredState(state)) codes.push_back(launchBadState);
  return codes.empty();
}

std::int16_t GetDeviceLaunchState(com::Ptr<com::Object>& device) {
  auto appDevice = com::query<lns::AppDevice>(device);
  std::int16_t state = 0;
  if (auto failed = com::guard([&] { state = com::cast<lns::AppDevice>(device)->get_State(); })) {
    if (com::icontains(failed->description(), "Subsystem:  NS, #26")) return -1;
    if (com::icontains(failed->description(), "Subsystem:  LNS, #52")) return launchNotCommissioned;
    return -2;
  }
  // Only a fully commissioned device answers its address.
  if (auto failed = com::guard([&] { appDevice->get_NodeAddress(); }))
    return com::icontains(failed->description(), "Subsystem:  NS, #37") ? launchNotCommissioned : -2;
  switch (state) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 12:
    case 140:
      return state;
    default:
      return -2;
  }
}

std::int16_t GetSystemMgmtMode() {
  if (!g_System) com::Raise(com::vbErrObjectNotSet, "No system is open");
  return g_System->get_MgmtMode();
}

bool IsLnsVersion32() { return serverVersion() >= com::CDblLocal(com::Variant(LocalizeDecimal(com::Variant("3.2")))); }

bool IsConfiguredState(std::int16_t& state) { return state == 4 || state == 6 || state == 12; }

bool TooManyInstances(std::int16_t& limit) {
  CountInstanceWindows();
  return g_InstanceWindowCount > limit;
}

void CountInstanceWindows() {
  g_InstanceWindowCount = 0;
  ui::EnumWindows([](ui::HWND hwnd) { return CountTitleWindowsProc(hwnd, 0); });
}

}  // namespace plugin_program

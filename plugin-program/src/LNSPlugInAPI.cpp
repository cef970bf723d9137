/*
 * Implements the automation object that an LNS director drives. Instances are counted so the first
 * one initializes shared state and the last one can end the plug-in. SendCommand sends command 50
 * to registration, 51 to deregistration, and any other ID to a launch for the first matching
 * command record. Window properties convert between pixels and the main form's twips. networkName
 * opens the Object Server, network and system into the globals that registration and launch then
 * use. dispatchTable maps the exposed property and method names onto these members.
 */
#include "plugin_program/LNSPlugInAPI.h"

#include <cmath>
#include <limits>

#include "com/error.h"
#include "files/files.h"
#include "lns/lns.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/Install.h"
#include "plugin_program/Launch.h"
#include "plugin_program/MMain.h"
#include "plugin_program/ObjectPath.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/fMain.h"
#include "plugin_program/fProgress.h"
#include "ui/application.h"
#include "ui/seams.h"
#include "ui/twips.h"

namespace plugin_program {

namespace {

// Identity values of the program, the same in every build.
constexpr const char* kManufacturerName = "Halvor";
constexpr const char* kManufacturerID = "0";
constexpr const char* kLcaVersion = "3.0";
constexpr const char* kVersion = "1.0.0";

const std::string& plugInName() { return Profile().plugInName; }

// Every error raised here names the plug-in as its source.
[[noreturn]] void raiseOwn(std::int32_t number, const std::string& description) {
  com::Raise(number, description, plugInName());
}

[[noreturn]] void raiseReadOnly() { raiseOwn(errReadOnly, "Attempt to write to read-only property"); }

[[noreturn]] void raiseMinimizedOrMaximized() {
  raiseOwn(errNetwork, "Plug-in can't be moved or sized while minimized or maximized");
}

// Window value in twips to screen pixels, rounded to the nearest 32-bit integer.
std::int32_t toPixels(double twips) {
  // nearbyint follows the current rounding mode, which by default sends a .5 pixel to the even
  // neighbour.
  const double v = std::nearbyint(twips / ui::kTwipsPerPixel);
  // Values outside the int32 range raise an overflow error instead of reaching the cast.
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    com::Raise(com::vbErrOverflow);
  return static_cast<std::int32_t>(v);
}
// No rounding: the pixel count is scaled exactly into a double.
double toTwips(std::int32_t pixels) { return static_cast<double>(pixels) * ui::kTwipsPerPixel; }

// These three border styles make Height and Width read-only, but Left and Top stay writable.
bool fixedBorder(fMain& f) {
  const int style = f.get_BorderStyle();
  return style == ui::vbFixedSingle || style == ui::vbFixedDialog || style == ui::vbFixedToolWindow;
}

void requireNormalState(fMain& f) {
  if (f.get_WindowState() != ui::vbNormal) raiseMinimizedOrMaximized();
}

void setStatus(const char* text) {
  Progress().Status.put_Caption(text);
  ui::DoEvents();
  StopIfEnding();
}

}  // namespace

// Only the first director initializes the command records, resets both open flags and caches the
// Object Server. Later ones just add to the count.
LNSPlugInAPI::LNSPlugInAPI() {
  if (g_DirectorCount == 0) {
    InitPlugInCommands();
    g_ObjectServerOpen = false;
    g_SystemOpen = false;
    g_ObjectServer = MainForm().ObjectServer();
  }
  // Checked before the increment so the int16 count cannot wrap.
  if (g_DirectorCount == std::numeric_limits<std::int16_t>::max()) com::Raise(com::vbErrOverflow);
  ++g_DirectorCount;
}

LNSPlugInAPI::~LNSPlugInAPI() {
  // After the process has ended nothing is touched, not even the count.
  if (ProcessEnded()) return;
  --g_DirectorCount;
  com::guard([] {
    // The last director leaving while the main form exists and is disabled ends the plug-in. The
    // guard keeps any error inside the destructor.
    if (g_DirectorCount == 0 && MainFormExists() && !MainForm().get_Enabled()) EndPlugIn();
  });
}

void LNSPlugInAPI::SendCommand(std::int32_t commandId, std::int16_t objectClassId, std::string objectName) {
  // Every turn of the event loop may end the program (SIGTERM): from then on the command takes
  // no further step, opens no window and shows no message.
  StopIfEnding();
  // The progress window is shown for every command and released below before any launch or
  // message.
  Progress().Show();
  ui::DoEvents();
  StopIfEnding();

  int match = -1;
  bool commandKnown = false;
  // A failed registration marks the launch failed and disables the main window before raising. A
  // later put_Visible call then clears the flag.
  if (commandId == 50) {
    setStatus("Registering plug-in . . .");
    if (!RegisterCommands()) {
      StopIfEnding();
      g_LaunchFailed = true;
      DisableMainWindow();
      raiseOwn(errRegisterCommands, "Unable to register Supported Commands");
    }
  } else if (commandId == 51) {
    setStatus("Unregistering plug-in . . .");
    // Deregistration keeps unused templates (exhaustive false) but includes scope-1 records
    // (firstNetwork true).
    UnregisterCommands(false, true);
  } else {
    setStatus("Initializing plug-in . . .");
    // The first record with this command ID and class wins. commandKnown records that the command
    // exists, which chooses between the two error messages below.
    for (std::size_t i = 0; i < g_CommandRecords.size(); ++i) {
      const CommandRecord& r = g_CommandRecords[i];
      if (r.commandId != commandId) continue;
      commandKnown = true;
      if (r.objectClassId == objectClassId) {
        match = static_cast<int>(i);
        break;
      }
    }
  }

  ReleaseProgress();
  ui::DoEvents();
  StopIfEnding();

  // Registration and deregistration end here with the main window disabled. No object path is
  // parsed for them.
  if (commandId == 50 || commandId == 51) {
    DisableMainWindow();
    return;
  }

  if (match >= 0) {
    ParseObjectPath(objectName);
    std::int16_t classId = objectClassId;
    // A failed resolve leaves obj null, which LaunchPlugIn reports as "object not found".
    com::Ptr<com::Object> obj = com::guardOr(com::Ptr<com::Object>(), [&] { return ResolveLnsObject(classId); });
    // Copied into locals because LaunchPlugIn takes its arguments by reference.
    std::int16_t index = static_cast<std::int16_t>(match);
    // The launch may also end by leaving error 20059 set without raising it: here it raises.
    if (auto failed = com::guard([&] {
          LaunchPlugIn(index, obj);
          if (auto pending = TakePendingError()) throw *pending;
        })) {
      // If the program is ending, StopIfEnding leaves before the launch is marked failed.
      // Otherwise the captured error is raised again to the director.
      StopIfEnding();
      g_LaunchFailed = true;
      DisableMainWindow();
      throw *failed;
    }
    return;
  }

  // Both messages name the first record's description, whatever command was asked for. For
  // example, a known command with another class raises "Object type not supported", and an unknown
  // command raises "Command not supported".
  const std::string& description = g_CommandRecords[0].description;
  if (commandKnown) {
    ui::MsgBox("Error: Cannot launch " + plugInName() + " - Object type " + std::to_string(objectClassId) +
                   " not supported for command " + description,
               ui::vbInformation | ui::vbOKOnly, plugInName());
    raiseOwn(errObjectTypeNotSupported, "Object type not supported for command");
  }
  ui::MsgBox("Error: Cannot launch " + plugInName() + " - Command " + description + " not supported",
             ui::vbInformation | ui::vbOKOnly, plugInName());
  raiseOwn(errCommandNotSupported, "Command not supported");
}

bool LNSPlugInAPI::get_Visible() { return MainForm().get_Visible(); }

// The value passed is not used. The call only disables the main window after a failed launch and
// clears that flag.
void LNSPlugInAPI::put_Visible(bool) {
  if (g_LaunchFailed) {
    DisableMainWindow();
    g_LaunchFailed = false;
  }
}

std::string LNSPlugInAPI::get_networkName() { return g_NetworkName; }

void LNSPlugInAPI::put_networkName(std::string sNetworkName) {
  ui::SetScreenMousePointer(ui::vbHourglass);
  try {
    // Nothing is reopened when the same network is asked for and its system is already open.
    if (!(sNetworkName == g_NetworkName && g_SystemOpen)) {
      lns::ObjectServer& os = *g_ObjectServer;
      const bool entryRemote = os.get_Remote();
      bool internet = false;
      // A non-empty interface name switches the server to remote. Switching closes an open server
      // first, because put_Remote follows.
      const bool wantRemote = !m_NetworkInterfaceName.empty();
      if (wantRemote != entryRemote) {
        if (os.get_IsOpen()) {
          os.Close();
          g_ObjectServerOpen = false;
        }
        os.put_Remote(wantRemote);
      }
      if (!g_ObjectServerOpen) {
        if (os.get_IsOpen()) os.Close();
        os.put_AutoReconnect(false);
        if (entryRemote) {
          // Clears both bits of 0x30, then sets 0x10 for "Internet" and 0x20 for any other name.
          // Whether this runs depends on the remote state on entry, before the switch above.
          std::int32_t flags = os.get_Flags() & ~0x30;
          if (m_NetworkInterfaceName == "Internet") {
            internet = true;
            flags |= 0x10;
          } else {
            flags |= 0x20;
          }
          os.put_Flags(flags);
        }
        os.Open();
        g_ObjectServerOpen = true;
      }
      if (!m_NetworkInterfaceName.empty() && !internet) {
        // Raises if no interface of that name exists; the catch block then resets the network
        // state.
        os.putref_ActiveRemoteNI(os.get_NetworkInterfaces()->Item(com::Variant(m_NetworkInterfaceName)));
      }
      g_Network = os.get_Networks()->Item(com::Variant(sNetworkName));
      g_Network->Open();
      g_NetworkName = g_Network->get_Name();
      // The network's first system is opened, since the Systems collection is indexed from 1.
      g_System = g_Network->get_Systems()->Item(com::Variant(std::int32_t(1)));
      g_System->Open();
      if (internet) {
        g_System->put_InternetSession(true);
        // Only an Internet connection resyncs, with the Internet-session flag set just around the
        // call.
        g_System->Resync(0);
        g_System->put_InternetSession(false);
      }
      g_SystemOpen = true;
      g_System->put_ResponseTimeout(500);
    }
  } catch (...) {
    const std::string cause = com::errorFromCurrentException().description();
    // A failure clears the open flag, the name and both objects, so the skip test above cannot
    // match a half-opened network.
    g_SystemOpen = false;
    g_NetworkName.clear();
    // A later command must not work in the network an earlier attempt opened.
    g_Network.reset();
    g_System.reset();
    ui::SetScreenMousePointer(ui::vbDefault);
    // The caller's name comes back cut and without control characters; the cause says why.
    raiseOwn(errNetwork, "Cannot open the network " + files::Echo(sNetworkName) + (cause.empty() ? "" : ": " + cause));
  }
  // The hourglass is reset here for success; the catch block resets it itself before raising.
  ui::SetScreenMousePointer(ui::vbDefault);
}

std::string LNSPlugInAPI::get_NetworkInterfaceName() { return m_NetworkInterfaceName; }
void LNSPlugInAPI::put_NetworkInterfaceName(std::string sNetworkInterface) {
  m_NetworkInterfaceName = std::move(sNetworkInterface);
}

bool LNSPlugInAPI::get_Remote() { return g_ObjectServer->get_Remote(); }

// Records whether the server was open and reopens it only in that case, after the change.
void LNSPlugInAPI::put_Remote(bool bNewValue) {
  lns::ObjectServer& os = *g_ObjectServer;
  g_ObjectServerOpen = os.get_IsOpen();
  if (g_ObjectServerOpen) os.Close();
  os.put_Remote(bNewValue);
  if (g_ObjectServerOpen) os.Open();
}

// Border style is checked before window state, so a fixed-border form reports read-only even while
// minimized.
void LNSPlugInAPI::put_Height(std::int32_t lHeight) {
  fMain& f = MainForm();
  if (fixedBorder(f)) raiseReadOnly();
  requireNormalState(f);
  f.put_Height(toTwips(lHeight));
}
// Fails with an overflow error if the converted size exceeds the int32 range.
std::int32_t LNSPlugInAPI::get_Height() { return toPixels(MainForm().get_Height()); }

void LNSPlugInAPI::put_Width(std::int32_t lWidth) {
  fMain& f = MainForm();
  if (fixedBorder(f)) raiseReadOnly();
  requireNormalState(f);
  f.put_Width(toTwips(lWidth));
}
std::int32_t LNSPlugInAPI::get_Width() { return toPixels(MainForm().get_Width()); }

void LNSPlugInAPI::put_Left(std::int32_t lLeft) {
  fMain& f = MainForm();
  requireNormalState(f);
  f.put_Left(toTwips(lLeft));
}
std::int32_t LNSPlugInAPI::get_Left() { return toPixels(MainForm().get_Left()); }

void LNSPlugInAPI::put_Top(std::int32_t lTop) {
  fMain& f = MainForm();
  requireNormalState(f);
  f.put_Top(toTwips(lTop));
}
std::int32_t LNSPlugInAPI::get_Top() { return toPixels(MainForm().get_Top()); }

// The state change is attempted first and its error swallowed. An invisible form still raises
// afterwards, with the new state already requested.
void LNSPlugInAPI::put_Minimized(bool bMinimized) {
  fMain& f = MainForm();
  com::guard([&] { f.put_WindowState(bMinimized ? ui::vbMinimized : ui::vbNormal); });
  if (!f.get_Visible()) {
    raiseOwn(errNetwork,
             "Can not modify the minimzed property when invisble. The property will be applied the next time the "
             "plug-in is made visible");
  }
}
bool LNSPlugInAPI::get_Minimized() { return MainForm().get_WindowState() == ui::vbMinimized; }

std::string LNSPlugInAPI::get_ManufacturerID() { return kManufacturerID; }
// Every identity property is fixed: each put raises "read-only".
void LNSPlugInAPI::put_ManufacturerID(std::string) { raiseReadOnly(); }
std::string LNSPlugInAPI::get_ManufacturerName() { return kManufacturerName; }
void LNSPlugInAPI::put_ManufacturerName(std::string) { raiseReadOnly(); }
std::string LNSPlugInAPI::get_LcaVersion() { return kLcaVersion; }
void LNSPlugInAPI::put_LcaVersion(std::string) { raiseReadOnly(); }
std::string LNSPlugInAPI::get_Version() { return kVersion; }
void LNSPlugInAPI::put_Version(std::string) { raiseReadOnly(); }
std::string LNSPlugInAPI::get_name() { return plugInName(); }
void LNSPlugInAPI::put_name(std::string) { raiseReadOnly(); }

void LNSPlugInAPI::put_DevelopmentProgramId(std::string newval) {
  // Only a value of exactly 16 characters is kept; any other length, such as "ABC", clears the
  // stored ID.
  g_DevelopmentProgramId = newval.size() == 16 ? std::move(newval) : std::string();
}
std::string LNSPlugInAPI::get_DevelopmentProgramId() { return g_DevelopmentProgramId; }

const com::DispatchTable<LNSPlugInAPI>& LNSPlugInAPI::dispatchTable() {
  using C = LNSPlugInAPI;
  // The table is built once, and the names registered here are the ones a director uses.
  return com::DispatchTable<C>::once([](auto& t) {
    t.method("SendCommand", &C::SendCommand);
    t.get("Visible", &C::get_Visible).put("Visible", &C::put_Visible);
    t.get("networkName", &C::get_networkName).put("networkName", &C::put_networkName);
    t.get("NetworkInterfaceName", &C::get_NetworkInterfaceName)
        .put("NetworkInterfaceName", &C::put_NetworkInterfaceName);
    t.get("Remote", &C::get_Remote).put("Remote", &C::put_Remote);
    t.put("Height", &C::put_Height).get("Height", &C::get_Height);
    t.put("Width", &C::put_Width).get("Width", &C::get_Width);
    t.put("Left", &C::put_Left).get("Left", &C::get_Left);
    t.put("Minimized", &C::put_Minimized).get("Minimized", &C::get_Minimized);
    t.get("ManufacturerID", &C::get_ManufacturerID).put("ManufacturerID", &C::put_ManufacturerID);
    t.get("ManufacturerName", &C::get_ManufacturerName).put("ManufacturerName", &C::put_ManufacturerName);
    t.get("LcaVersion", &C::get_LcaVersion).put("LcaVersion", &C::put_LcaVersion);
    t.get("Version", &C::get_Version).put("Version", &C::put_Version);
    t.put("Top", &C::put_Top).get("Top", &C::get_Top);
    t.get("name", &C::get_name).put("name", &C::put_name);
    t.put("DevelopmentProgramId", &C::put_DevelopmentProgramId)
        .get("DevelopmentProgramId", &C::get_DevelopmentProgramId);
  });
}

}  // namespace plugin_program

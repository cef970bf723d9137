/*
 * Drives the service window's menus and toolbar. The constructor subscribes to the active tree's
 * device-plug-in and device events. When the tree reports a feature list, one Device menu item is
 * loaded per feature and up to eight feature buttons; when the list is gone, they are unloaded. A
 * feature click pauses the status poll, titles the feature window after the device, uploads from
 * the node, runs the feature, and reports any failure in one message box. The main window is held
 * weakly and locked before each use; g_oMainForm must be set first or calls raise object-not-set.
 */
#include "CMenu_Toolbar.h"

#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "FMainOrbiq.h"
#include "frmOptions.h"
#include "frmRenameDevice.h"
#include "lns/system.h"
#include "interfaces/i709.h"
#include "MCommon.h"
#include "MMain.h"
#include "interfaces/halvor.h"
#include "lns/device.h"
#include "lnsnetlink/CPelNetNode.h"
#include "lnsplughost/CPIFeatures.h"
#include "lnsplughost/CPluginServer.h"
#include "res/res.h"
#include "ui/seams.h"

namespace LNSPindleD5Proxy {

namespace {
// The mode value stored and raised with UserChangedMode when Exit is chosen.
constexpr std::int32_t kToolModeExit = -99;
// Buttons are cmdDevice(1) to cmdDevice(8); features past the eighth get a menu item only.
constexpr int kMaxFeatureButtons = 8;
constexpr int kIconResource = 101;
constexpr std::uint32_t kHtmlHelpContents = 1;    // HH_DISPLAY_TOC
constexpr std::uint32_t kWinHelpFinder = 15;      // HELP_FINDER
constexpr std::int64_t kWinHelpFinderData = 3;

// The menu text without its first "&" (a doubled one leaves one).
std::string withoutFirstAmpersand(const std::string& text) {
  // For example, "&Trend" gives "Trend", and "A&&B" finds the first & at position 1 and gives
  // "A&B".
  auto at = text.find('&');
  if (at == std::string::npos) return text;
  return text.substr(0, at) + text.substr(at + 1);
}

IPindleMainForm& mainForm() {
  // Every use of the main form goes through here, so a missing one surfaces as object-not-set.
  if (!g_oMainForm) com::Raise(com::vbErrObjectNotSet);
  return *g_oMainForm;
}
}  // namespace

CMenu_Toolbar::CMenu_Toolbar() {
  auto tree = mainForm().get_ActiveTree();
  m_objActiveTree = tree;
  // The tree is read once. If the main form has none yet, no tree events are connected and
  // m_objActiveTree stays empty, so the current node is never tracked from events.
  if (tree) {
    m_objActiveTreeEvents.add(tree->DevicePluginChanged,
                              [this](ui::Node*& nodX, com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList, bool communicating) {
                                m_objActiveTreeEvents_DevicePluginChanged(nodX, oFeatureList, communicating);
                              });
    m_objActiveTreeEvents.add(tree->DeviceChanged, [this](const com::Ptr<CTreeDevice>& device, bool uploadRequired) {
      m_objActiveTreeEvents_DeviceChanged(device, uploadRequired);
    });
  }
  m_iFeatureCount = 0;
  // Fills the caption and prompt table from the resource strings.
  LoadMenuPrompts();
}

CMenu_Toolbar::~CMenu_Toolbar() = default;

void CMenu_Toolbar::Initialization(const com::Ptr<com::Object>& frmMain) {
  // Only an FMainOrbiq counts. With any other object m_bHaveMainForm stays false, so feature menus
  // are never built and UpdateMenuStates returns at once.
  if (auto form = com::query<FMainOrbiq>(frmMain)) {
    m_frmMain = form;
    m_bHaveMainForm = true;
  }
  m_bShowStatusBar = true;
  m_oStatusBar = mainForm().get_StatusBar();
}

void CMenu_Toolbar::UpdateMenuStates(bool, bool) {
  // The menus do not depend on reachability: only the two items shown at load go.
  if (!m_bHaveMainForm) return;
  auto form = m_frmMain.lock();
  if (!form) return;
  // Both arguments are ignored: the template feature item and this help item are hidden on every
  // call.
  form->mnuDevPI(0).put_Visible(false);
  form->mnuHelps(1).put_Visible(false);
}

void CMenu_Toolbar::MenuClickPlugin(std::int16_t Index) {
  if (Index != 0) return;
  // Exit: the main window's unload ends the run.
  m_lToolMode = kToolModeExit;
  std::int32_t mode = kToolModeExit;
  UserChangedMode.raise(mode);
  auto form = com::cast<ui::Form>(g_oMainForm);
  if (!form) com::Raise(com::vbErrObjectNotSet);
  form->Unload();
}

void CMenu_Toolbar::MenuClickDevice(std::int16_t) {}

void CMenu_Toolbar::MenuClickPluginFeature(std::int16_t Index) {
  auto& main = mainForm();
  // The status timer is switched off for the feature's run, and Restore puts back the state read
  // here.
  const bool timerWas = main.get_TimerStatus();
  main.put_SetStatusTimer(false);
  auto window = m_bHaveMainForm ? m_frmMain.lock() : nullptr;
  // The feature's window takes the activation away and gives it back after the run: the
  // poll comes back from here, on every way out, not from the window's activation.
  if (window) window->HoldTimerForLaunch(true);
  // Restore's destructor runs on every return and on an exception leaving the method. The timer
  // restore is guarded, so a failure there cannot skip HoldTimerForLaunch(false).
  struct Restore {
    IPindleMainForm& main;
    com::Ptr<FMainOrbiq> window;
    bool timer;
    ~Restore() {
      com::guard([&] { main.put_SetStatusTimer(timer); });
      if (window) window->HoldTimerForLaunch(false);
    }
  } restore{main, window, timerWas};

  auto server = main.get_PluginServer();
  std::string menuText;
  // com::guard answers true when its body raised. A missing server, feature list or feature with
  // this ID ends the click with no message and no workspace refresh.
  if (com::guard([&] {
        if (!server) com::Raise(com::vbErrObjectNotSet);
        auto features = server->get_Features();
        if (!features) com::Raise(com::vbErrObjectNotSet);
        std::int16_t id = Index;
        auto feature = features->Item(id);
        if (!feature) com::Raise(com::vbErrObjectNotSet);
        menuText = feature->get_MenuText();
      }))
    return;  // no such feature: nothing to say
  // The stripped text names the feature window: device "AHU-1" with menu text "&Trend" gives the
  // caption "AHU-1 Trend".
  menuText = withoutFirstAmpersand(menuText);

  std::string deviceName;
  bool failed = false;
  com::Ptr<LnsNetLink::CPelNetNode> node;
  // Any raise here (no device, no name, or InitFeatureUI failing) skips the upload and the run and
  // goes straight to the message, where deviceName may be empty.
  if (com::guard([&] {
        com::Ptr<com::Object> icon;
        // The icon is loaded only while the main window is alive; otherwise InitFeatureUI gets an
        // empty icon.
        if (window) icon = res::LoadResPicture(kIconResource, res::vbResIcon);
        node = com::query<LnsNetLink::CPelNetNode>(server->get_CurrentDevice());
        auto device = get_LnsAppDevice();
        if (!device) com::Raise(com::vbErrObjectNotSet);
        deviceName = device->get_Name();
        server->InitFeatureUI(deviceName + " " + menuText, icon);
      }))
    failed = true;

  if (!failed) {
    // The node adapter answers False rather than raise when the device does not answer.
    if (com::guard([&] {
          if (!node) com::Raise(com::vbErrObjectNotSet);
          // A False answer is turned into a raise, so it counts as a failure like a missing node.
          if (!node->UploadFromDevice()) com::Raise(com::vbErrObjectNotSet);
        }))
      failed = true;
    // A failed upload does not stop this: RunFeature is still tried. It runs only when the main
    // window exists, since its handle is passed. With no window the feature is not run, and no
    // failure is recorded for that.
    if (window && com::guard([&] { server->RunFeature(Index, window->get_hWnd()); })) failed = true;
  }

  if (failed) {
    std::string deviceType;
    com::guard([&] {
      // The device type in the message is the text of the current tree node's parent; any failure
      // leaves it empty and the message still shows.
      auto tree = main.get_ActiveTree();
      ui::Node* current = tree ? tree->get_CurrentNode() : nullptr;
      if (current && current->get_Parent()) deviceType = current->get_Parent()->get_Text();
    });
    ui::MsgBox("An error occurred while trying to launch the \r\n" + menuText + " feature for device " + deviceName +
                   ".\r\nThe necessary files to run the feature are not available.\r\nPlease refer to your user manual for " +
                   deviceType + " devices\r\nfor more information on how to install device plug-ins.",
               ui::vbOKOnly, "Pindle - " + deviceName + " " + menuText + " Error");
  }
  // The workspace is refreshed after every attempt that found its feature, failed or not.
  com::guard([&] {
    if (auto workspace = main.get_PindleWorkspace()) workspace->RefreshWorkspace();
  });
}

void CMenu_Toolbar::MenuClickView(std::int16_t Index) {
  if (Index != 0) return;
  auto workspace = mainForm().get_PindleWorkspace();
  if (!workspace) com::Raise(com::vbErrObjectNotSet);
  workspace->RefreshWorkspace();
}

// The owner of the dialogs: the run's main window.
QWidget* CMenu_Toolbar::mainWindowWidget() {
  auto form = com::query<ui::Form>(g_oMainForm);
  return form ? form->window() : nullptr;
}

void CMenu_Toolbar::MenuClickTools(std::int16_t Index) {
  if (Index != 0) return;
  // The dialog is modal, so the units are read after it closes. They go to the tree only when a
  // change is reported and an object came back.
  auto dialog = com::make<frmOptions>();
  dialog->Show(ui::vbModal, mainWindowWidget());
  com::Ptr<com::Object> units;
  bool changed = dialog->get_UpdatedEngUnits(units);
  if (changed && units) {
    if (auto tree = mainForm().get_ActiveTree()) tree->UpdateWorkspaceUnits(units);
  }
  units.reset();
  dialog->Unload();
}

void CMenu_Toolbar::MenuClickHelp(std::int16_t Index) {
  if (Index == 0) {
    RunHelpButton();
  } else if (Index == 1) {
    // With no plug-in help file, the click does nothing and What's This mode is not entered.
    if (WorkspaceHelpFile().empty()) return;
    mainForm().put_InWhatsThisMode(true);
    if (m_bHaveMainForm)
      if (auto form = m_frmMain.lock()) form->WhatsThisMode();
  }
}

void CMenu_Toolbar::RunButtonFunction(std::int16_t Index) { MenuClickPluginFeature(Index); }

void CMenu_Toolbar::RunHelpButton() { ShowPluginHelp(); }

// Exit from code takes the same path as the menu's Exit item.
void CMenu_Toolbar::ExitPindle() { MenuClickPlugin(0); }

void CMenu_Toolbar::RefreshDeviceView() { MenuClickView(0); }

com::Variant CMenu_Toolbar::get_ShowStatusBar() { return com::Variant(m_bShowStatusBar); }

// The help file of the current plug-in; no plug-in extension, or one that fails, has none.
std::string CMenu_Toolbar::WorkspaceHelpFile() {
  // guardOr answers the empty string on any raise, so callers test only for empty.
  return com::guardOr(std::string(), [&] {
    auto server = mainForm().get_PluginServer();
    if (!server) return std::string();
    auto plugin = server->get_CurrentHalvorPI();
    return plugin ? plugin->get_WorkspaceHelpFile() : std::string();
  });
}

void CMenu_Toolbar::ShowPluginHelp() {
  const std::string file = WorkspaceHelpFile();
  std::int64_t hWnd = 0;
  if (m_bHaveMainForm)
    if (auto form = m_frmMain.lock()) hWnd = form->get_hWnd();
  if (file.empty()) {
    const std::string description = get_SessionPlugInDescription();
    ui::MsgBox("Unable to locate " + description + " help file", ui::vbExclamation + ui::vbOKOnly, description);
    return;
  }
  // The match is case-insensitive and anywhere in the name, so "help.chm" opens in HTML Help;
  // every other name goes to WinHelp.
  if (com::icontains(file, ".CHM"))
    ui::HtmlHelpA(hWnd, file, kHtmlHelpContents, 0);
  else
    ui::WinHelpA(hWnd, file, kWinHelpFinder, kWinHelpFinderData);
}

void CMenu_Toolbar::BuildFeatureMenus(const com::Ptr<LnsPlugHost::CPIFeatures>& oFeatures) {
  // The count is stored before ClearFeatureMenus, which raises PIButtonsChanged with 0; the real
  // count is raised at the end.
  m_iFeatureCount = oFeatures->get_Count();
  ClearFeatureMenus();
  auto form = m_frmMain.lock();
  if (!form) return;
  // An empty list returns without raising the count, so listeners last heard 0 from the clear.
  if (m_iFeatureCount == 0) {
    if (!mainForm().get_OrbiqPIOnly()) form->cmdHelp.put_Enabled(false);
    return;
  }
  if (!mainForm().get_OrbiqPIOnly()) {
    const std::string help = WorkspaceHelpFile();
    // Help is enabled only for a plug-in help file other than PINDLE.HLP, compared in upper case.
    form->cmdHelp.put_Enabled(!help.empty() && com::UCase(help) != "PINDLE.HLP");
    // Counts loaded buttons: features 1, 2 and 5 load menu items 1, 2 and 5 and buttons 1, 2 and
    // 3, tagged "1", "2" and "5".
    int button = 1;
    com::forEach(oFeatures->get_NewEnum(), [&](const com::Variant& item) {
      auto feature = com::cast<LnsPlugHost::CPIFeature>(item.toObject());
      const int id = feature->get_ID();
      // Index 0 is the template and an index is loaded once: such a feature has no way in.
      if (id < 1 || form->mnuDevPI.Exists(id)) return;
      const std::string text = feature->get_MenuText();
      auto& item0 = form->mnuDevPI.Load(id);
      item0.put_Caption(text);
      item0.put_Visible(true);
      if (button <= kMaxFeatureButtons) {
        auto& b = form->cmdDevice.Load(button);
        b.put_Caption(text);
        b.put_Tag(std::to_string(id));
        ++button;
      }
    });
  }
  // In plug-in-only mode no items are loaded, yet listeners still hear the full count.
  std::int16_t count = m_iFeatureCount;
  PIButtonsChanged.raise(count);
}

void CMenu_Toolbar::LoadMenuPrompts() {
  // Strings 300 to 399 are captions and 400 to 499 their prompts, stored by offset: 305 and 405
  // fill row 5. A missing or empty caption, a missing prompt, or a raise leaves that row empty.
  for (auto& row : m_asMenuPrompts) row = {};
  for (int n = 300; n <= 399; ++n) {
    com::guard([&] {
      auto caption = LoadResString(n);
      if (!caption || caption->empty()) return;
      auto prompt = LoadResString(n + 100);
      if (!prompt) return;
      m_asMenuPrompts[static_cast<std::size_t>(n - 300)] = {*caption, *prompt};
    });
  }
}

void CMenu_Toolbar::MenuStatusText(const std::string& sMenuCaption) {
  // A feature's own text, or a separator, has no prompt here.
  bool feature = com::guardOr(false, [&] {
    auto server = mainForm().get_PluginServer();
    if (!server || !server->get_CurrentDevice() || !server->get_Features()) return false;
    bool found = false;
    com::forEach(server->get_Features()->get_NewEnum(), [&](const com::Variant& item) {
      if (com::cast<LnsPlugHost::CPIFeature>(item.toObject())->get_MenuText() == sMenuCaption) found = true;
    });
    return found;
  });
  if (feature || sMenuCaption == "[SEPARATOR]") return;
  // Only the text before a tab is compared: "Refresh\tF5" gives "Refresh".
  const std::string caption = sMenuCaption.substr(0, sMenuCaption.find('\t'));
  for (const auto& row : m_asMenuPrompts)
    if (row[0] == caption) break;  // the prompt has nowhere to go in this window
}

void CMenu_Toolbar::DisableAllTS() {
  // Nothing happens in plug-in-only mode or without the main form.
  if (mainForm().get_OrbiqPIOnly() || !m_bHaveMainForm) return;
  auto form = m_frmMain.lock();
  if (!form) return;
  // Only the first Plugins entry stays enabled. Feature items, the view refresh, each device
  // button and Help are greyed but left visible.
  for (int i : form->mnuPlugins.Indices()) {
    form->mnuPlugins(i).put_Visible(true);
    form->mnuPlugins(i).put_Enabled(i == 0);
  }
  for (int i : form->mnuDevPI.Indices()) {
    if (i == 0) continue;
    form->mnuDevPI(i).put_Visible(true);
    com::guard([&] { form->mnuDevPI(i).put_Enabled(false); });
  }
  com::guard([&] { form->mnuViews(0).put_Enabled(false); });
  for (int i : form->cmdDevice.Indices()) form->cmdDevice(i).put_Enabled(false);
  form->cmdHelp.put_Enabled(false);
}

void CMenu_Toolbar::SetMenuToolMode(std::int32_t lMode, const com::Variant&) {
  m_lToolMode = lMode;
  // The current node is remembered only while the tree is still alive.
  if (auto tree = m_objActiveTree.lock()) m_nodCurrent = tree->get_CurrentNode();
}

namespace {
constexpr const char* kNameVariable = "nciLocation";
constexpr std::int16_t kRenameDone = 0;
constexpr std::int16_t kRenameNotSupported = -1;
constexpr std::int16_t kRenameFailed = -2;
}  // namespace

void CMenu_Toolbar::RunDeviceRename() {
  // The first call only checks support. The dialog opens only when the answer is 0.
  std::int16_t result = SetPhysicalDeviceName("", true);
  if (result == kRenameDone) {
    auto dialog = com::make<frmRenameDevice>();
    dialog->put_DeviceName(GetPhysicalDeviceName());
    com::guard([&] {
      // The entry is kept one character short of the variable's length, leaving room for the
      // closing 0 byte.
      if (auto nv = FindDeviceNV(kNameVariable)) dialog->setMaxCharacters(nv->get_Length() - 1);
    });
    dialog->Show(ui::vbModal, mainWindowWidget());
    const std::string name = dialog->get_DeviceName();
    // An empty name ends the rename with no message.
    if (name.empty()) {
      dialog->Unload();
      return;
    }
    result = SetPhysicalDeviceName(name, false);
    dialog->Unload();
  }
  // Any answer other than -1 or -2 counts as success and refreshes the device view.
  switch (result) {
    case kRenameFailed:
      ui::MsgBox("Error: Cannot rename device - internal error creating objects", ui::vbCritical + ui::vbOKOnly,
                 "Device Rename");
      break;
    case kRenameNotSupported:
      ui::MsgBox("Warning: Plug-in does not support device rename", ui::vbExclamation + ui::vbOKOnly, "Device Rename");
      break;
    default:
      ui::MsgBox("Device rename successful", ui::vbInformation + ui::vbOKOnly, "Device Rename");
      RefreshDeviceView();
      break;
  }
}

com::Ptr<I709NetworkVariable> CMenu_Toolbar::FindDeviceNV(const std::string& sName) {
  com::Ptr<I709NetworkVariable> found;
  com::guard([&] {
    auto node = get_CurrentNetNode();
    if (!node) return;
    // The first variable whose name matches exactly is kept. A missing node answers empty.
    com::forEach(node->get_NetworkVariables()->get_NewEnum(), [&](const com::Variant& item) {
      if (found) return;
      auto nv = com::cast<I709NetworkVariable>(item.toObject());
      if (nv->get_Name() == sName) found = nv;
    });
  });
  return found;
}

std::string CMenu_Toolbar::GetPhysicalDeviceName() {
  // The name is read only when the run's name address is nciLocation; the variable's bytes become
  // text through BinToStr.
  if (get_NVDeviceNameAddress() != kNameVariable) return {};
  return com::guardOr(std::string(), [&] {
    auto nv = FindDeviceNV(kNameVariable);
    return nv ? BinToStr(nv->get_Value()) : std::string();
  });
}

std::int16_t CMenu_Toolbar::SetPhysicalDeviceName(const std::string& sNewName, bool bCheckOnly) {
  // An empty name outside check mode answers done without touching the device.
  if (sNewName.empty() && !bCheckOnly) return kRenameDone;
  std::int16_t result = kRenameFailed;
  if (com::guard([&] {
        auto server = mainForm().get_PluginServer();
        if (!server) com::Raise(com::vbErrObjectNotSet);
        auto device = get_LnsAppDevice();
        if (!device) com::Raise(com::vbErrObjectNotSet);
        auto plugin = com::query<IHalvorPI>(server->get_TemporaryPlugin(device->get_ProgramId()));
        if (!plugin) com::Raise(com::vbErrObjectNotSet);
        if (!plugin->get_SupportsDeviceName()) result = kRenameNotSupported;
        // In check mode nothing is written: the answer is -1 without rename support, and 0
        // otherwise.
        if (bCheckOnly) {
          if (result != kRenameNotSupported) result = kRenameDone;
          return;
        }
        // The answer is also -1 when the run keeps the device name anywhere but nciLocation.
        if (get_NVDeviceNameAddress() != kNameVariable) {
          result = kRenameNotSupported;
          return;
        }
        auto nv = FindDeviceNV(kNameVariable);
        // With no such variable on the node the answer stays -2.
        if (!nv) return;
        // The device's form: one byte per character and a 0, filled up to the variable's length.
        auto bytes = StrToBytStr(sNewName);
        if (!bytes.isArray()) com::Raise(com::vbErrInvalidCall);
        auto data = bytes.toBytes();
        // The bytes are zero-filled up to the length: a 5-byte name in an 8-byte variable gets 3
        // zeros. A name longer than the length raises, so the answer is -2.
        const auto length = static_cast<std::size_t>(nv->get_Length());
        if (data.size() > length) com::Raise(com::vbErrInvalidCall);
        data.resize(length, 0);
        nv->put_Value(com::Variant(com::Array::bytes(std::move(data))));
        com::Args options{com::Variant(std::int16_t(1))};
        // The device is asked through its dispatch interface to download its configuration
        // properties with option 1, so the new value reaches it.
        com::cast<com::IDispatch>(device->get_Interface())->Invoke("DownloadConfigProperties", com::DispKind::Method, options);
        // The device is also committed when IsLnsVersion32 answers true and the system's
        // management mode is 1.
        if (IsLnsVersion32()) {
          auto system = get_LnsSystem();
          if (system && system->get_MgmtMode() == 1) device->Commit();
        }
        result = kRenameDone;
      }))
    return kRenameFailed;
  return result;
}

void CMenu_Toolbar::ClearFeatureMenus() {
  // Without a main form nothing is unloaded and no event is raised.
  if (!g_oMainForm) return;
  if (m_bHaveMainForm) {
    if (auto form = m_frmMain.lock()) {
      // Index 0 is the template, so it is hidden instead of unloaded. Each unload is guarded, so
      // one failure does not stop the rest.
      for (int i : form->mnuDevPI.Indices())
        if (i != 0) com::guard([&] { form->mnuDevPI.Unload(i); });
      com::guard([&] { form->mnuDevPI(0).put_Visible(false); });
      for (int i : form->cmdDevice.Indices())
        if (i != 0) com::guard([&] { form->cmdDevice.Unload(i); });
    }
  }
  // Listeners hear 0 whenever the main form exists, even if the window itself is gone.
  std::int16_t none = 0;
  PIButtonsChanged.raise(none);
}

void CMenu_Toolbar::m_objActiveTreeEvents_DevicePluginChanged(ui::Node*& nodX,
                                                                com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList, bool) {
  // No feature list clears the menus and leaves the current node as it was.
  if (!oFeatureList) {
    ClearFeatureMenus();
    return;
  }
  m_nodCurrent = nodX;
  if (m_bHaveMainForm) BuildFeatureMenus(oFeatureList);
  // Menu states follow the device's own communication check, not the event's flag.
  UpdateMenuStates(IsDeviceCommunicating(get_LnsAppDevice()), false);
}

void CMenu_Toolbar::m_objActiveTreeEvents_DeviceChanged(const com::Ptr<CTreeDevice>&, bool) {
  // The current node is refreshed only while the tree is alive.
  if (auto tree = m_objActiveTree.lock()) m_nodCurrent = tree->get_CurrentNode();
}

}  // namespace LNSPindleD5Proxy

/*
 * Declares the modeless host window and the timer wrapper it hands to the server. HostTimer puts a
 * window-owned ui::Timer behind IHostTimer, so the server can set its interval, arm it and hear
 * its Timer event without knowing the window. The server fills FOrbiqDisplay through its
 * IOrbiqWindow overrides in the order RunOrbiqPI uses: caption, devices and workspace, then
 * FeatureInit with the first feature that names a control. Later the server calls SwitchFeature as
 * the user picks other features through ChangeFeature. The window's own events carry upload,
 * download and name-change requests, and its end, back to the server.
 */
#pragma once
// The window of the server's modeless mode: hosts one feature control at a time, lists every
// feature in a "Features" menu, keeps the workspace control loaded out of sight, and reports its
// own end once it has become invisible or was closed.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"
#include "lnsplughost/CPIFeatures.h"
#include "lnsplughost/HostWindows.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/menu.h"
#include "ui/timer.h"

namespace LnsPlugHost {

// A window's timer as the server holds it.
class HostTimer : public IHostTimer {
public:
  HostTimer();
  ~HostTimer() override;
  void put_Interval(std::int32_t milliseconds) override;
  void put_Enabled(bool enabled) override;
  bool get_Enabled() override;
  ui::Timer& timer() { return m_timer; }

private:
  ui::Timer m_timer;
  com::ScopedConnection m_tick;
};

class FOrbiqDisplay : public ui::Form, public IOrbiqWindow {
public:
  static constexpr const char* kControlName = "ctlPIFeature";
  static constexpr const char* kWorkspaceName = "ctlWSFeature";

  FOrbiqDisplay();
  ~FOrbiqDisplay() override;

  void HideFeatureUI() override;

  // Reserved to the server.
  void SetFeatureCaption(std::string sCaption) override;
  void SetDevices(com::Variant& vDevice, com::Variant& vDevices) override;
  void LoadWorkspace(std::string sProgID) override;
  void FeatureInit(std::string sProgID, std::int16_t iFeatureID, com::Ptr<CPIFeatures> oFeatures,
                   bool bShowHelp) override;
  void SwitchFeature(std::string sCaption, std::string sProgID, std::int16_t iFeatureID) override;
  com::Ptr<com::Object> HostedConnectionPoint() override;
  // The handle PrepareOrbiqPILauncher returns to its caller.
  std::int32_t hWnd() override { return get_hWnd(); }
  void ShowModeless() override { Show(ui::vbModeless); }
  void Refresh() override { ui::Form::Refresh(); }
  // Unload from code.
  void Unload() override { ui::Form::Unload(ui::vbFormCode); }
  com::Ptr<IHostTimer> tmrExit() override;
  com::Ptr<IHostTimer> tmrStart() override;

  com::Ptr<ui::ControlExtender> hostedControl() const { return m_ctl; }
  com::Ptr<ui::ControlExtender> workspaceControl() const { return m_ctlWS; }
  bool loading() const { return m_bLoading; }
  bool started() const { return m_bStarted; }

  ui::Menu mnuAction{*this, "Action"};
  ui::MenuArray mnuActions{mnuAction, "&Upload"};
  ui::Menu mnuExit{mnuAction, "E&xit"};
  ui::Menu mnuFeatures{*this, "Features"};
  ui::MenuArray mnuFeature{mnuFeatures, "hidden"};
  // The periodic check behind OrbiqPIEnded. The server expects a report at every tick until the
  // window is unloaded, and debounces the reports with its exit timer.
  ui::Timer tmrCheckVisibility{200, false};
  ui::Timer m_LoadingTimer{5000, false};
  ui::Frame fraHiddenWS{client()};

protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_QueryUnload(bool& cancel, int unloadMode) override;
  void Form_Unload(bool& cancel) override;

private:
  com::Ptr<ui::ControlExtender> AddFeatureControl(const std::string& progId);
  void BuildDisplayMenus(std::int16_t iFeatureID, bool bBuilt);
  void AdjustFeatureControl();
  void RemoveHelpButton();
  void CheckEnd();
  void m_ctl_ObjectEvent(const std::string& eventName);
  void mnuActions_Click(std::int16_t index);
  void mnuFeature_Click(std::int16_t index);
  void tmrCheckVisibility_Timer();
  void m_LoadingTimer_Timer();

  // Each window instance owns its own exit and start timers. The server takes them from the
  // never-shown default instance, so they keep running while a shown window is unloaded.
  com::Ptr<HostTimer> m_exitTimer = com::make<HostTimer>();
  com::Ptr<HostTimer> m_startTimer = com::make<HostTimer>();
  com::Ptr<ui::ControlExtender> m_ctl;
  com::ScopedConnection m_ctlEvents;
  com::Ptr<ui::ControlExtender> m_ctlWS;
  com::Ptr<I709DevicePluginDisplay> m_oDisplay;
  com::Ptr<I709DevicePluginDisplay> m_oWSDisplay;
  com::Ptr<I709Node> m_oDevice;
  com::Ptr<com::Collection> m_colDevices;
  com::Ptr<CPIFeatures> m_oPIFeatures;
  std::string m_sCaption;
  bool m_bToolIsPindle = false;
  bool m_bLoading = false;
  bool m_bStarted = false;
  bool m_bEndOnUnload = false;
  com::Connections m_events;
};

}  // namespace LnsPlugHost

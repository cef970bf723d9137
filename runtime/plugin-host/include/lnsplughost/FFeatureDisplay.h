#pragma once
// The modal window in which the plug-in server runs one feature whose command names a control:
// it hosts the control, hands it the device, relays its requests and asks it to upload each
// time the window becomes active.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"
#include "lnsplughost/HostWindows.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/menu.h"

namespace LnsPlugHost {

class FFeatureDisplay : public ui::Form, public IFeatureWindow {
public:
  static constexpr const char* kControlName = "ctlPIFeature";

  FFeatureDisplay();
  ~FFeatureDisplay() override;

  // Reserved to the server.
  void InitFeatureWindow(bool& bToolIsPindle, std::string& sCaption, com::Ptr<com::Object>& oIcon) override;
  void ShowFeature(std::string& sProgID, com::Variant& vDevice, com::Variant& vDevices, bool& bShowHelp) override;
  void ShowModal(std::int32_t hWndOwner) override;
  // Unload from code.
  void Unload() override;
  com::Ptr<com::Object> HostedConnectionPoint() override;

  // The hosted control's extender (null when none is hosted).
  com::Ptr<ui::ControlExtender> hostedControl() const { return m_ctl; }

  ui::Menu mnuFeature{*this, "&Feature"};
  ui::MenuArray mnuFeatures{mnuFeature, "&Upload"};
  ui::Menu mnuExit{mnuFeature, "E&xit"};

protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Activate() override;
  void Form_Unload(bool& cancel) override;

private:
  void ConfigureFeatureMenu();
  void RemoveHelpButton();
  void SetActiveDevice();
  void m_ctl_ObjectEvent(const std::string& eventName);
  void mnuFeatures_Click(std::int16_t index);
  void mnuExit_Click();

  com::Ptr<ui::ControlExtender> m_ctl;
  com::ScopedConnection m_ctlEvents;
  com::Ptr<I709DevicePluginDisplay> m_oDisplay;
  com::Ptr<I709Node> m_oDevice;
  com::Ptr<com::Collection> m_colDevices;
  bool m_bToolIsPindle = false;
  bool m_bSkipResize = false;
  com::Connections m_menuEvents;
};

}  // namespace LnsPlugHost

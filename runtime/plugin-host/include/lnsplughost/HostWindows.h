#pragma once
// What the plug-in server needs of its two host windows. The real windows are FFeatureDisplay
// and FOrbiqDisplay; the server reaches them only through these interfaces (and makes them
// through HostWindowFactory.h), so that tests can put doubles in their place.
#include <cstdint>
#include <string>

#include "com/com.h"

namespace LnsPlugHost {

class CPIFeatures;

// A timer owned by a window (VB semantics: Interval 0 never fires).
class IHostTimer : public virtual com::Object {
public:
  ~IHostTimer() override;
  virtual void put_Interval(std::int32_t milliseconds) = 0;
  virtual void put_Enabled(bool enabled) = 0;
  virtual bool get_Enabled() = 0;
  com::Event<> Timer;
};

// The modal feature window.
class IFeatureWindow : public virtual com::Object {
public:
  ~IFeatureWindow() override;
  virtual void InitFeatureWindow(bool& bToolIsPindle, std::string& sCaption, com::Ptr<com::Object>& oIcon) = 0;
  virtual void ShowFeature(std::string& sProgID, com::Variant& vDevice, com::Variant& vDevices, bool& bShowHelp) = 0;
  // Returns when the window is hidden or unloaded.
  virtual void ShowModal(std::int32_t hWndOwner) = 0;
  virtual void Unload() = 0;
  virtual com::Ptr<com::Object> HostedConnectionPoint() = 0;

  com::Event<> RequestUpload;
  com::Event<> RequestDownload;
  com::Event<> RequestNameChange;
};

// The modeless host window.
class IOrbiqWindow : public virtual com::Object {
public:
  ~IOrbiqWindow() override;
  virtual void SetFeatureCaption(std::string sCaption) = 0;
  virtual void SetDevices(com::Variant& vDevice, com::Variant& vDevices) = 0;
  virtual void LoadWorkspace(std::string sProgID) = 0;
  virtual void FeatureInit(std::string sProgID, std::int16_t iFeatureID, com::Ptr<CPIFeatures> oFeatures,
                           bool bShowHelp) = 0;
  virtual void SwitchFeature(std::string sCaption, std::string sProgID, std::int16_t iFeatureID) = 0;
  virtual void HideFeatureUI() = 0;
  virtual com::Ptr<com::Object> HostedConnectionPoint() = 0;
  virtual std::int32_t hWnd() = 0;
  virtual void ShowModeless() = 0;
  virtual void Refresh() = 0;
  virtual void Unload() = 0;
  virtual com::Ptr<IHostTimer> tmrExit() = 0;
  virtual com::Ptr<IHostTimer> tmrStart() = 0;

  com::Event<std::int16_t&, std::int16_t&> ChangeFeature;
  com::Event<> RequestUpload;
  com::Event<> RequestDownload;
  com::Event<> RequestNameChange;
  com::Event<> OrbiqPIEnded;
};

}  // namespace LnsPlugHost

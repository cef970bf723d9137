#pragma once
// The workspace control that stands in for a device whose plug-in names none
// ("CEAPindleUnknownWS.Workspace"): it tells the user that the device has no workspace
// display and shows the device's program ID.
#include <string>

#include <QLabel>
#include <QPointer>

#include "interfaces/i709.h"
#include "ui/hosting.h"

namespace maker {

class UnknownWorkspace : public ui::Control, public I709DevicePluginDisplay {
public:
  static constexpr const char* kProgID = "CEAPindleUnknownWS.Workspace";
  static constexpr const char* kCLSID = "{BB5012E3-9E60-4202-9CAA-0AF0889C1906}";

  UnknownWorkspace();
  ~UnknownWorkspace() override;

  com::Variant get_ActiveDevice() override { return active_; }
  com::Variant get_AllDevices() override { return all_; }
  // Nothing to read from the device: the program ID comes with the node.
  bool get_SupportsUpload() override { return false; }
  bool get_SupportsDownload() override { return false; }
  bool get_SupportsCompare() override { return false; }
  bool get_SupportsPersistence() override { return false; }
  void SetActiveDevice(com::Variant& vActiveDevice, com::Variant& vAllDevices) override;
  // Shows the node's program ID again; True.
  bool Upload() override;
  bool Download() override { return false; }
  void Compare(com::Variant&) override {}

  // The program ID shown ("" before a device was set or when the node gives none).
  const std::string& programId() const { return programId_; }
  // The whole message shown.
  std::string text() const;

protected:
  QWidget* createWidget() override;

private:
  void readProgramId();
  void refresh();

  com::Variant active_;
  com::Variant all_;
  std::string programId_;
  QPointer<QLabel> label_;
};

}  // namespace maker

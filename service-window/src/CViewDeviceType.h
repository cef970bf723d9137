#pragma once
// The device-type view: the devices of one device type in frame 1 of the main window. Rows come
// only from the tree's DeviceAdded for a device of the type shown.
#include <string>

#include "CViewDeviceList.h"

namespace LNSPindleD5Proxy {

class CViewDeviceType : public CViewDeviceList {
public:
  // Reads g_oMainForm: create it while the main window loads.
  CViewDeviceType();
  ~CViewDeviceType() override;

protected:
  void SetFrameCaption(ui::Node* nodX) override;
  void AfterShowing() override;
  void m_objTree_DeviceAdded(const com::Ptr<CTreeDevice>& oTreeDevice) override;
  void m_objTree_TreeRepopulating() override;

private:
  std::string m_sFrameCaption;  // as the frame read at creation ("Device Type - ")
};

}  // namespace LNSPindleD5Proxy

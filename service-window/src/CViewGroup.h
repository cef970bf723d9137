#pragma once
// The group view: the devices of the active group in frame 0 of the main window. Nothing fills
// it in this system (the tree raises no device events); it stands ready for a filled tree.
#include <string>

#include "CViewDeviceList.h"

namespace LNSPindleD5Proxy {

class CViewGroup : public CViewDeviceList {
public:
  // Reads g_oMainForm: create it while the main window loads.
  CViewGroup();
  ~CViewGroup() override;

  // Stand ready without callers: a row back in black text, and the start and end of a load.
  void MarkDeviceNormal(const std::string& sDevID);
  void BeginLoading();
  void EndLoading();
  bool loading() const { return m_bLoading; }

protected:
  void SetFrameCaption(ui::Node* nodX) override;
  void m_objTree_DeviceAdded(const com::Ptr<CTreeDevice>& oTreeDevice) override;
  void m_objTree_TreeRepopulating() override;

private:
  bool m_bLoading = false;
};

}  // namespace LNSPindleD5Proxy

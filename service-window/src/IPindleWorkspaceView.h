#pragma once
// One view of the main window's workspace (device, error, group and device-type views).
// Members in slot order.
#include "com/com.h"

namespace ui {
class Node;
}

namespace LNSPindleD5Proxy {

class IPindleTree;

class IPindleWorkspaceView : public virtual com::Object {
public:
  ~IPindleWorkspaceView() override;
  virtual void saveColWidthsToReg() = 0;
  virtual void readColWidthsFromReg() = 0;
  virtual void Initialization(const com::Ptr<IPindleTree>& objTre) = 0;
  virtual void ShowViewForNode(ui::Node* nodX) = 0;
  virtual void RefreshView() = 0;
  virtual bool get_Visible() = 0;
  virtual void put_Visible(bool bNewValue) = 0;
};

}  // namespace LNSPindleD5Proxy

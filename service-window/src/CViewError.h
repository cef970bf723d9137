#pragma once
// The workspace view that stands in when no workspace control can be shown for the device.
#include <cstdint>
#include <string>

#include "IPindleWorkspaceView.h"

namespace ui {
class Frame;
class Label;
}  // namespace ui

namespace LNSPindleD5Proxy {

class CViewError : public virtual IPindleWorkspaceView {
public:
  CViewError();
  ~CViewError() override;

  void put_ViewMessage(const std::string& sNewValue);

  // IPindleWorkspaceView
  void saveColWidthsToReg() override;
  void readColWidthsFromReg() override;
  void Initialization(const com::Ptr<IPindleTree>& objTre) override;
  void ShowViewForNode(ui::Node* nodX) override;
  void RefreshView() override;
  bool get_Visible() override;
  void put_Visible(bool bNewValue) override;

  // Library-internal: the message kept by ViewMessage (the label keeps the window's own text).
  const std::string& viewMessage() const { return m_sMessage; }

private:
  void ApplyVisibility();

  ui::Frame* m_fraView = nullptr;
  ui::Node* m_nodCurrent = nullptr;
  ui::Label* m_lblError = nullptr;
  std::string m_sMessage;
  std::int32_t m_lFrameIndex = 3;
  bool m_bVisible = false;
};

}  // namespace LNSPindleD5Proxy

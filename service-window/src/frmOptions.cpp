#include "frmOptions.h"

#include "MCommon.h"
#include "com/dispatch.h"

namespace LNSPindleD5Proxy {

frmOptions::frmOptions()
    : ui::Form("frmOptions"),
      tabOptions(client(), 1),
      fraOption(tabOptions.container(0)),
      CmdOK(client(), "150:OK"),
      cmdCancel(client(), "151:Cancel") {
  put_Caption("Pindle Options");
  tabOptions.put_TabCaption(0, "2613:Units");
  // The designed size only: the first position is the system's.
  put_Width(5400);
  put_Height(4200);
  tabOptions.Move(120, 120, 5040, 3000);
  fraOption.Move(120, 120, 4800, 2700);
  CmdOK.Move(2520, 3240, 1215, 375);
  cmdCancel.Move(3840, 3240, 1215, 375);
  CmdOK.put_Default(true);

  QtyUnits1 = controls().Add(kUnitsProgID, "QtyUnits1", fraOption.container());
  QtyUnits1->Move(60, 120, 4680, 2520);
  QtyUnits1->put_Visible(true);
  m_events.add(QtyUnits1->ObjectEvent, [this](const std::string& name, com::Args& args) { QtyUnits1_ObjectEvent(name, args); });
  m_events.add(CmdOK.Click, [this] { CmdOK_Click(); });
  m_events.add(cmdCancel.Click, [this] { cmdCancel_Click(); });
  m_escape = ui::PressOnEscape(window(), cmdCancel);
  m_enter = ui::PressOnEnter(window(), CmdOK);

  com::Args init{com::Variant(false)};
  com::cast<com::IDispatch>(QtyUnits1->get_Object())->Invoke(kDispidInit, com::DispKind::PropertyPut, init);
}

frmOptions::~frmOptions() = default;

void frmOptions::Form_Load() { LoadFormResStrings(*this, true); }

bool frmOptions::get_UpdatedEngUnits(com::Ptr<com::Object>& oQtyUnits) const {
  oQtyUnits = m_oQtyUnits;
  return m_bUpdated;
}

// The control's two events are known by their shape: one object hands over units, none
// closes the dialog.
void frmOptions::QtyUnits1_ObjectEvent(const std::string&, com::Args& args) {
  if (args.size() == 1 && args[0].isObject()) {
    m_oQtyUnits = args[0].toObject();
    m_bUpdated = true;
  } else if (args.empty()) {
    cmdCancel_Click();
  }
}

// The control applies and then closes the dialog through its closing event.
void frmOptions::CmdOK_Click() {
  com::Args none;
  com::cast<com::IDispatch>(QtyUnits1->get_Object())->Invoke(kDispidApply, com::DispKind::Method, none);
}

void frmOptions::cmdCancel_Click() { Hide(); }

}  // namespace LNSPindleD5Proxy

/*
 * Offers two drop-down lists holding the same days, each entry carrying its day's value as
 * ItemData. Copy raises Apply with the source and target values, and the dialog stays open
 * afterwards. Copy is enabled only while two different entries are selected, and a click in either
 * list checks this again. put_Source preselects a pair once putref_DayList has filled the lists.
 */
#include "frmCopySched.h"

#include "DialogSupport.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "qx740lib/ValueList.h"

namespace LNS_CEA_QX740r03_CTL {

frmCopySched::frmCopySched()
    : ui::Form("frmCopySched"),
      lblTitle(client(), "2590:Copy Daily Schedule"),
      lblCopyFrom(client(), "2591:Copy From:"),
      cboCopyFrom(client(), ui::vbComboDropdownList),
      lblCopyTo(client(), "2592:Copy To:"),
      cboCopyTo(client(), ui::vbComboDropdownList),
      cmdApply(client(), "2593:C&opy"),
      cmdClose(client(), "2594:&Close"),
      cmdHelp(client(), "2595:&Help") {
  EnsureStarted();
  put_Caption("Copy Daily Schedule");
  put_BorderStyle(ui::vbFixedDialog);
  put_MinButton(false);
  put_MaxButton(false);
  put_ShowInTaskbar(false);
  // The designed size only: the first position is the system's.
  put_Width(4215);
  put_Height(1935);
  lblTitle.put_Visible(false);
  lblTitle.Move(120, 1560, 1500, 255);
  lblCopyFrom.Move(120, 180, 1095, 255);
  cboCopyFrom.Move(1320, 120, 2655, 315);
  lblCopyTo.Move(120, 600, 1095, 255);
  cboCopyTo.Move(1320, 540, 2655, 315);
  cmdApply.Move(120, 1080, 1215, 375);
  cmdApply.put_Enabled(false);
  cmdClose.Move(1440, 1080, 1215, 375);
  cmdHelp.Move(2760, 1080, 1215, 375);

  links_.emplace_back(cboCopyFrom.Click, [this] { selectionChanged(); });
  links_.emplace_back(cboCopyTo.Click, [this] { selectionChanged(); });
  links_.emplace_back(cmdApply.Click, [this] { cmdApply_Click(); });
  links_.emplace_back(cmdClose.Click, [this] { Unload(); });
  links_.emplace_back(cmdHelp.Click, [this] { cmdHelp_Click(); });
  for (auto& link : CancelOnEscape(*this, cmdClose)) links_.push_back(std::move(link));
}

frmCopySched::~frmCopySched() {
  links_.clear();
  dayList_.reset();
}

// Both boxes get the entries in list order (the list counts from 1); NewIndex points at the entry
// just added, so its ItemData lands on it.
void frmCopySched::putref_DayList(const com::Ptr<qx740lib::ValueList>& colDayList) {
  dayList_ = colDayList;
  if (!dayList_) return;
  cboCopyFrom.Clear();
  cboCopyTo.Clear();
  for (std::int32_t i = 1; i <= dayList_->get_Count(); ++i) {
    auto item = dayList_->Item(i);
    for (ui::ComboBox* box : {&cboCopyFrom, &cboCopyTo}) {
      box->AddItem(item->get_Text());
      box->put_ItemData(box->get_NewIndex(), item->get_Value());
    }
  }
  // Refilling clears both selections, so Copy is disabled again.
  selectionChanged();
}

void frmCopySched::put_Source(std::int32_t lCol) {
  if (!dayList_) return;
  // No matching value gives index 0, the first day; the guard leaves the selection as it was if
  // setting it fails.
  com::guard([&] { cboCopyFrom.put_ListIndex(FindComboItemByData(&cboCopyFrom, static_cast<std::int16_t>(lCol))); });
  if (cboCopyFrom.get_ListIndex() >= 0) {
    // The target is the next entry; past the last one, setting raises and the guard's error sends
    // the target to 0. Example: with 7 days and the source at 6, index 7 fails and the target
    // becomes 0.
    if (com::guard([&] { cboCopyTo.put_ListIndex(cboCopyFrom.get_ListIndex() + 1); }))
      com::guard([&] { cboCopyTo.put_ListIndex(0); });
  }
}

// Copy needs two different days: a source without a target is no pair.
void frmCopySched::selectionChanged() {
  const std::int32_t from = cboCopyFrom.get_ListIndex(), to = cboCopyTo.get_ListIndex();
  cmdApply.put_Enabled(from >= 0 && to >= 0 && from != to);
}

void frmCopySched::cmdApply_Click() {
  const std::int32_t from = cboCopyFrom.get_ListIndex(), to = cboCopyTo.get_ListIndex();
  // The same rule as the enabling is checked again, so Apply never carries a pair that is missing
  // or identical.
  if (from < 0 || to < 0 || from == to) return;
  Apply.raise(cboCopyFrom.get_ItemData(from), cboCopyTo.get_ItemData(to));
}

void frmCopySched::cmdHelp_Click() {
  // The Help button has the focus while it is clicked.
  ShowHtmlHelpTopic(static_cast<std::int32_t>(get_hWnd()), cmdHelp.get_HelpContextID());
}

void frmCopySched::Form_Load() { LocaliseDialog(*this, lblTitle); }

// Unloading is raised while the list is still held; the list is released afterwards.
void frmCopySched::Form_Unload(bool&) {
  Unloading.raise();
  dayList_.reset();
}

}  // namespace LNS_CEA_QX740r03_CTL

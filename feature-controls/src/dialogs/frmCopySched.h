#pragma once
// The schedule-day copy dialog: the holder hands it the days, may preselect the source, and
// copies the pair the user picks in its Apply handler. The dialog stays open after a copy.
#include <cstdint>
#include <vector>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"

namespace qx740lib {
class ValueList;
}

namespace LNS_CEA_QX740r03_CTL {

class frmCopySched : public ui::Form {
public:
  frmCopySched();
  ~frmCopySched() override;

  // The days: each entry's text is shown, its value handed back by Apply. Setting Nothing keeps
  // the entries shown.
  com::Ptr<qx740lib::ValueList> get_DayList() const { return dayList_; }
  void putref_DayList(const com::Ptr<qx740lib::ValueList>& colDayList);
  // Preselects the day of that value as the source (the first day when none has it) and the day
  // after it as the target (the first after the last). Nothing without a list.
  void put_Source(std::int32_t lCol);

  // The chosen source and target days' values, raised by Copy.
  com::Event<std::int32_t, std::int32_t> Apply;
  // The dialog unloads.
  com::Event<> Unloading;

  ui::Label lblTitle;
  ui::Label lblCopyFrom;
  ui::ComboBox cboCopyFrom;
  ui::Label lblCopyTo;
  ui::ComboBox cboCopyTo;
  ui::CommandButton cmdApply;
  ui::CommandButton cmdClose;
  ui::CommandButton cmdHelp;

protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

private:
  void selectionChanged();
  void cmdApply_Click();
  void cmdHelp_Click();

  com::Ptr<qx740lib::ValueList> dayList_;
  std::vector<com::ScopedConnection> links_;
};

}  // namespace LNS_CEA_QX740r03_CTL

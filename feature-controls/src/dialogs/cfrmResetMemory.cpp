/*
 * Runs the waiting dialog for a controller memory reset. The Reset button asks the holder through
 * ResetMemory; a confirmed reset hides the warning and buttons and starts a one-second timer that
 * grows a bar. Each tick closes the dialog if DeviceStarted has set the started flag, and
 * otherwise widens the bar until kTicks is reached. While the timer runs, any request to close the
 * window is refused.
 */
#include "cfrmResetMemory.h"

#include "DialogSupport.h"
#include "QX740Ctl.h"
#include "ui/colors.h"

namespace LNS_CEA_QX740r03_CTL {

// The timer gets a 1000 ms interval and starts disabled; only a confirmed cmdReset_Click enables
// it.
cfrmResetMemory::cfrmResetMemory()
    : ui::Form("cfrmResetMemory"),
      // Under the warning panel: it shows once the panel is hidden.
      lblResetting(client(), "2954:Please wait while device resets..."),
      picWarning(client()),
      picIconWarning(picWarning.container()),
      lblWarning(picWarning.container(), "2953:This operation will clear all configuration data."),
      Picture1(client()),
      Picture2(Picture1.container()),
      cmdReset(client(), "2951:&Reset"),
      cmdCancel(client(), "2952:Cancel"),
      lblTitle(client(), "2950:Memory Reset"),
      tmrReset(1000, false) {
  EnsureStarted();
  put_Caption("Memory Reset");
  put_BorderStyle(ui::vbFixedDialog);
  put_MinButton(false);
  put_MaxButton(false);
  put_ShowInTaskbar(false);
  Move(0, 0, 6000, 3000);
  lblTitle.put_Visible(false);
  lblTitle.Move(120, 2640, 1500, 255);

  lblResetting.Move(240, 600, 5520, 255);
  picWarning.put_BorderStyle(ui::vbBSNoBorder);
  picWarning.put_BackColor(ui::vbWindowBackground);
  picWarning.Move(0, 0, 6000, 2040);
  picIconWarning.put_BorderStyle(ui::vbBSNoBorder);
  picIconWarning.put_BackColor(ui::vbWindowBackground);
  picIconWarning.Move(240, 240, 480, 480);
  picIconWarning.ShowWarningIcon();
  lblWarning.Move(900, 240, 4860, 1560);
  lblWarning.put_WordWrap(true);

  Picture1.Move(240, 1020, 5520, 375);
  Picture1.put_Visible(false);
  Picture2.put_BorderStyle(ui::vbBSNoBorder);
  Picture2.put_BackColor(ui::RGB(0, 0, 128));
  Picture2.Move(30, 30, 5430, 285);

  cmdReset.Move(3240, 2280, 1215, 375);
  cmdCancel.Move(4560, 2280, 1215, 375);

  links_.emplace_back(cmdReset.Click, [this] { cmdReset_Click(); });
  links_.emplace_back(cmdCancel.Click, [this] { cmdCancel_Click(); });
  links_.emplace_back(tmrReset.Tick, [this] { tmrReset_Timer(); });
  for (auto& link : CancelOnEscape(*this, cmdCancel)) links_.push_back(std::move(link));
}

cfrmResetMemory::~cfrmResetMemory() { links_.clear(); }

void cfrmResetMemory::Form_Load() {
  LocaliseDialog(*this, lblTitle);
  WindowHelper().CenterForm(*this);
}

void cfrmResetMemory::DeviceStarted() { started_ = true; }

void cfrmResetMemory::cmdReset_Click() {
  // Cleared before the holder is asked: a start it reports while it handles ResetMemory counts.
  started_ = false;
  bool confirmed = false;
  ResetMemory.raise(confirmed);
  if (!confirmed) {
    cmdCancel_Click();
    return;
  }
  // The designed width of the inner bar is kept so that each tick can set the bar to a fraction of
  // it.
  fullWidth_ = Picture2.get_Width();
  Picture2.put_Width(0);
  picWarning.put_Visible(false);
  cmdReset.put_Visible(false);
  cmdCancel.put_Visible(false);
  tickCount_ = 0;
  tmrReset.put_Enabled(true);
  Picture1.put_Visible(true);
}

void cfrmResetMemory::tmrReset_Timer() {
  // Checked before counting, so a start reported at any point ends the wait on the next tick.
  if (started_) {
    cmdCancel_Click();
    return;
  }
  ++tickCount_;
  // Example: tick 150 of 300 with a full width of 5430 gives 2715.
  Picture2.put_Width(static_cast<double>(tickCount_) / kTicks * fullWidth_);
  if (tickCount_ >= kTicks) cmdCancel_Click();
}

void cfrmResetMemory::cmdCancel_Click() {
  // The timer is stopped before Unload because Form_QueryUnload refuses to close while the timer
  // is enabled.
  tmrReset.put_Enabled(false);
  tmrReset.put_Interval(0);
  Unload();
}

// No one closes the window while the controller resets.
void cfrmResetMemory::Form_QueryUnload(bool& cancel, int) {
  if (tmrReset.get_Enabled()) cancel = true;
}

}  // namespace LNS_CEA_QX740r03_CTL

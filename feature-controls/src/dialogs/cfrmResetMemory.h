#pragma once
// The memory-reset dialog: warns, asks its holder to reset the controller (ResetMemory), then
// shows a bar that fills over five minutes and closes when the holder reports the controller
// started again (DeviceStarted) or the five minutes are over. It never talks to the device.
#include <cstdint>
#include <vector>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace LNS_CEA_QX740r03_CTL {

class cfrmResetMemory : public ui::Form {
public:
  // Ticks of a second the bar takes to fill.
  static constexpr std::int32_t kTicks = 300;

  cfrmResetMemory();
  ~cfrmResetMemory() override;

  // The holder starts the reset and sets the argument True when it did; left False, the dialog
  // closes.
  com::Event<bool&> ResetMemory;
  // The controller runs again: the next tick closes the dialog.
  void DeviceStarted();

  std::int32_t tickCount() const { return tickCount_; }
  double fullWidth() const { return fullWidth_; }

  ui::Label lblResetting;
  ui::PictureBox picWarning;
  ui::PictureBox picIconWarning;
  ui::Label lblWarning;
  ui::PictureBox Picture1;
  ui::PictureBox Picture2;
  ui::CommandButton cmdReset;
  ui::CommandButton cmdCancel;
  ui::Label lblTitle;
  ui::Timer tmrReset;

protected:
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel, int unloadMode) override;

private:
  void cmdReset_Click();
  void cmdCancel_Click();
  void tmrReset_Timer();

  std::int32_t tickCount_ = 0;
  bool started_ = false;
  double fullWidth_ = 0;
  std::vector<com::ScopedConnection> links_;
};

}  // namespace LNS_CEA_QX740r03_CTL

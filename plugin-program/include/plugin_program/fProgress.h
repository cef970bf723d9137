#pragma once
// The program's one status display: a small window with a picture and one line of status text.
// While it is loaded the mouse pointer shows the hourglass.
#include <string>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"

namespace plugin_program {

class fProgress : public ui::Form {
public:
  fProgress();
  ~fProgress() override;

  // Loads and shows the window when it is not visible, sets the status text, then lets pending
  // window messages run so that the text is painted.
  void put_DisplayStatus(const std::string& text);

  ui::PictureBox Image1;
  ui::Label Status;

protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
};

// The progress window in use, made on first use; a caller that closes it unloads it and drops
// it (ReleaseProgress), so that the next use starts with a fresh window.
fProgress& Progress();
bool ProgressLoaded();
void ReleaseProgress();
// Drops the program's windows other than the main window (the application is ending).
void ReleaseWindowsAtEnd();

}  // namespace plugin_program

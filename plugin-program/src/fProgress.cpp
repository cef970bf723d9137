#include "plugin_program/fProgress.h"

#include "plugin_program/DeviceProfile.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "ui/application.h"

namespace plugin_program {

namespace {
com::Ptr<fProgress> g_progress;
}

fProgress::fProgress() : ui::Form("fProgress"), Image1(client()), Status(client(), "Initializating plug-in . . .") {
  put_Caption("Plug-in name will be set here at run time");
  put_BorderStyle(ui::vbFixedDialog);
  put_Width(6600);
  put_Height(1800);
  Image1.Move(120, 180, 480, 480);
  Image1.put_BorderStyle(ui::vbBSNoBorder);
  // Up to three lines, wrapped as a VB label wraps: the removal names the system and how it
  // opens it, the installation the template and a command with the plug-in's name.
  Status.Move(780, 180, 5580, 900);
  Status.put_WordWrap(true);
}

fProgress::~fProgress() = default;

void fProgress::Form_Load() {
  put_Caption(Profile().plugInName);
  ui::SetScreenMousePointer(ui::vbHourglass);
}

void fProgress::Form_Unload(bool&) { ui::SetScreenMousePointer(ui::vbDefault); }

void fProgress::put_DisplayStatus(const std::string& text) {
  if (!get_Visible()) Show();
  Status.put_Caption(text);
  ui::DoEvents();
}

fProgress& Progress() {
  if (!g_progress) {
    g_progress = com::make<fProgress>();
    static bool dropped = ui::AtApplicationEnd(ReleaseWindowsAtEnd);
    (void)dropped;
  }
  return *g_progress;
}

bool ProgressLoaded() { return g_progress && g_progress->loaded(); }

void ReleaseWindowsAtEnd() {
  g_progress.reset();
  ReleaseRegisterWindow();
}

void ReleaseProgress() {
  auto p = std::move(g_progress);
  if (p && p->loaded()) p->Unload();
}

}  // namespace plugin_program

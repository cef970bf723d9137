/*
 * Opens a help file with xdg-open through the given launcher; a missing file, or a launcher that
 * is absent or fails, shows a message box and gives false.
 */
#include "ui/help.h"

#include <QFileInfo>

#include "internal.h"

namespace ui {

bool OpenHelpFile(const HelpRequest& r, const HelpLauncher& launch) {
  if (helpClosesViewer(r)) return false;
  const QFileInfo file(qs(r.file));
  if (r.file.empty() || !file.isFile()) {
    MsgBox("The help file \"" + r.file + "\" cannot be found.", vbOKOnly | vbExclamation);
    return false;
  }
  if (launch && launch("xdg-open", {ss(file.absoluteFilePath())})) return true;
  MsgBox("No viewer could be started for the help file \"" + r.file + "\".", vbOKOnly | vbExclamation);
  return false;
}

}  // namespace ui

#pragma once
// With no display, what a person would look at besides the windows of the road: each tab of the
// status display, the dialogs it opens, and the controller's dialogs that wait for other callers,
// all over the device the window shows. The windows are pictured as they unload; only the tabs,
// a state no unload sees, are pictured here.
#include <string>

class QWidget;

namespace osw {

// A picture file name part: letters, digits and "-" only, at most 64 of them, never empty.
std::string fileNamePart(const std::string& text);
// Saves the window as folder/name.png; says why not on failure.
bool savePicture(QWidget* window, const std::string& folder, const std::string& name);
// Each tab of the status display in the main window, as <device>-status-<n>-<caption>.png, the
// device's name and the caption each made a file name part. Answers the number of tabs pictured
// (fewer when the program was ended from outside meanwhile).
int pictureStatusTabs(QWidget* window, const std::string& folder, const std::string& device);
// Shows the security and schedule-copy dialogs over the device model of the status display that
// the loaded forms host, each until it is ready, then unloads it (pictured as it unloads);
// answers false (after saying why) when there is no such model.
bool showControllerDialogs();

}  // namespace osw

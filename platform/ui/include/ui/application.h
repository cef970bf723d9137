#pragma once
// The application object and its screen, for code outside the window layer: whether windows
// can be made, the screen's size, pending window messages, the mouse pointer and the end of
// the application. Qt stays behind these functions.
#include <string>
#include <string_view>

#include "ui/seams.h"

namespace ui {

// No display to ask a human on: no widget application, or the offscreen/minimal platform.
bool headless();
// A widget application exists, so windows can be made (offscreen too).
bool HasWidgetApplication();
// The title of message boxes that give none (VB's App.Title): the one set by SetAppTitle, else
// the application's name.
std::string AppTitle();
// Sets App.Title. With a widget application the title is also the caption of a hidden top-level
// window of the program, in the window list before this returns (other processes count a
// program's instances by it); the window goes when the application ends.
void SetAppTitle(std::string_view title);
// App.Path and App.EXEName: the folder and the file name of the program's own absolute path.
std::string AppPath();
std::string AppEXEName();
// Lets pending window messages run (VB's DoEvents).
void DoEvents();
// Repaints the program's active window now (Screen.ActiveForm.Refresh); nothing when none is active.
void RefreshActiveWindow();

// The primary screen's size in twips (VB's Screen.Width and Screen.Height); 0 without a screen.
double ScreenWidth();
double ScreenHeight();

// Calls routine when the application object ends, while it still exists (for what must go
// before it, such as windows). Answers false, calling nothing, when there is no application
// object.
bool AtApplicationEnd(void (*routine)());

// Screen.MousePointer: 0 default, 11 hourglass; other pointers map to the nearest Qt cursor.
enum MousePointer : int { vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbSizeWE = 9, vbHourglass = 11, vbNoDrop = 12 };
int ScreenMousePointer();
void SetScreenMousePointer(int pointer);

// Shows the hourglass for its lifetime and restores the pointer it found.
class HourglassPointer {
public:
  HourglassPointer();
  ~HourglassPointer();
  HourglassPointer(const HourglassPointer&) = delete;
  HourglassPointer& operator=(const HourglassPointer&) = delete;

private:
  int saved_;
};

}  // namespace ui

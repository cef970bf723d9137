#pragma once
// The window list across processes. Every process publishes its top-level windows (hidden ones
// included) in the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder in /tmp), one
// entry per window; readers skip entries of processes that have ended. Handles are 32-bit and
// unique among the user's processes, as window handles are.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace ui {

using HWND = std::int32_t;  // 0: no window

// Window-style bits and commands the system uses.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr std::int32_t WS_EX_CONTEXTHELP = 0x400;
constexpr std::int32_t WS_EX_TOOLWINDOW = 0x80;
constexpr std::int32_t WS_EX_APPWINDOW = 0x40000;
constexpr std::uint32_t SWP_NOSIZE = 0x1;
constexpr std::uint32_t SWP_NOMOVE = 0x2;
constexpr std::uint32_t SWP_NOZORDER = 0x4;
constexpr std::uint32_t SWP_FRAMECHANGED = 0x20;

// Publishes a top-level widget of this process until it is destroyed or untracked; answers
// its handle. Forms track their windows themselves.
HWND trackWindow(QWidget* window, std::string_view className);
void untrackWindow(HWND hwnd);
// Writes the entry again (after a change of caption or visibility).
void republishWindow(HWND hwnd);
// The widget of a handle of this process, or null.
QWidget* windowFromHandle(HWND hwnd);

// Top-level windows of all live processes of the user, visible or not.
std::vector<HWND> EnumWindows();
// Calls back for each window until the callback answers false; answers false when stopped.
bool EnumWindows(const std::function<bool(HWND)>& callback);
// The caption of a window ("" for an unknown or ended one).
std::string GetWindowText(HWND hwnd);
// A window by class name (empty: any) and exact caption; 0 when none.
HWND FindWindow(std::string_view className, std::string_view caption);
bool IsWindow(HWND hwnd);
// WM_CLOSE, the one message posted: the window, in whichever process it lives, is closed from
// that process's event loop as its close box would close it. False for another message or a
// window that is not there.
constexpr std::uint32_t WM_CLOSE = 0x10;
bool PostMessage(HWND hwnd, std::uint32_t message);
bool IsWindowVisible(HWND hwnd);

// Extended style bits of a window of this process (WS_EX_CONTEXTHELP for the title-bar help
// button, WS_EX_APPWINDOW / WS_EX_TOOLWINDOW for the task bar). 0 for any other window or index.
std::int32_t GetWindowLong(HWND hwnd, int index);
// Answers the previous value, 0 when it failed.
std::int32_t SetWindowLong(HWND hwnd, int index, std::int32_t value);
// Only the frame matters here: SWP_FRAMECHANGED applies the style bits to a shown window.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, std::uint32_t flags);

// The folder where entries are published (created on demand, 0700).
std::string windowListFolder();

}  // namespace ui

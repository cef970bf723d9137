#pragma once
// A VB form over a Qt top-level window. A form class derives from ui::Form, builds its controls
// in its constructor (as members named as the system names them) and overrides the handlers
// named after the VB events. Sizes and positions are twips.
//
// Life: constructed (not loaded) -> Load (Form_Load runs once; Show loads implicitly, the
// properties do not, since a form's constructor sets its designed values through them: code
// that relies on VB's load at first use calls Load first) -> Show modeless, or Show modal
// (returns when the form is hidden or unloaded; minimizing it does not end it) ->
// Hide -> Unload (Form_QueryUnload with its reason, then Form_Unload; either may cancel; the
// controls added at run time are removed). A form can be loaded again after an unload.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QIcon>
#include <QSize>
#include <QMainWindow>

#include "com/object.h"
#include "ui/twips.h"
#include "ui/windowlist.h"

class QWidget;
class QMenuBar;

namespace ui {

class ControlList;
class Controls;
class FormWindow;

enum FormShowConstants : int { vbModeless = 0, vbModal = 1 };

enum QueryUnloadConstants : int {
  vbFormControlMenu = 0,  // the close box (or the window's close command)
  vbFormCode = 1,         // Unload from code
  vbAppWindows = 2,       // the session ends
  vbAppTaskManager = 3,   // closed from outside (task manager)
  vbFormMDIForm = 4,
  vbFormOwner = 5,
};

enum FormWindowStateConstants : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

enum FormBorderStyleConstants : int {
  vbBSNone = 0,
  vbFixedSingle = 1,
  vbSizable = 2,
  vbFixedDialog = 3,
  vbFixedToolWindow = 4,
  vbSizableToolWindow = 5,
};

class Form : public virtual com::Object {
public:
  // name: the form's name (its window class in the window list, and its first caption).
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Name() const { return name_; }
  QMainWindow* window() const;
  // The client area: the container of the form's controls.
  QWidget* client() const;
  Controls& controls();
  // Every control of the form in the order it was made, with its kind (menus included).
  ControlList& controlList();

  void Load();
  bool loaded() const { return loaded_; }
  // vbModal: returns when the form is hidden or unloaded. Showing modally a form that is
  // already shown modeless is error 400. With an owner (VB's OwnerForm; for a modal show
  // without one, the active window) the window is a dialog of the owner's window: it stays
  // above it, and where the form set no position the window manager places it over its owner.
  void Show(int modal = vbModeless, QWidget* owner = nullptr);
  void Show(int modal, Form& owner);
  void Hide();
  // Answers false when Form_QueryUnload or Form_Unload cancelled.
  bool Unload(int reason = vbFormCode);
  void Refresh();
  void SetFocus();
  // The next click on a control asks for that control's help instead of acting on it.
  void WhatsThisMode();
  // 0: to the front; 1: to the back.
  void ZOrder(int position = 0);
  bool isModal() const { return modalDepth_ > 0; }

  std::string get_Caption();
  void put_Caption(std::string_view caption);
  QIcon get_Icon();
  void put_Icon(const QIcon& icon);
  // Set Icon = picture: a bitmap or icon resource (res::LoadResPicture); anything else, or
  // Nothing, leaves the window without an icon of its own.
  void putref_Icon(const com::Ptr<com::Object>& picture);
  bool get_Enabled();
  void put_Enabled(bool enabled);
  bool get_Visible();
  void put_Visible(bool visible);
  int get_WindowState();
  void put_WindowState(int state);
  int get_BorderStyle();
  void put_BorderStyle(int style);
  bool get_MinButton();
  void put_MinButton(bool on);
  bool get_MaxButton();
  void put_MaxButton(bool on);
  bool get_ShowInTaskbar();
  void put_ShowInTaskbar(bool on);
  // The context-help button of the title bar (the WS_EX_CONTEXTHELP bit).
  bool get_WhatsThisButton();
  void put_WhatsThisButton(bool on);
  int get_MousePointer();
  void put_MousePointer(int pointer);
  std::string get_Tag() const { return tag_; }
  void put_Tag(std::string tag) { tag_ = std::move(tag); }

  // Outer geometry in twips (frame included), relative to the screen.
  double get_Left();
  double get_Top();
  double get_Width();
  double get_Height();
  void put_Left(double v);
  void put_Top(double v);
  void put_Width(double v);
  void put_Height(double v);
  void Move(double left, double top, double width = -1, double height = -1);
  // The client area in twips (below the menu bar).
  double get_ScaleWidth();
  double get_ScaleHeight();

  HWND get_hWnd() const { return hwnd_; }

protected:
  // VB form events; every call comes through the handler wrapper or from Load/Unload/Show.
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Resize() {}
  virtual void Form_QueryUnload(bool& cancel, int unloadMode) {
    (void)cancel;
    (void)unloadMode;
  }
  virtual void Form_Unload(bool& cancel) { (void)cancel; }

private:
  friend class FormWindow;
  friend class Menu;
  void applyFlags();
  void resizeNotify();  // Form_Resize when the outer size or state changed since the last call
  void windowHidden();
  void windowActivated(bool active);
  void updateMenuBar();
  QMenuBar* menuBar();
  void setOuterSize(double width, double height);
  void resizeOuter(QSize outer);
  void applyPendingOuterSize();
  void present(bool firstShow);
  void setOwner(QWidget* owner);
  void keepFramePlace(const std::function<void()>& change);

  std::string name_;
  FormWindow* window_;
  QWidget* client_;
  std::unique_ptr<Controls> controls_;
  std::unique_ptr<ControlList> controlList_;
  HWND hwnd_ = 0;
  bool loaded_ = false;
  bool unloading_ = false;
  bool ending_ = false;  // its Form_Unload runs: it hears no more activation
  bool shown_ = false;  // shown since it was loaded: pictured as it unloads
  int modalDepth_ = 0;
  std::uint64_t hideCount_ = 0;
  int borderStyle_ = vbSizable;
  bool minButton_ = true;
  bool maxButton_ = true;
  bool showInTaskbar_ = true;
  int mousePointer_ = 0;
  std::string tag_;
  TwipLength left_, top_, width_, height_;
  // An outer size set before the window had a frame: made good once it has one.
  bool outerSizePending_ = false;
  QSize pendingOuter_;
  int lastW_ = -1, lastH_ = -1, lastState_ = -1;
  bool owned_ = false;
};

// VB's Unload statement.
inline bool Unload(Form& form) { return form.Unload(vbFormCode); }

// The loaded forms of the process, in the order they were loaded (VB's Forms collection).
std::vector<Form*> LoadedForms();
// The program is being ended from outside: every loaded form, the last loaded first, is asked to
// unload with the reason (vbAppWindows when the session ends, vbAppTaskManager when another
// program ends this one). Answers false when a form refused.
bool UnloadAllForms(int reason);
// For programs (after the application object exists): the session's end unloads every form
// with vbAppWindows; SIGTERM unloads every form with vbAppTaskManager and then ends the event
// loop. A call before the application object exists already catches SIGTERM (it then waits for
// the event loop); the call after it is still needed.
void InstallEndHandlers();
// The signal that asked the program to end (SIGTERM), or 0 while none came: a program that
// still ends its run in order tells its caller that it did not end by itself.
int EndSignal();
// After an end by a signal: says so on standard error ("<program>: ended by signal 15
// (Terminated)") and answers the exit status of such an end, 128 + the signal's number; 0 (and
// nothing said) when none came.
int EndedBySignalStatus(std::string_view program);

// Saves a picture of the widget (as it would be drawn, also when hidden) as a PNG file; on a
// failure, why (when given) says what went wrong.
bool SavePicturePng(QWidget* widget, const std::string& path, std::string* why = nullptr);

// Pictures of a run with no display: with LONPLUG_PICTURES naming a folder (made when missing)
// and the offscreen platform, every form that was shown is saved there as it unloads, in its
// last state, as <program>-<form name>.png; a name already taken gets -2, -3 ... The folder,
// or "" when no pictures are taken.
std::string PicturesFolder();

}  // namespace ui

#include "ui/form.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QVariant>
#include <QWhatsThis>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "com/error.h"
#include "files/files.h"
#include "internal.h"
#include "res/res.h"
#include "ui/guard.h"
#include "ui/controllist.h"
#include "ui/hosting.h"
#include "ui/application.h"
#include "ui/captions.h"
#include "ui/font.h"

namespace ui {

void destroyObject(QObject* o) {
  if (!o) return;
  if (handlerDepth() > 0) {
    if (auto* w = qobject_cast<QWidget*>(o)) w->hide();
    o->deleteLater();
  } else {
    delete o;
  }
}

// The top-level window of a form: hands its events to the form, each through the wrapper.
class FormWindow : public QMainWindow {
public:
  explicit FormWindow(Form* form) : form_(form) {}
  void detach() { form_ = nullptr; }
  std::vector<QEventLoop*> loops;

protected:
  void closeEvent(QCloseEvent* e) override {
    // The form decides; it hides the window itself when it unloads.
    e->ignore();
    if (form_) runHandler([&] { form_->Unload(vbFormControlMenu); });
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    if (form_) runHandler([&] { form_->resizeNotify(); });
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && form_) runHandler([&] { form_->resizeNotify(); });
  }
  bool event(QEvent* e) override {
    // A deferred delete destroys this window inside the base handler: nothing may follow it.
    if (e->type() == QEvent::DeferredDelete) return QMainWindow::event(e);
    bool r = QMainWindow::event(e);
    if (!form_) return r;
    switch (e->type()) {
      case QEvent::WindowActivate: runHandler([&] { form_->windowActivated(true); }); break;
      case QEvent::WindowDeactivate: runHandler([&] { form_->windowActivated(false); }); break;
      case QEvent::WindowTitleChange:
      case QEvent::Show: republishWindow(form_->hwnd_); break;
      case QEvent::Hide:
        republishWindow(form_->hwnd_);
        // A minimized window gets a hide event too, yet stays visible: only a real hide ends
        // a modal show.
        if (!isVisible()) runHandler([&] { form_->windowHidden(); });
        break;
      default: break;
    }
    return r;
  }

private:
  Form* form_;
};

namespace {
std::vector<Form*>& loadedForms() {
  static std::vector<Form*> forms;
  return forms;
}
void forgetForm(Form* form) {
  auto& forms = loadedForms();
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}
}  // namespace

namespace {
// The style's icon for the menu bar's extension button, built from the same pictures read as
// PNG: the style adds them by file name, and Qt then asks every image plug-in (loading each) for
// the format before a window with a menu can show.
class MenuBarIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton) return QProxyStyle::standardIcon(which, option, widget);
    const bool rtl = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    QIcon icon;
    for (int size : {8, 16, 32}) {
      QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1%2.png")
                              .arg(rtl ? QStringLiteral("rtl-") : QString())
                              .arg(size),
                          "png");
      reader.setAutoDetectImageFormat(false);
      const QImage image = reader.read();
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
  }
};

// Once, before the first form's window: every menu bar built later finds it.
void useMenuBarIconStyle() {
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<MenuBarIconStyle*>(current)) return;
  QApplication::setStyle(new MenuBarIconStyle(current->name()));
}
}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {
  if (HasWidgetApplication()) useMenuBarIconStyle();
  window_ = new FormWindow(this);
  window_->setObjectName(qs(name_));
  window_->setWindowTitle(qs(name_));
  window_->setFont(DesignedFont());
  client_ = new QWidget(window_);
  client_->setObjectName("client");
  window_->setCentralWidget(client_);
  controlList_ = std::make_unique<ControlList>(client_);
  controls_ = std::make_unique<Controls>(client_);
  hwnd_ = trackWindow(window_, name_);
  applyFlags();
}

Form::~Form() {
  forgetForm(this);
  controls_->Clear();
  untrackWindow(hwnd_);
  window_->detach();
  for (QEventLoop* l : window_->loops) l->quit();
  window_->hide();
  destroyObject(window_);
}

QMainWindow* Form::window() const { return window_; }
QWidget* Form::client() const { return client_; }
Controls& Form::controls() { return *controls_; }
ControlList& Form::controlList() { return *controlList_; }


std::vector<Form*> LoadedForms() { return loadedForms(); }

bool UnloadAllForms(int reason) {
  bool all = true;
  auto forms = loadedForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    const auto& now = loadedForms();
    if (std::find(now.begin(), now.end(), *it) == now.end()) continue;  // gone meanwhile
    if (!(*it)->Unload(reason)) all = false;
  }
  return all;
}

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  loadedForms().push_back(this);
  lastW_ = lastH_ = lastState_ = -1;
  Form_Load();
}

// Shows the window in front, with the outer size asked for before it had a frame.
void Form::present(bool firstShow) {
  window_->show();
  shown_ = true;
  applyPendingOuterSize();
  window_->raise();
  window_->activateWindow();
  if (firstShow) resizeNotify();
}

void Form::Show(int modal, Form& owner) { Show(modal, owner.window()); }

void Form::Show(int modal, QWidget* owner) {
  auto keep = com::self(this);
  Load();
  if (!loaded_) return;  // Form_Load unloaded it
  const bool firstShow = !window_->isVisible();
  if (modal == vbModal && window_->isVisible()) com::Raise(400, "Form already displayed; can't show modally");
  // A modal window without an owner belongs to the window it blocks, as a dialog box does.
  if (!owner && modal == vbModal && QApplication::activeWindow() != window_) owner = QApplication::activeWindow();
  if (firstShow) setOwner(owner ? owner->window() : nullptr);
  if (modal == vbModal) {
    window_->setWindowModality(Qt::ApplicationModal);
    ++modalDepth_;
    const auto hides = hideCount_;
    present(firstShow);
    try {
      seams().modalShown(*this, name_);
    } catch (...) {
      --modalDepth_;
      throw;
    }
    if (hideCount_ == hides && window_->isVisible()) {
      QEventLoop loop;
      window_->loops.push_back(&loop);
      loop.exec(QEventLoop::DialogExec);
      std::erase(window_->loops, &loop);
    }
    --modalDepth_;
    if (!window_->isVisible()) window_->setWindowModality(Qt::NonModal);
  } else {
    present(firstShow);
  }
}

// No position of its own: only the transient link and the dialog type, which a window manager
// reads to place the window over its owner and keep it above it.
void Form::setOwner(QWidget* owner) {
  if (owner == window_) owner = nullptr;
  if (owned_ != (owner != nullptr)) {
    owned_ = owner != nullptr;
    applyFlags();
  }
  if (!owner && !window_->windowHandle()) return;
  window_->winId();
  if (owner) owner->winId();
  window_->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

// A resize or a new frame leaves the window where it was: the window system is given its frame's
// place again when it moved it (a place partly off the screen is otherwise pulled onto it).
void Form::keepFramePlace(const std::function<void()>& change) {
  QWindow* before = window_->windowHandle();
  const bool known = before && before->handle();
  const QPoint place = known ? before->framePosition() : QPoint();
  change();
  QWindow* now = window_->windowHandle();
  if (known && now && now->handle() && now->framePosition() != place) now->setFramePosition(place);
}

void Form::Hide() {
  window_->hide();
}

void Form::windowHidden() {
  ++hideCount_;
  for (QEventLoop* l : window_->loops) l->quit();
}

bool Form::Unload(int reason) {
  if (!loaded_ || unloading_) return true;
  auto keep = com::self(this);
  unloading_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{unloading_};
  // Its last state, before the handlers take it apart; kept only when the unload goes on.
  QPixmap picture;
  if (shown_ && !PicturesFolder().empty()) picture = window_->grab();
  if (shown_) RecordCaptionCheck(*this);
  bool cancel = false;
  Form_QueryUnload(cancel, reason);
  if (cancel) return false;
  // The window being taken apart hears no activation: the handlers it would run may turn the
  // event loop while Qt is still handing the activation round.
  ending_ = true;
  struct EndReset {
    bool& flag;
    ~EndReset() { flag = false; }
  } endReset{ending_};
  Form_Unload(cancel);
  if (cancel) return false;
  controls_->Clear();
  loaded_ = false;
  forgetForm(this);
  window_->hide();
  windowHidden();  // also when it was not shown: a modal Show waiting on it returns
  if (shown_) {
    shown_ = false;
    SaveUnloadPicture(picture, name_);
  }
  return true;
}

void Form::Refresh() {
  if (window_->isVisible())
    window_->repaint();
  else
    window_->update();
}

void Form::SetFocus() {
  if (!window_->isVisible()) com::Raise(5, "Invalid procedure call or argument");
  window_->activateWindow();
  window_->setFocus();
}

void Form::WhatsThisMode() { QWhatsThis::enterWhatsThisMode(); }

void Form::ZOrder(int position) {
  if (position == 0)
    window_->raise();
  else
    window_->lower();
}

std::string Form::get_Caption() { return ss(window_->windowTitle()); }
void Form::put_Caption(std::string_view caption) { window_->setWindowTitle(qs(caption)); }
QIcon Form::get_Icon() { return window_->windowIcon(); }
void Form::put_Icon(const QIcon& icon) { window_->setWindowIcon(icon); }

void Form::putref_Icon(const com::Ptr<com::Object>& picture) {
  QIcon icon;
  if (const QPixmap pixmap = pixmapOf(picture); !pixmap.isNull()) icon = QIcon(pixmap);
  put_Icon(icon);
}
bool Form::get_Enabled() { return window_->isEnabled(); }
void Form::put_Enabled(bool enabled) { window_->setEnabled(enabled); }
bool Form::get_Visible() { return window_->isVisible(); }
void Form::put_Visible(bool visible) {
  if (visible)
    Show(vbModeless);
  else
    Hide();
}

int Form::get_WindowState() {
  auto s = window_->windowState();
  if (s & Qt::WindowMinimized) return vbMinimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return vbMaximized;
  return vbNormal;
}

void Form::put_WindowState(int state) {
  Qt::WindowStates s = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  switch (state) {
    case vbNormal: break;
    case vbMinimized: s |= Qt::WindowMinimized; break;
    case vbMaximized: s |= Qt::WindowMaximized; break;
    default: com::Raise(380, "Invalid property value");
  }
  window_->setWindowState(s);
  resizeNotify();
}

int Form::get_BorderStyle() { return borderStyle_; }
void Form::put_BorderStyle(int style) {
  if (style < vbBSNone || style > vbSizableToolWindow) com::Raise(380, "Invalid property value");
  borderStyle_ = style;
  applyFlags();
}
bool Form::get_MinButton() { return minButton_; }
void Form::put_MinButton(bool on) {
  minButton_ = on;
  applyFlags();
}
bool Form::get_MaxButton() { return maxButton_; }
void Form::put_MaxButton(bool on) {
  maxButton_ = on;
  applyFlags();
}

bool Form::get_ShowInTaskbar() { return showInTaskbar_; }
void Form::put_ShowInTaskbar(bool on) {
  showInTaskbar_ = on;
  std::int32_t ex = GetWindowLong(hwnd_, GWL_EXSTYLE);
  ex = on ? ((ex | WS_EX_APPWINDOW) & ~WS_EX_TOOLWINDOW) : ((ex | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
  window_->setProperty("lonplugExStyle", ex);
  applyFlags();
}

bool Form::get_WhatsThisButton() { return (GetWindowLong(hwnd_, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0; }
void Form::put_WhatsThisButton(bool on) {
  std::int32_t ex = GetWindowLong(hwnd_, GWL_EXSTYLE);
  window_->setProperty("lonplugExStyle", on ? (ex | WS_EX_CONTEXTHELP) : (ex & ~WS_EX_CONTEXTHELP));
  applyFlags();
}

// The one place that turns border style, buttons and extended style into Qt window flags.
void Form::applyFlags() {
  const std::int32_t ex = window_->property("lonplugExStyle").toInt();
  // A dialog of its owner is off the task bar as it is: it stays a dialog.
  const bool tool = borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow ||
                    (!owned_ && (ex & WS_EX_TOOLWINDOW));
  Qt::WindowFlags f = tool ? Qt::Tool : owned_ ? Qt::Dialog : Qt::Window;
  f |= Qt::CustomizeWindowHint;
  if (borderStyle_ == vbBSNone) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool fixedDialog = borderStyle_ == vbFixedDialog || tool;
    if (minButton_ && !fixedDialog) f |= Qt::WindowMinimizeButtonHint;
    if (maxButton_ && !fixedDialog) f |= Qt::WindowMaximizeButtonHint;
    if (ex & WS_EX_CONTEXTHELP) f |= Qt::WindowContextHelpButtonHint;
  }
  if (f != window_->windowFlags()) {
    const bool visible = window_->isVisible();
    keepFramePlace([&] {
      window_->setWindowFlags(f);
      if (visible) window_->show();
    });
  }
  const bool fixed = borderStyle_ == vbFixedSingle || borderStyle_ == vbFixedDialog || borderStyle_ == vbFixedToolWindow;
  if (fixed)
    keepFramePlace([&] { window_->setFixedSize(window_->size()); });
  else {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

int Form::get_MousePointer() { return mousePointer_; }
void Form::put_MousePointer(int pointer) {
  mousePointer_ = pointer;
  if (pointer == vbDefault)
    window_->unsetCursor();
  else
    window_->setCursor(cursorShape(pointer));
}

double Form::get_Left() { return left_.get(window_->frameGeometry().x()); }
double Form::get_Top() { return top_.get(window_->frameGeometry().y()); }
double Form::get_Width() { return width_.get(window_->frameGeometry().width()); }
double Form::get_Height() { return height_.get(window_->frameGeometry().height()); }

namespace {
void checkSizable(Form& f) {
  if (f.get_WindowState() != vbNormal) com::Raise(384, "A form can't be moved or sized while minimized or maximized");
}
}  // namespace

void Form::put_Left(double v) {
  checkSizable(*this);
  window_->move(left_.set(v), window_->frameGeometry().y());
}
void Form::put_Top(double v) {
  checkSizable(*this);
  window_->move(window_->frameGeometry().x(), top_.set(v));
}
void Form::put_Width(double v) { setOuterSize(v, get_Height()); }
void Form::put_Height(double v) { setOuterSize(get_Width(), v); }

void Form::Move(double left, double top, double width, double height) {
  checkSizable(*this);
  window_->move(left_.set(left), top_.set(top));
  setOuterSize(width < 0 ? get_Width() : width, height < 0 ? get_Height() : height);
}

void Form::setOuterSize(double width, double height) {
  checkSizable(*this);
  if (width < 0 || height < 0) com::Raise(380, "Invalid property value");
  const QSize outer(width_.set(width), height_.set(height));
  resizeOuter(outer);
  // Until the window is created nothing knows its frame: the size is made good at the show.
  outerSizePending_ = !window_->testAttribute(Qt::WA_WState_Created);
  pendingOuter_ = outer;
  resizeNotify();
}

// The outer size in pixels, through the frame known now.
void Form::resizeOuter(QSize outer) {
  const QRect frame = window_->frameGeometry(), inner = window_->geometry();
  const int w = std::max(1, outer.width() - (frame.width() - inner.width()));
  const int h = std::max(1, outer.height() - (frame.height() - inner.height()));
  const bool fixed = window_->minimumSize() == window_->maximumSize();
  keepFramePlace([&] {
    if (fixed) {
      window_->setFixedSize(w, h);
    } else {
      window_->resize(w, h);
    }
  });
}

void Form::applyPendingOuterSize() {
  if (!outerSizePending_ || !window_->testAttribute(Qt::WA_WState_Created)) return;
  outerSizePending_ = false;
  // Sized since by other means, or not normal: nothing to make good.
  if (get_WindowState() != vbNormal || window_->size() != pendingOuter_.expandedTo(QSize(1, 1))) return;
  resizeOuter(pendingOuter_);
}

QMenuBar* Form::menuBar() { return window_->menuBar(); }

namespace {
int menuBarHeight(QMainWindow* w) {
  auto* mb = qobject_cast<QMenuBar*>(w->menuWidget());
  if (!mb || mb->isHidden()) return 0;
  int h = mb->heightForWidth(w->width());
  return h > 0 ? h : mb->sizeHint().height();
}
}  // namespace

double Form::get_ScaleWidth() { return twipsFromPixels(window_->geometry().width()); }
double Form::get_ScaleHeight() {
  return twipsFromPixels(std::max(0, window_->geometry().height() - menuBarHeight(window_)));
}

void Form::updateMenuBar() {
  auto* mb = qobject_cast<QMenuBar*>(window_->menuWidget());
  if (!mb) return;
  bool any = false;
  for (QAction* a : mb->actions()) any = any || a->isVisible();
  mb->setVisible(any);
}

void Form::resizeNotify() {
  if (!loaded_) return;
  const QRect f = window_->frameGeometry();
  const int state = get_WindowState();
  if (f.width() == lastW_ && f.height() == lastH_ && state == lastState_) return;
  lastW_ = f.width();
  lastH_ = f.height();
  lastState_ = state;
  Form_Resize();
}

void Form::windowActivated(bool active) {
  if (!loaded_ || ending_) return;
  if (active)
    Form_Activate();
  else
    Form_Deactivate();
}

bool SavePicturePng(QWidget* widget, const std::string& path, std::string* why) {
  QPixmap p = widget ? widget->grab() : QPixmap();
  QByteArray png;
  QBuffer buffer(&png);
  std::string failed;
  if (p.isNull() || !buffer.open(QIODevice::WriteOnly) || !p.save(&buffer, "PNG"))
    failed = "the window could not be pictured";
  else
    failed = files::WriteAtomically(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  if (why) *why = failed;
  return failed.empty();
}

}  // namespace ui

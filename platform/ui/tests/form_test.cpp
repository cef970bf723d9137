/*
 * Tests ui::Form through EventForm, a subclass that logs each handler it runs and can refuse
 * unloads or hold a minimum width. The tests cover the life cycle, modal shows, geometry in twips,
 * placement, window style and ending the program. Each test drives forms through Show, Load,
 * Unload, Hide and the geometry setters, or through the Qt window itself, then checks the event
 * log, the values read back and the widget's state. A modal Show does not return until the form is
 * hidden or unloaded, so those tests end it from a timer, a zero-delay single shot or the
 * Recorder's onModal hook. processEvents calls let activation, minimize and move events arrive
 * before the checks.
 */
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <signal.h>

#include "ui/testing/recorder.h"
#include "ui/ui.h"

namespace {

// Records the events it receives, in order.
class EventForm : public ui::Form {
public:
  // The name "frmEvents" is what the Recorder reports for a modal show in
  // SeamSeesTheModalFormAndCanEndIt.
  EventForm() : ui::Form("frmEvents") {}
  // Handler names in the order they ran; tests count entries with count() or look at the last one.
  std::vector<std::string> events;
  // Written into the cancel argument of QueryUnload and Unload; true makes that stage refuse the
  // unload.
  bool cancelQuery = false;
  bool cancelUnload = false;
  // Starts at -1 so a test can tell a form whose QueryUnload never ran.
  int queryReason = -1;
  // Zero turns the clamp in Form_Resize off.
  double minWidth = 0;
  // Built with interval 0 and disabled; the first modal test sets the interval to 20 before
  // enabling it.
  ui::Timer tmrClose{0, false};

protected:
  void Form_Load() override { events.push_back("Load"); }
  void Form_Activate() override { events.push_back("Activate"); }
  void Form_Deactivate() override { events.push_back("Deactivate"); }
  // When minWidth is set and the width is smaller, put_Width runs from inside the handler and
  // raises a second Resize. Example: with minWidth 1000, put_Width(600) logs Resize, the width is
  // set back to 1000, and Resize is logged again.
  void Form_Resize() override {
    events.push_back("Resize");
    // As forms do: a minimum size set back from inside Resize.
    if (minWidth > 0 && get_Width() < minWidth) put_Width(minWidth);
  }
  // The reason is kept so each close path can be checked: the close box must arrive as
  // vbFormControlMenu.
  void Form_QueryUnload(bool& cancel, int reason) override {
    events.push_back("QueryUnload");
    queryReason = reason;
    cancel = cancelQuery;
  }
  void Form_Unload(bool& cancel) override {
    events.push_back("Unload");
    cancel = cancelUnload;
  }
};

// Counts exact matches and returns int, so it compares directly with int literals.
int count(const std::vector<std::string>& v, const std::string& what) {
  return static_cast<int>(std::count(v.begin(), v.end(), what));
}

// Both endings are tried. Hide leaves the form loaded and Unload does not, but in both cases the
// modal Show returns, isModal is cleared and the Qt window's modality is back to NonModal.
TEST(FormModal, ClosedFromATimerReturnsFromItsModalShow) {
  for (bool unload : {false, true}) {
    EventForm f;
    f.tmrClose.put_Interval(20);
    f.tmrClose.Tick.connect([&] {
      // Disabled first so the close runs on one tick only.
      f.tmrClose.put_Enabled(false);
      if (unload)
        f.Unload();
      else
        f.Hide();
    });
    f.tmrClose.put_Enabled(true);
    f.Show(ui::vbModal);  // returns only when the timer closed it
    EXPECT_FALSE(f.get_Visible());
    EXPECT_EQ(f.loaded(), !unload);
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(f.window()->windowModality(), Qt::NonModal);
  }
}

// The single shot runs inside outer's modal show and starts inner's. Only after timer t hides
// inner does that callback go on to hide outer, so inner's show must return first.
TEST(FormModal, NestedModalFormsReturnInnerFirst) {
  EventForm outer, inner;
  std::vector<std::string> order;
  ui::Timer t(10, true);
  t.Tick.connect([&] {
    t.put_Enabled(false);
    inner.Hide();
  });
  QTimer::singleShot(0, [&] {
    inner.Show(ui::vbModal);
    order.push_back("inner returned");
    outer.Hide();
  });
  outer.Show(ui::vbModal);
  order.push_back("outer returned");
  EXPECT_EQ(order, (std::vector<std::string>{"inner returned", "outer returned"}));
}

// The inner single shot runs after the minimize has been processed, reads isModal while the show
// is still running, then restores the window and hides it to end the show.
TEST(FormModal, MinimizingAModalFormDoesNotEndItsShow) {
  EventForm f;
  bool stillModal = false;
  QTimer::singleShot(0, [&] {
    f.put_WindowState(ui::vbMinimized);  // Qt sends the window a (spontaneous) hide event
    QApplication::processEvents();
    QTimer::singleShot(0, [&] {
      stillModal = f.isModal();
      f.put_WindowState(ui::vbNormal);
      f.Hide();
    });
  });
  f.Show(ui::vbModal);
  EXPECT_TRUE(stillModal) << "the modal show returned when the form was minimized";
  EXPECT_FALSE(f.get_Visible());
}

// A modal Show of a form that is already shown throws error 400 and must leave the form non-modal.
TEST(FormModal, ModalShowOfAShownFormIsError400) {
  EventForm f;
  f.Show();
  try {
    f.Show(ui::vbModal);
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 400);
  }
  EXPECT_FALSE(f.isModal());
}

// The hook gets the form as its modal show starts; hiding it there lets Show return. calls() then
// holds one entry whose text is the form's name.
TEST(FormModal, SeamSeesTheModalFormAndCanEndIt) {
  ui::testing::Recorder rec;
  rec.onModal([](ui::Form& f) { f.Hide(); });
  EventForm f;
  f.Show(ui::vbModal);  // would block without the hook
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].text, "frmEvents");
}

// Each path must report its own reason to QueryUnload. The close-box path goes through the Qt
// window's close(). The second Load on an already loaded form must not run Form_Load again, and
// Unload must be the last event.
TEST(FormLife, LoadRunsOnceAndUnloadAsksWithItsReason) {
  struct Case {
    int reason;
    bool viaCloseBox;
  };
  for (Case c : {Case{ui::vbFormCode, false}, Case{ui::vbFormControlMenu, true}, Case{ui::vbAppWindows, false},
                 Case{ui::vbAppTaskManager, false}}) {
    EventForm f;
    f.Show();
    f.Load();
    if (c.viaCloseBox)
      f.window()->close();
    else
      EXPECT_TRUE(f.Unload(c.reason));
    EXPECT_EQ(f.queryReason, c.reason);
    EXPECT_FALSE(f.loaded());
    EXPECT_FALSE(f.get_Visible());
    EXPECT_EQ(count(f.events, "Load"), 1);
    EXPECT_EQ(f.events.back(), "Unload");
  }
}

// A QueryUnload refusal stops before Form_Unload runs, so no Unload is logged. A Form_Unload
// refusal makes Unload() return false. After a real unload, Load runs Form_Load again, making two.
TEST(FormLife, CancelledUnloadKeepsTheFormShown) {
  EventForm f;
  f.Show();
  f.cancelQuery = true;
  f.window()->close();
  EXPECT_TRUE(f.loaded());
  EXPECT_TRUE(f.get_Visible());
  EXPECT_EQ(count(f.events, "Unload"), 0);
  f.cancelQuery = false;
  f.cancelUnload = true;
  EXPECT_FALSE(f.Unload());
  EXPECT_TRUE(f.get_Visible());
  f.cancelUnload = false;
  EXPECT_TRUE(f.Unload());
  // Loaded again: Form_Load runs again.
  f.Load();
  EXPECT_EQ(count(f.events, "Load"), 2);
}

// Activation comes from the window system, hence processEvents; the checks use at least one
// because more events may arrive.
TEST(FormLife, ActivateOnShowDeactivateWhenAnotherFormActivates) {
  EventForm a, b;
  a.Show();
  QApplication::processEvents();
  EXPECT_GE(count(a.events, "Activate"), 1);
  b.Show();
  QApplication::processEvents();
  EXPECT_GE(count(b.events, "Activate"), 1);
  EXPECT_GE(count(a.events, "Deactivate"), 1);
}

// At 15 twips per pixel, a left of 300 twips places the frame at x 20 and a height of 1500 twips
// gives 100 pixels. The widths read back as set, not as the rounded pixel size times 15. After the
// widget is resized to 80 pixels, the width reads 80 × 15 = 1200.
TEST(FormGeometry, TwipsReadBackAsSetAndConvertAtTheWidget) {
  EventForm f;
  f.Load();
  f.Move(300, 450, 1000, 1500);
  EXPECT_EQ(f.get_Width(), 1000);  // 66.7 pixels, not 1005
  EXPECT_EQ(f.get_Height(), 1500);
  EXPECT_EQ(f.get_Left(), 300);
  EXPECT_EQ(f.window()->frameGeometry().width(), 67);
  EXPECT_EQ(f.window()->frameGeometry().height(), 100);
  EXPECT_EQ(f.window()->frameGeometry().x(), 20);
  // A size changed at the widget reads in pixels times 15.
  f.window()->resize(80, 100);
  EXPECT_EQ(f.get_Width(), 1200);
  EXPECT_THROW(f.put_Width(-1), com::Error);
}

// A place the window system did not give as asked (the offscreen screen keeps the client area
// on it) reads back as set; a move after that reads what the frame shows.
TEST(FormGeometry, APlaceBeyondTheScreenReadsBackAsSetUntilTheWindowMoves) {
  EventForm f;
  f.Load();
  // -30 and -45 twips are -2 and -3 pixels. After the move to 40,50 pixels the values read 40 × 15
  // = 600 and 50 × 15 = 750.
  f.Move(-30, -45, 3000, 2000);
  f.Show();
  QApplication::processEvents();
  EXPECT_EQ(f.get_Left(), -30);
  EXPECT_EQ(f.get_Top(), -45);
  f.window()->move(40, 50);
  QApplication::processEvents();
  EXPECT_EQ(f.get_Left(), 600);
  EXPECT_EQ(f.get_Top(), 750);
}

// Shown with an owner (given, or for a modal show the active window) the window is a dialog of
// the owner's window and keeps no place of its own: the window manager places it over its owner.
TEST(FormPlacement, OwnedWindowsAreDialogsOfTheirOwnerWithoutAPlaceOfTheirOwn) {
  // The owner is made active before each case so the unowned modal show has an active window to
  // take as owner. Modal cases read the transient parent and window type in the hook, while the
  // form is still shown; modeless cases read them after Show. WA_Moved staying false means no
  // place was forced on the window.
  EventForm owner;
  owner.Show();
  owner.window()->activateWindow();
  QApplication::processEvents();
  struct Case {
    const char* what;
    int modal;
    bool giveOwner;
    bool owned;
  } cases[] = {{"modal with its owner", ui::vbModal, true, true},
               {"modal, the active window owns it", ui::vbModal, false, true},
               {"modeless with its owner", ui::vbModeless, true, true},
               {"modeless alone", ui::vbModeless, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QApplication::setActiveWindow(owner.window());
    EventForm f;
    f.put_Width(3000);
    f.put_Height(2000);
    QWindow* parent = nullptr;
    Qt::WindowType type = Qt::Widget;
    ui::testing::Recorder rec;
    rec.onModal([&](ui::Form& form) {
      parent = form.window()->windowHandle()->transientParent();
      type = form.window()->windowType();
      form.Hide();
    });
    if (c.giveOwner)
      f.Show(c.modal, owner);
    else
      f.Show(c.modal);
    if (c.modal == ui::vbModeless) {
      parent = f.window()->windowHandle()->transientParent();
      type = f.window()->windowType();
    }
    EXPECT_EQ(parent, c.owned ? owner.window()->windowHandle() : nullptr);
    EXPECT_EQ(type, c.owned ? Qt::Dialog : Qt::Window);
    EXPECT_FALSE(f.window()->testAttribute(Qt::WA_Moved));
    EXPECT_EQ(f.get_Width(), 3000);
  }
}

// Setting the same width again logs nothing. With minWidth 1000, put_Width(600) logs Resize, and
// the handler's reset to 1000 logs a third.
TEST(FormGeometry, ResizeIsReportedAtOnceOncePerChangeAndOnlyWhenLoaded) {
  EventForm f;
  f.put_Width(3000);  // not loaded: no event
  EXPECT_EQ(count(f.events, "Resize"), 0);
  f.Load();
  f.put_Width(2000);  // hidden but loaded: reported at once
  EXPECT_EQ(count(f.events, "Resize"), 1);
  f.put_Width(2000);
  EXPECT_EQ(count(f.events, "Resize"), 1);
  f.minWidth = 1000;
  f.put_Width(600);  // Resize sets it back to the minimum, which is reported again
  EXPECT_EQ(f.get_Width(), 1000);
  EXPECT_EQ(count(f.events, "Resize"), 3);
}

// A visible menu adds a menu bar, which takes height from ScaleHeight only. Once no menu is
// visible the bar goes and the full 3000 twips come back.
TEST(FormGeometry, ScaleHeightIsTheClientAreaBelowTheMenuBar) {
  EventForm f;
  f.Load();
  f.Move(0, 0, 3000, 3000);
  EXPECT_EQ(f.get_ScaleWidth(), 3000);
  EXPECT_EQ(f.get_ScaleHeight(), 3000);
  ui::Menu mnu(f, "&File");
  const double withMenu = f.get_ScaleHeight();
  EXPECT_LT(withMenu, 3000);
  EXPECT_GT(withMenu, 0);
  mnu.put_Visible(false);  // no visible menu: no menu bar
  EXPECT_EQ(f.get_ScaleHeight(), 3000);
}

// While minimized, put_Width throws 384; back in the normal state, the same call succeeds.
TEST(FormGeometry, MinimizedFormCannotBeSized) {
  EventForm f;
  f.Load();
  f.put_WindowState(ui::vbMinimized);
  EXPECT_EQ(f.get_WindowState(), ui::vbMinimized);
  try {
    f.put_Width(2000);
    FAIL();
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 384);
  }
  f.put_WindowState(ui::vbNormal);
  EXPECT_NO_THROW(f.put_Width(2000));
}

// WhatsThisButton shows up both as WS_EX_CONTEXTHELP in the extended style and as the Qt help
// hint. SetWindowLong returns the previous value. On a shown form, writing the style alone leaves
// the Qt flags as they were until SetWindowPos applies it, and the window must stay visible. A
// handle of no form reads 0.
TEST(FormStyle, ContextHelpButtonIsTheExtendedStyleBit) {
  EventForm f;
  f.put_WhatsThisButton(true);
  const ui::HWND h = f.get_hWnd();
  std::int32_t ex = ui::GetWindowLong(h, ui::GWL_EXSTYLE);
  EXPECT_TRUE(ex & ui::WS_EX_CONTEXTHELP);
  EXPECT_TRUE(f.window()->windowFlags() & Qt::WindowContextHelpButtonHint);
  // Cleared as the system does it: read, clear the bit, write back.
  EXPECT_EQ(ui::SetWindowLong(h, ui::GWL_EXSTYLE, ex & ~ui::WS_EX_CONTEXTHELP), ex);
  EXPECT_FALSE(f.get_WhatsThisButton());
  EXPECT_FALSE(f.window()->windowFlags() & Qt::WindowContextHelpButtonHint);
  // Shown: the frame changes when SetWindowPos says so, and the window stays shown.
  f.Show();
  ui::SetWindowLong(h, ui::GWL_EXSTYLE, ex);
  EXPECT_FALSE(f.window()->windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(ui::SetWindowPos(h, 0, 0, 0, 0, 0, 0x27));
  EXPECT_TRUE(f.window()->windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(f.get_Visible());
  // Not a window of this process: reads fail with 0.
  EXPECT_EQ(ui::GetWindowLong(12345, ui::GWL_EXSTYLE), 0);
}

// A fixed single border pins the minimum size to the maximum. put_Width still works, and the new
// limit is 1500 / 15 = 100 pixels.
TEST(FormStyle, BorderStyleAndButtonsMapToTheFrame) {
  EventForm f;
  f.Load();
  f.Move(0, 0, 3000, 3000);
  f.put_BorderStyle(ui::vbFixedSingle);
  f.put_MinButton(false);
  f.put_MaxButton(false);
  auto flags = f.window()->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(f.window()->minimumSize(), f.window()->maximumSize());
  f.put_Width(1500);  // code still sizes a fixed window
  EXPECT_EQ(f.get_Width(), 1500);
  EXPECT_EQ(f.window()->maximumWidth(), 100);
}

// Destroying the form while runHandler is active leaves the QMainWindow alive; only delivering the
// DeferredDelete events removes it, as the QPointer shows.
TEST(FormLife, DestroyingAFormInsideItsOwnHandlerIsSafe) {
  auto f = std::make_unique<EventForm>();
  f->Show();
  QPointer<QMainWindow> w = f->window();
  ui::runHandler([&] { f.reset(); });  // as if from one of its handlers: the window goes later
  EXPECT_FALSE(w.isNull());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

// A hidden form saves at its own size: 3000 × 1500 twips gives a 200 × 100 image. A null window
// makes the save return false.
TEST(Screenshot, HiddenFormSavesAsPng) {
  EventForm f;
  f.Load();
  f.Move(0, 0, 3000, 1500);
  ui::Label lbl(f.client(), "Hello");
  const std::string path = std::string(std::getenv("LONPLUG_HOME")) + "/shot.png";
  ASSERT_TRUE(ui::SavePicturePng(f.window(), path));
  QImage img(QString::fromStdString(path));
  EXPECT_EQ(img.width(), 200);
  EXPECT_EQ(img.height(), 100);
  EXPECT_FALSE(ui::SavePicturePng(nullptr, path));
}

}  // namespace

namespace {

// LoadedForms lists only loaded forms, in load order, so neverLoaded is absent and its reason
// stays -1. Every loaded form is asked with vbAppWindows; the refusing form stays loaded while the
// other unloads, and the call returns false.
TEST(FormLife, EndedFromOutsideEveryLoadedFormHearsTheReason) {
  EventForm first, second, neverLoaded;
  first.Load();
  second.Show();
  second.cancelQuery = true;
  EXPECT_EQ(ui::LoadedForms(), (std::vector<ui::Form*>{&first, &second}));
  EXPECT_FALSE(ui::UnloadAllForms(ui::vbAppWindows));  // the second refused
  EXPECT_EQ(second.queryReason, ui::vbAppWindows);
  EXPECT_EQ(first.queryReason, ui::vbAppWindows);
  EXPECT_FALSE(first.loaded());
  EXPECT_TRUE(second.loaded());
  EXPECT_EQ(neverLoaded.queryReason, -1);

  // SIGTERM is the outside close: the forms unload with vbAppTaskManager, the program lives on
  // to do so.
  second.cancelQuery = false;
  // The SIGTERM unload is finished from the event loop, so the loop runs up to 50 rounds of 20 ms,
  // stopping as soon as the form is unloaded.
  ui::InstallEndHandlers();
  ::raise(SIGTERM);
  for (int i = 0; i < 50 && second.loaded(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(second.loaded());
  EXPECT_EQ(second.queryReason, ui::vbAppTaskManager);
  EXPECT_TRUE(ui::LoadedForms().empty());
}

}  // namespace

// Move(300, 450, 1500, 1200) before the first show must give a frame of 20,30,100,80 pixels once
// shown, whatever the border or modality. In the modal case the frame is read in the hook. The
// width and height in twips are checked only for modeless shows, after Show has returned.
TEST(FormGeometry, OuterSizeSetBeforeTheFirstShowHoldsOnceShown) {
  struct Case {
    const char* what;
    int borderStyle;
    int modal;
  };
  const Case cases[] = {{"sizable, modeless", ui::vbSizable, ui::vbModeless},
                        {"fixed, modeless", ui::vbFixedSingle, ui::vbModeless},
                        {"sizable, modal", ui::vbSizable, ui::vbModal}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventForm f;
    f.put_BorderStyle(c.borderStyle);
    f.Move(300, 450, 1500, 1200);
    QRect shown;
    ui::testing::Recorder rec;
    rec.onModal([&](ui::Form& form) {
      shown = form.window()->frameGeometry();
      form.Hide();
    });
    f.Show(c.modal);
    if (c.modal == ui::vbModeless) shown = f.window()->frameGeometry();
    EXPECT_EQ(shown, QRect(20, 30, 100, 80));
    EXPECT_LT(f.window()->geometry().width(), 100);  // the frame is outside the client area
    if (c.modal == ui::vbModeless) {
      EXPECT_EQ(f.get_Width(), 1500);
      EXPECT_EQ(f.get_Height(), 1200);
    }
  }
}

/*
 * Builds the SSTab control on a plain widget: a QTabBar strip across the top, one child page per
 * tab stretched over the whole area, and a tab frame painted below the strip. SSTab keeps the tab
 * count, the current tab and the captions itself and pushes them into the bar. syncing_ marks the
 * bar changes it makes, so only a user's click on the bar comes back through select, which raises
 * Click. layout places the strip and shows the current page; it runs after each change and each
 * resize.
 */
#include "ui/sstab.h"

#include <functional>

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "internal.h"
#include "ui/guard.h"

namespace ui {

namespace {
// The control's window: the strip on top, the tab pages over the whole area, the panel frame
// below the strip.
class TabWidget : public QWidget {
public:
  explicit TabWidget(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {
    bar->setExpanding(false);
    bar->setDrawBase(false);
  }
  QTabBar* bar;
  int stripPixels = 24;
  std::function<void()> onResize;

protected:
  void resizeEvent(QResizeEvent*) override {
    if (onResize) onResize();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionTabWidgetFrame o;
    o.initFrom(this);
    // The frame starts on the strip's last pixel row (row 23 for the default 24-pixel strip), so
    // the raised strip overlaps its top line.
    o.rect = rect().adjusted(0, stripPixels - 1, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, this);
  }
};
TabWidget* tabWidget(QWidget* w) { return static_cast<TabWidget*>(w); }

// VB's "&x" access key is Qt's as well; "&&" too.
}  // namespace

SSTab::SSTab(QWidget* container, int tabs) : ControlBase(new TabWidget(container), ControlKind::SSTab) {
  TabWidget* w = tabWidget(widget_);
  // Every resize of the window lays out the strip and the pages again.
  w->onResize = [this] { layout(); };
  QObject::connect(w->bar, &QTabBar::currentChanged, lifetime(), guarded([this](int index) {
                     // Changes the code makes to the bar are muted by syncing_, so only a user's
                     // pick reaches select. Index -1 comes when the bar holds no tabs.
                     if (!syncing_ && index >= 0) select(index);
                   }));
  put_Tabs(tabs);
  put_TabHeight(tabHeight_);
}

// The window may outlive the control for a deferred delete: its resizes reach nothing then.
SSTab::~SSTab() {
  if (widget_) tabWidget(widget_)->onResize = nullptr;
}

QTabBar* SSTab::tabBar() const { return widget_ ? tabWidget(widget_)->bar : nullptr; }

void SSTab::checkTab(int tab, std::int32_t error) const {
  if (tab < 0 || tab >= tabs_) com::Raise(error, error == errInvalidPropertyArrayIndex ? "Invalid property array index" : "Invalid property value");
}

void SSTab::put_Tabs(int tabs) {
  // Tabs takes 1 to 32767, and the check runs even with no window.
  if (tabs < 1 || tabs > 32767) com::Raise(errInvalidPropertyValue, "Invalid property value");
  if (!widget_) return;
  QTabBar* bar = tabBar();
  syncing_ = true;
  // Pages and captions only grow. A count lowered and raised again finds its old pages and
  // captions: Tabs 3, then 1, then 3 keeps the captions of tabs 1 and 2. A new tab 2 is captioned
  // "Tab 2".
  while (static_cast<int>(pages_.size()) < tabs) {
    const int i = static_cast<int>(pages_.size());
    auto* page = new QWidget(widget_);
    page->setObjectName(QString("tab%1").arg(i));
    page->hide();
    pages_.push_back(page);
    captions_.push_back("Tab " + std::to_string(i));
  }
  while (bar->count() < tabs) bar->addTab(qs(captions_[static_cast<std::size_t>(bar->count())]));
  while (bar->count() > tabs) bar->removeTab(bar->count() - 1);
  syncing_ = false;
  tabs_ = tabs;
  layout();
  // If the current tab is gone, the last tab becomes current and Click fires: tab 4, after Tabs
  // drops to 3, gives tab 2. Otherwise the bar's index is put back to tab_ without raising Click.
  if (tab_ >= tabs_) {
    select(tabs_ - 1);
  } else {
    syncing_ = true;
    bar->setCurrentIndex(tab_);
    syncing_ = false;
    layout();
  }
}

void SSTab::put_Tab(int tab) {
  checkTab(tab, errInvalidPropertyValue);
  select(tab);
}

void SSTab::select(int tab) {
  // Choosing the current tab again changes nothing and raises no Click.
  if (tab == tab_) return;
  const int previous = tab_;
  tab_ = tab;
  if (widget_) {
    syncing_ = true;
    tabBar()->setCurrentIndex(tab);
    syncing_ = false;
    layout();
  }
  // Click gets the tab that was current before the change, as a 16-bit value.
  Click.raise(static_cast<std::int16_t>(previous));
}

std::string SSTab::get_TabCaption(int tab) const {
  checkTab(tab, errInvalidPropertyArrayIndex);
  return captions_[static_cast<std::size_t>(tab)];
}

void SSTab::put_TabCaption(int tab, std::string_view caption) {
  checkTab(tab, errInvalidPropertyArrayIndex);
  captions_[static_cast<std::size_t>(tab)] = std::string(caption);
  if (widget_) tabBar()->setTabText(tab, qs(caption));
}

void SSTab::put_TabHeight(double twips) {
  if (twips < 0) com::Raise(errInvalidPropertyValue, "Invalid property value");
  tabHeight_ = twips;
  // The strip height is kept both in twips and as whole pixels, for layout and for painting the
  // frame.
  if (widget_) tabWidget(widget_)->stripPixels = pixelsFromTwips(twips);
  layout();
}

QWidget* SSTab::container(int tab) const {
  // The check is against the pages made, not tabs_, so the page of a tab dropped by a lower Tabs
  // is still returned.
  if (tab < 0 || tab >= static_cast<int>(pages_.size())) com::Raise(errInvalidPropertyArrayIndex, "Invalid property array index");
  return pages_[static_cast<std::size_t>(tab)];
}

void SSTab::layout() {
  if (!widget_) return;
  TabWidget* w = tabWidget(widget_);
  w->bar->setGeometry(0, 0, w->width(), w->stripPixels);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setGeometry(w->rect());
    // Only the current page is visible, and only while its tab is within the count. Every page
    // covers the whole window beneath the strip, which is raised over them.
    pages_[i]->setVisible(static_cast<int>(i) == tab_ && static_cast<int>(i) < tabs_);
  }
  w->bar->raise();
  w->update();
}

}  // namespace ui

#include "pictures.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "DisplayQX.h"
#include "QX740Ctl.h"
#include "frmCopySched.h"
#include "frmSecurity.h"
#include "qx740lib/ValueList.h"
#include "ui/controllist.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "when_ready.h"

namespace osw {

namespace {
// The controller's list of schedule days, as the status display's schedule rows use it.
constexpr std::int32_t kDayList = 1311;

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Calls `hidden` when the widget is hidden.
class OnHide : public QObject {
public:
  OnHide(QWidget* widget, std::function<void()> hidden) : QObject(widget), hidden_(std::move(hidden)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) hidden_();
    return false;
  }

private:
  std::function<void()> hidden_;
};

// Shows the form and turns the event loop until it is ready; answers false when it went first.
// The program ended from outside unloads the form, which hides its window: that ends the wait
// too, as does an end that came before it.
bool showUntilReady(ui::Form& form) {
  form.Show();
  QPointer<QWidget> window = form.window();
  if (!window || !window->isVisible() || ui::EndSignal()) return false;
  QEventLoop loop;
  bool ready = false;
  new WhenReady(window, [&] {
    ready = true;
    loop.quit();
  });
  QPointer<QObject> hidden = new OnHide(window, [&loop] { loop.quit(); });
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (!ready) loop.exec();
  delete hidden.data();
  return ready;
}

com::Ptr<qx740lib::DeviceCache> statusDisplayModel() {
  for (ui::Form* form : ui::LoadedForms())
    for (const auto& e : form->controlList().entries())
      if (e.hosted)
        if (auto display = com::query<LNS_CEA_QX740r03_CTL::DisplayQX>(e.hosted->get_Object()))
          if (display->m_oCache) return display->m_oCache;
  return nullptr;
}
}  // namespace

std::string fileNamePart(const std::string& text) {
  // Short enough that a picture's whole name, made of two parts, stays far below the system's
  // limit on a file name.
  constexpr std::size_t kMaxLength = 64;
  std::string out;
  for (char c : text) {
    if (out.size() == kMaxLength) break;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
      out += c;
    else if (c == ' ' && !out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "window" : out;
}

bool savePicture(QWidget* window, const std::string& folder, const std::string& name) {
  std::string why;
  const std::string file = (std::filesystem::path(folder) / (name + ".png")).string();
  if (ui::SavePicturePng(window, file, &why)) return true;
  std::fprintf(stderr, "open-service-window: cannot save the picture %s: %s\n", file.c_str(), why.c_str());
  return false;
}

int pictureStatusTabs(QWidget* shown, const std::string& folder, const std::string& device) {
  // Each settling turns the event loop, where the program may be ended from outside: its
  // windows are gone then, and nothing more is pictured.
  QPointer<QWidget> window = shown;
  QPointer<QTabBar> tabs;
  for (auto* bar : window->findChildren<QTabBar*>())
    if (bar->isVisible() && bar->count() > (tabs ? tabs->count() : 0)) tabs = bar;
  if (!tabs) return 0;
  const int current = tabs->currentIndex();
  int pictured = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    settle();
    if (!window || !tabs || ui::EndSignal()) return pictured;
    const std::string caption = tabs->tabText(i).remove('&').toStdString();
    if (savePicture(window, folder,
                    fileNamePart(device) + "-status-" + std::to_string(i + 1) + "-" + fileNamePart(caption)))
      ++pictured;
  }
  tabs->setCurrentIndex(current);
  settle();
  return pictured;
}

bool showControllerDialogs() {
  using namespace LNS_CEA_QX740r03_CTL;
  auto model = statusDisplayModel();
  if (!model) {
    std::fprintf(stderr, "open-service-window: no status display with a device model is shown\n");
    return false;
  }
  bool all = true;
  {
    auto security = com::make<frmSecurity>();
    security->InitSecurity(model);
    all = showUntilReady(*security) && all;
    security->Unload();
  }
  // Ended from outside while the first waited: its windows are gone, no more to show.
  if (ui::EndSignal()) return true;
  {
    auto copy = com::make<frmCopySched>();
    auto days = com::make<qx740lib::ValueList>(Resources());
    if (days->Load(kDayList)) copy->putref_DayList(days);
    all = showUntilReady(*copy) && all;
    copy->Unload();
  }
  if (!all && !ui::EndSignal())
    std::fprintf(stderr, "open-service-window: a controller dialog closed before it was up\n");
  return all;
}

}  // namespace osw

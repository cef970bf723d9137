#include "DialogSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <memory>

#include "MCommonCEAPI.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Esc anywhere in the form's window, also inside a hosted control that raises no KeyDown of its
// own, presses the button. It lives as a child of the window and goes with it.
class EscapeFilter : public QObject {
public:
  EscapeFilter(QWidget* window, ui::CommandButton& button) : QObject(window), window_(window), button_(&button) {
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !button_ || !window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !widget || widget->window() != window_)
      return false;
    if (!button_->get_Visible() || !button_->get_Enabled()) return false;
    button_->put_Value(true);
    return true;
  }

private:
  QPointer<QWidget> window_;
  ui::CommandButton* button_;
};

}  // namespace

void LocaliseDialog(ui::Form& form, ui::Label& title) {
  LoadControlResStrings(form.controlList());
  form.put_Caption(title.get_Caption());
}

std::vector<com::ScopedConnection> CancelOnEscape(ui::Form& form, ui::CommandButton& button) {
  std::vector<com::ScopedConnection> links;
  for (const ui::ControlEntry& entry : form.controlList().entries()) {
    if (!entry.control) continue;
    links.emplace_back(entry.control->KeyDown, [&button](std::int16_t& key, std::int16_t) {
      if (key != ui::vbKeyEscape || !button.get_Visible() || !button.get_Enabled()) return;
      key = 0;
      button.put_Value(true);
    });
  }
  if (QWidget* window = form.window()) {
    // The filter lives as long as these connections: the handler that holds it goes with them
    // (or the window takes it first).
    struct Owner {
      QPointer<EscapeFilter> filter;
      ~Owner() { delete filter.data(); }
    };
    auto owner = std::make_shared<Owner>();
    owner->filter = new EscapeFilter(window, button);
    links.emplace_back(button.KeyDown, [owner](std::int16_t&, std::int16_t) {});
  }
  return links;
}

}  // namespace LNS_CEA_QX740r03_CTL

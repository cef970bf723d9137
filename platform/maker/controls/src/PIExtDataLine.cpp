/*
 * Edits one text value held in a shared value object. The entry shows the value's label, text and
 * units; typing raises Change but reaches the value only when the entry loses focus. The value's
 * Changed signal redraws the entry, and HasDecimals and MaxLength reshape the input filter. That
 * filter exists only once the widget is built, so each setter applies it again.
 */
#include "maker/controls/PIExtDataLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include "internal.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/guard.h"

namespace maker {

PIExtDataLine::PIExtDataLine() {
  setDesignSize(2880, 315);
  // The connection is kept in valueLink_, so every later SetText on the value reaches showValue,
  // and so does a commit from this control's focus-out that changes the text.
  valueLink_ = com::ScopedConnection(value_->Changed, [this] { showValue(); });
}

PIExtDataLine::~PIExtDataLine() = default;

const com::DispatchTable<PIExtDataLine>& PIExtDataLine::dispatchTable() {
  return com::DispatchTable<PIExtDataLine>::once([](auto& t) {
    addQXCControlMembers(t);
    t.get("Caption", &PIExtDataLine::get_Caption);
    t.get("HasDecimals", &PIExtDataLine::get_HasDecimals);
    t.put("HasDecimals", &PIExtDataLine::put_HasDecimals);
    t.get("MaxLength", &PIExtDataLine::get_MaxLength);
    t.put("MaxLength", &PIExtDataLine::put_MaxLength);
  });
}

QWidget* PIExtDataLine::createWidget() {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(w);
  entry_ = new QLineEdit(w);
  units_ = new QLabel(w);
  row->addWidget(label_);
  row->addWidget(entry_, 1);
  row->addWidget(units_);
  w->setFocusProxy(entry_);
  // edited_ marks that the entry holds typing not yet committed, and the typing limit is applied
  // again after each edit.
  QObject::connect(entry_, &QLineEdit::textEdited, ui::guarded([this](const QString&) {
                     edited_ = true;
                     ui::applyTypingLimit(entry_, maxLength_);
                     Change.raise();
                   }));
  // What the user typed becomes the value when they leave the entry, however the focus goes;
  // leaving it untouched keeps the value as code set it.
  watchEvents(entry_, [this](QEvent& e) {
    if (e.type() != QEvent::FocusOut || !entry_ || !edited_) return;
    ui::runHandler([this] {
      edited_ = false;
      value_->commit(entry_->text().toStdString());
    });
  });
  applyFilter();
  showValue();
  return w;
}

void PIExtDataLine::showValue() {
  if (!entry_) return;
  label_->setText(QString::fromStdString(value_->get_Label()));
  label_->setVisible(!value_->get_Label().empty());
  units_->setText(QString::fromStdString(value_->get_Units()));
  // The value replaces whatever the user had typed; the text limit does not cut it.
  edited_ = false;
  const QString text = QString::fromStdString(value_->get_Text());
  // Only a differing text is written into the entry, so a value that already matches leaves the
  // entry as it is.
  if (entry_->text() != text) ui::setTextWhole(entry_, text, maxLength_);
}

void PIExtDataLine::put_HasDecimals(bool on) {
  decimals_ = on;
  applyFilter();
}

void PIExtDataLine::put_MaxLength(std::int32_t length) {
  // A negative length raises and keeps the old limit; zero is accepted and handed to the typing
  // limit as it is.
  if (length < 0) com::Raise(ui::errInvalidPropertyValue, "Invalid property value");
  maxLength_ = length;
  applyFilter();
}

void PIExtDataLine::applyFilter() {
  if (!entry_) return;
  // A sign and digits, and with decimals one decimal point.
  const QString pattern = decimals_ ? QStringLiteral(R"(-?\d*\.?\d*)") : QStringLiteral(R"(-?\d*)");
  // The validator is looked up among the entry's children, so repeated calls reuse one validator
  // instead of adding another each time.
  auto* filter = entry_->findChild<QRegularExpressionValidator*>();
  if (!filter) {
    filter = new QRegularExpressionValidator(entry_);
    entry_->setValidator(filter);
  }
  filter->setRegularExpression(QRegularExpression(pattern));
  ui::applyTypingLimit(entry_, maxLength_);
}

}  // namespace maker

/*
 * Lets the user choose a display unit for each quantity of a fixed table and keeps the choices in
 * the registry. MeasureUnits holds one chosen unit per quantity, in table order, and loads and
 * saves them. The QtyUnits editor builds one drop-down list per quantity and on Apply hands a new
 * MeasureUnits to its holder through QtyUnitsChanged. Positions in the table, in chosen_ and in
 * lists_ line up, so they must keep the same order.
 */
#include "maker/controls/QtyUnits.h"

#include <algorithm>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "registry/registry.h"
#include "ui/guard.h"

namespace maker {

namespace {
struct Quantity {
  std::string name;
  std::vector<std::string> units;
};

// The first unit of each quantity is its default.
const std::vector<Quantity>& table() {
  static const std::vector<Quantity> t{
      {"Temperature", {"\xC2\xB0" "F", "\xC2\xB0" "C"}},
      {"Pressure", {"in. W.C.", "Pa"}},
      {"Flow", {"cfm", "l/s"}},
  };
  return t;
}

std::size_t positionOf(std::string_view quantity) {
  const auto& t = table();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (com::LCase(t[i].name) == com::LCase(quantity)) return i;
  com::Raise(com::vbErrInvalidCall, "Unknown quantity '" + std::string(quantity) + "'");
}

bool knownUnit(std::size_t quantity, std::string_view unit) {
  const auto& units = table()[quantity].units;
  // Units must match exactly, case included.
  return std::find(units.begin(), units.end(), unit) != units.end();
}
}  // namespace

// ---- MeasureUnits ---------------------------------------------------------------------------

MeasureUnits::MeasureUnits() {
  // chosen_ starts with each quantity's first unit, so it has one entry for each table row.
  for (const auto& q : table()) chosen_.push_back(q.units.front());
}
MeasureUnits::~MeasureUnits() = default;

const com::DispatchTable<MeasureUnits>& MeasureUnits::dispatchTable() {
  return com::DispatchTable<MeasureUnits>::once([](auto& t) {
    t.get("Count", &MeasureUnits::get_Count);
    t.get("DisplayUnit", [](MeasureUnits& o, com::Args& a) { return com::Variant(o.get_DisplayUnit(com::argAt(a, 0).toString())); });
    t.put("DisplayUnit", [](MeasureUnits& o, com::Args& a) {
      o.put_DisplayUnit(com::argAt(a, 0).toString(), com::argAt(a, 1).toString());
      return com::Variant();
    });
  });
}

const std::vector<std::string>& MeasureUnits::Quantities() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& q : table()) n.push_back(q.name);
    return n;
  }();
  return names;
}

const std::vector<std::string>& MeasureUnits::UnitsOf(std::string_view quantity) {
  return table()[positionOf(quantity)].units;
}

// An unknown quantity raises in positionOf before chosen_ is indexed.
std::string MeasureUnits::get_DisplayUnit(std::string_view quantity) const { return chosen_[positionOf(quantity)]; }

void MeasureUnits::put_DisplayUnit(std::string_view quantity, std::string_view unit) {
  const std::size_t i = positionOf(quantity);
  if (!knownUnit(i, unit))
    com::Raise(com::vbErrInvalidCall, "Unknown unit '" + std::string(unit) + "' of " + table()[i].name);
  chosen_[i] = unit;
}

com::Ptr<MeasureUnits> MeasureUnits::Load() {
  auto units = com::make<MeasureUnits>();
  for (std::size_t i = 0; i < table().size(); ++i) {
    std::optional<std::string> saved;
    com::guard([&] { saved = reg::ReadString(kRegistryKey, table()[i].name); });
    // A missing value, a failed read or a unit that is not in the table leaves that quantity at
    // its default, without touching the others.
    if (saved && knownUnit(i, *saved)) units->chosen_[i] = *saved;
  }
  return units;
}

void MeasureUnits::Save() const {
  reg::BatchKey key;
  std::string sub;
  // All quantities are written in one batch under the parsed key; a key path that does not parse,
  // or a failed write, raises.
  if (!reg::ParseKeyPath(kRegistryKey, key.hive, sub)) com::Raise(com::vbErrInvalidCall, "Bad key");
  key.subKey = sub;
  for (std::size_t i = 0; i < table().size(); ++i) key.values.push_back(reg::TextValue(table()[i].name, chosen_[i]));
  if (reg::WriteBatch({key}) != reg::ERROR_SUCCESS)
    com::Raise(com::vbErrInvalidCall, std::string("The display units cannot be kept in ") + kRegistryKey + ": " +
                                          reg::LastErrorText());
}

// ---- QtyUnits -------------------------------------------------------------------------------

QtyUnits::QtyUnits() : units_(MeasureUnits::Load()) { setDesignSize(4800, 2400); }
QtyUnits::~QtyUnits() = default;

const com::DispatchTable<QtyUnits>& QtyUnits::dispatchTable() {
  return com::DispatchTable<QtyUnits>::once([](auto& t) {
    t.get("ShowButtons", &QtyUnits::get_ShowButtons, kDispShowButtons);
    t.put("ShowButtons", &QtyUnits::put_ShowButtons, kDispShowButtons);
    t.method("Apply", &QtyUnits::Apply, kDispApply);
  });
}

QWidget* QtyUnits::createWidget() {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  auto* form = new QFormLayout;
  lists_.clear();
  for (const auto& name : MeasureUnits::Quantities()) {
    auto* list = new QComboBox(w);
    for (const auto& unit : MeasureUnits::UnitsOf(name)) list->addItem(QString::fromStdString(unit));
    // The held unit is in the list, because the constructor, Load and put_DisplayUnit take only
    // units from the table.
    list->setCurrentText(QString::fromStdString(units_->get_DisplayUnit(name)));
    form->addRow(QString::fromStdString(name + ":"), list);
    lists_.emplace_back(list);
  }
  column->addLayout(form);
  buttons_ = new QWidget(w);
  auto* row = new QHBoxLayout(buttons_);
  row->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), buttons_);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttons_);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, ui::guarded([this](bool) { Apply(); }));
  QObject::connect(cancel, &QPushButton::clicked, ui::guarded([this](bool) { CloseRequested.raise(); }));
  column->addWidget(buttons_);
  column->addStretch(1);
  buttons_->setVisible(showButtons_);
  return w;
}

void QtyUnits::put_ShowButtons(bool on) {
  showButtons_ = on;
  if (buttons_) buttons_->setVisible(on);
}

QComboBox* QtyUnits::unitList(std::int32_t quantity) {
  ControlWidget();
  if (quantity < 0 || static_cast<std::size_t>(quantity) >= lists_.size())
    com::Raise(381, "Invalid property array index");
  return lists_[static_cast<std::size_t>(quantity)];
}

void QtyUnits::Apply() {
  // A new object each time: the holder may keep the one it was given.
  auto chosen = com::make<MeasureUnits>();
  const auto& names = MeasureUnits::Quantities();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A missing list, whether the widget was never built or was destroyed, keeps the unit
    // currently held.
    const QPointer<QComboBox>& list = i < lists_.size() ? lists_[i] : QPointer<QComboBox>();
    chosen->put_DisplayUnit(names[i], list ? list->currentText().toStdString() : units_->get_DisplayUnit(names[i]));
  }
  // Saving comes before units_ is replaced, so a failed save raises, leaves the held units as they
  // were and raises no QtyUnitsChanged.
  chosen->Save();
  units_ = chosen;
  com::Variant handed{chosen};
  QtyUnitsChanged.raise(handed);
  // The editor asks to close after applying, as Cancel does without applying.
  CloseRequested.raise();
}

}  // namespace maker

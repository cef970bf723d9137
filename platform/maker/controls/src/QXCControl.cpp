/*
 * Holds the helper objects that the controls expose to script: a data line's value text with its
 * units and label, the data line's limits, and help numbers for a control and its parts. Each of
 * the three helpers gets a dispatch table that maps script names to its accessors.
 */
#include "maker/controls/QXCControl.h"

namespace maker {

DataLineValue::~DataLineValue() = default;

const com::DispatchTable<DataLineValue>& DataLineValue::dispatchTable() {
  return com::DispatchTable<DataLineValue>::once([](auto& t) {
    t.get("Text", &DataLineValue::get_Text);
    t.method("SetText", [](DataLineValue& o, com::Args& a) {
      o.SetText(com::argAt(a, 0).toString(), com::argAt(a, 1).toString(), com::argAt(a, 2).toString());
      return com::Variant();
    });
  });
}

void DataLineValue::SetText(std::string_view value, std::string_view units, std::string_view label) {
  text_ = value;
  // Passing kKeepUnits or kKeepLabel leaves the stored units or label unchanged, while the text is
  // always replaced.
  if (units != kKeepUnits) units_ = units;
  if (label != kKeepLabel) label_ = label;
  // Changed is raised even when nothing differs, so every SetText notifies the listeners.
  Changed.raise();
}

void DataLineValue::commit(std::string_view text) {
  // An unchanged text returns early without Changed, so a focus-out that leaves the text equal
  // causes no redraw.
  if (text == text_) return;
  text_ = text;
  Changed.raise();
}

DataLineLimits::~DataLineLimits() = default;

const com::DispatchTable<DataLineLimits>& DataLineLimits::dispatchTable() {
  return com::DispatchTable<DataLineLimits>::once([](auto& t) {
    t.get("ValueFormat", &DataLineLimits::get_ValueFormat);
    t.put("ValueFormat", [](DataLineLimits& o, com::Args& a) {
      o.put_ValueFormat(com::argAt(a, a.size() - 1).toString());
      return com::Variant();
    });
    t.get("MinimumValue", &DataLineLimits::get_MinimumValue);
    t.put("MinimumValue", [](DataLineLimits& o, com::Args& a) {
      o.put_MinimumValue(com::argAt(a, a.size() - 1).toString());
      return com::Variant();
    });
    t.get("MaximumValue", &DataLineLimits::get_MaximumValue);
    t.put("MaximumValue", [](DataLineLimits& o, com::Args& a) {
      o.put_MaximumValue(com::argAt(a, a.size() - 1).toString());
      return com::Variant();
    });
  });
}

QXCHelpInfo::~QXCHelpInfo() = default;

const com::DispatchTable<QXCHelpInfo>& QXCHelpInfo::dispatchTable() {
  return com::DispatchTable<QXCHelpInfo>::once([](auto& t) {
    t.get("ContextID", &QXCHelpInfo::get_ContextID);
    t.put("ContextID", &QXCHelpInfo::put_ContextID);
    t.get("HelpID", &QXCHelpInfo::get_HelpID);
    t.put("HelpID", &QXCHelpInfo::put_HelpID);
    t.method("SetPartHelpIDs", [](QXCHelpInfo& o, com::Args& a) {
      o.SetPartHelpIDs(com::argAt(a, 0));
      return com::Variant();
    });
    t.get("HelpFile", &QXCHelpInfo::get_HelpFile);
    t.put("HelpFile", [](QXCHelpInfo& o, com::Args& a) {
      o.put_HelpFile(com::argAt(a, a.size() - 1).toString());
      return com::Variant();
    });
  });
}

void QXCHelpInfo::put_HelpID(std::int32_t id) {
  helpId_ = id;
  // A new help ID drops the part IDs, so every part falls back to it until SetPartHelpIDs is
  // called again.
  parts_.clear();
}

void QXCHelpInfo::SetPartHelpIDs(const com::Variant& ids) {
  std::vector<std::int32_t> parts;
  if (ids.isArray()) {
    // An array gives one ID per part, in order; a single number gives part 0 only; anything else
    // raises and keeps the old list.
    for (const com::Variant& v : ids.toArray().toVariants()) parts.push_back(v.toLong());
  } else if (ids.isNumeric()) {
    parts.push_back(ids.toLong());
  } else {
    com::Raise(com::vbErrTypeMismatch, "Help numbers must be numbers");
  }
  parts_ = std::move(parts);
}

std::int32_t QXCHelpInfo::PartHelpID(std::int32_t part) const {
  if (part < 0) com::Raise(381, "Invalid property array index");
  // Parts past the list use the control's help ID: with parts {5, 7}, part 1 gives 7 and part 2
  // gives helpId_.
  if (static_cast<std::size_t>(part) < parts_.size()) return parts_[static_cast<std::size_t>(part)];
  return helpId_;
}

QXCControl::~QXCControl() = default;
QXCControlBase::~QXCControlBase() = default;

}  // namespace maker

#pragma once
// The object model of the maker's value controls, reached through a hosted control's Object as
// QXCControl: the value (DataLineValue), its limits (DataLineLimits) and the help numbers
// (QXCHelpInfo). Every maker control of this library implements QXCControl; only the value
// editor has a value and limits.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "com/com.h"
#include "com/dispatch.h"
#include "ui/hosting.h"

namespace maker {

// Markers of DataLineValue::SetText.
inline constexpr std::string_view kKeepUnits = "NoDisplay";  // units: keep the units shown
inline constexpr std::string_view kKeepLabel = "UseCurrent";  // label: keep the label

// The value of an editor: the committed text, the units shown beside it and its label.
class DataLineValue : public com::Dispatchable<DataLineValue> {
public:
  ~DataLineValue() override;
  static const com::DispatchTable<DataLineValue>& dispatchTable();

  // The committed value: what code set last, or what the user typed when the entry last lost
  // the focus.
  std::string get_Text() const { return text_; }
  // value: the new text; units: the new units, or "NoDisplay" to keep those shown; label: the
  // new label, or "UseCurrent" to keep it.
  void SetText(std::string_view value, std::string_view units, std::string_view label);
  std::string get_Units() const { return units_; }
  std::string get_Label() const { return label_; }

  // For the editor: the user's entry is committed (raises Changed when the text differs).
  void commit(std::string_view text);
  // Raised whenever text, units or label change.
  com::Event<> Changed;

private:
  std::string text_, units_, label_;
};

// Limits of an editor, as texts ("0.0", "0", "100"); the editor keeps them for its caller.
class DataLineLimits : public com::Dispatchable<DataLineLimits> {
public:
  ~DataLineLimits() override;
  static const com::DispatchTable<DataLineLimits>& dispatchTable();

  std::string get_ValueFormat() const { return format_; }
  void put_ValueFormat(std::string_view v) { format_ = v; }
  std::string get_MinimumValue() const { return min_; }
  void put_MinimumValue(std::string_view v) { min_ = v; }
  std::string get_MaximumValue() const { return max_; }
  void put_MaximumValue(std::string_view v) { max_ = v; }

private:
  std::string format_ = "0";
  std::string min_ = "0";
  std::string max_ = "100";
};

// Help of a control: its context (the topic of a Help button), one help number for the whole
// control, or one per part (the parts of the control in their order).
class QXCHelpInfo : public com::Dispatchable<QXCHelpInfo> {
public:
  ~QXCHelpInfo() override;
  static const com::DispatchTable<QXCHelpInfo>& dispatchTable();

  std::int32_t get_ContextID() const { return context_; }
  void put_ContextID(std::int32_t id) { context_ = id; }
  // One number for every part; replaces the part numbers.
  std::int32_t get_HelpID() const { return helpId_; }
  void put_HelpID(std::int32_t id);
  // A Variant array of numbers (any bounds), or one number; anything else is error 13.
  void SetPartHelpIDs(const com::Variant& ids);
  // The number of part i (0 first): its own, else HelpID. Negative i is error 381.
  std::int32_t PartHelpID(std::int32_t part) const;
  const std::vector<std::int32_t>& PartHelpIDs() const { return parts_; }
  std::string get_HelpFile() const { return file_; }
  void put_HelpFile(std::string_view file) { file_ = file; }

private:
  std::int32_t context_ = 0;
  std::int32_t helpId_ = 0;
  std::vector<std::int32_t> parts_;
  std::string file_;
};

class QXCControl : public virtual com::Object {
public:
  ~QXCControl() override;
  virtual bool get_HasDataValue() = 0;
  // Nothing when the control has no value.
  virtual com::Ptr<DataLineValue> get_DataValue() = 0;
  virtual com::Ptr<DataLineLimits> get_Limits() = 0;
  virtual bool get_HasHelp() = 0;
  virtual com::Ptr<QXCHelpInfo> get_HelpInfo() = 0;
};

// A maker control: a hosted control with help and, by default, no value.
class QXCControlBase : public ui::Control, public QXCControl {
public:
  ~QXCControlBase() override;
  bool get_HasDataValue() override { return false; }
  com::Ptr<DataLineValue> get_DataValue() override { return nullptr; }
  com::Ptr<DataLineLimits> get_Limits() override { return nullptr; }
  bool get_HasHelp() override { return true; }
  com::Ptr<QXCHelpInfo> get_HelpInfo() override { return help_; }

private:
  com::Ptr<QXCHelpInfo> help_ = com::make<QXCHelpInfo>();
};

// Puts the QXCControl members into the late-binding table of a maker control, so that a form
// holding it by ProgID reaches them by name as it does through the interface.
template <class T>
void addQXCControlMembers(com::DispatchTable<T>& t) {
  static_assert(std::is_base_of_v<QXCControl, T>);
  t.get("HasDataValue", [](T& o, com::Args&) { return com::Variant(o.get_HasDataValue()); });
  t.get("DataValue", [](T& o, com::Args&) { return com::Variant(o.get_DataValue()); });
  t.get("Limits", [](T& o, com::Args&) { return com::Variant(o.get_Limits()); });
  t.get("HasHelp", [](T& o, com::Args&) { return com::Variant(o.get_HasHelp()); });
  t.get("HelpInfo", [](T& o, com::Args&) { return com::Variant(o.get_HelpInfo()); });
}

}  // namespace maker

#pragma once
// The maker's value editor: a label, an entry and the units behind it. The value object
// (QXCControl.DataValue) holds the committed text; what the user types is committed when the
// entry loses the focus, so a caller that moves the focus away first reads the new value. A
// focus loss without an edit leaves the value as it is.
#include <cstdint>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "maker/controls/QXCControl.h"

namespace maker {

class PIExtDataLine : public QXCControlBase, public com::Dispatchable<PIExtDataLine> {
public:
  static constexpr const char* kProgID = "QXCBaseUC.PIExtDataLine";
  static constexpr const char* kCLSID = "{B36B710A-22B5-47A0-90F5-8018BFF15E7F}";
  PIExtDataLine();
  ~PIExtDataLine() override;
  static const com::DispatchTable<PIExtDataLine>& dispatchTable();

  bool get_HasDataValue() override { return true; }
  com::Ptr<DataLineValue> get_DataValue() override { return value_; }
  com::Ptr<DataLineLimits> get_Limits() override { return limits_; }

  // The label, read late bound as the control's caption (it is set through SetText).
  std::string get_Caption() const { return value_->get_Label(); }
  // With decimals the entry takes a decimal point; without, whole numbers only.
  bool get_HasDecimals() const { return decimals_; }
  void put_HasDecimals(bool on);
  // Most characters the user can type; 0 for no limit, negative is error 380. A value set from
  // code is shown and kept whole, however long.
  std::int32_t get_MaxLength() const { return maxLength_; }
  void put_MaxLength(std::int32_t length);

  // Raised on every edit the user makes in the entry.
  ui::ControlEvent<> Change{this, "Change"};

  // The entry as it stands (also before it is committed), for tests and the gallery.
  QLineEdit* entry() const { return entry_; }

protected:
  QWidget* createWidget() override;

private:
  void showValue();
  void applyFilter();

  com::Ptr<DataLineValue> value_ = com::make<DataLineValue>();
  com::Ptr<DataLineLimits> limits_ = com::make<DataLineLimits>();
  com::ScopedConnection valueLink_;
  bool decimals_ = true;
  bool edited_ = false;  // the user typed since the value was last shown
  std::int32_t maxLength_ = 0;
  QPointer<QLabel> label_;
  QPointer<QLineEdit> entry_;
  QPointer<QLabel> units_;
};

}  // namespace maker

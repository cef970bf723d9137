#pragma once
// The quantity-and-units control ("MeasureCtl.QtyUnits") and its units object: the user picks
// the display unit of each quantity; applying keeps the choice in the registry stand-in and
// hands a units object to the holder. Its holder reaches it late bound, by DISPID:
//   0x68030000  property ShowButtons (Boolean): the control's own OK and Cancel buttons
//   0x6003000B  method Apply: keep the choice, raise QtyUnitsChanged, then CloseRequested
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include "com/com.h"
#include "ui/hosting.h"

namespace maker {

// The display units of every quantity (the units object of the measuring library).
class MeasureUnits : public com::Dispatchable<MeasureUnits> {
public:
  // HKEY_CURRENT_USER key of the choice: one text value per quantity, named after it.
  static constexpr const char* kRegistryKey = "HKCU\\SOFTWARE\\EIA709\\MeasureLib\\Display Units";

  MeasureUnits();  // every quantity in its first unit
  ~MeasureUnits() override;
  static const com::DispatchTable<MeasureUnits>& dispatchTable();

  // The quantities, in their order ("Temperature", "Pressure", "Flow").
  static const std::vector<std::string>& Quantities();
  // The units a quantity can be shown in; an unknown quantity is error 5.
  static const std::vector<std::string>& UnitsOf(std::string_view quantity);

  std::int32_t get_Count() const { return static_cast<std::int32_t>(Quantities().size()); }
  // Unknown quantities and units are error 5.
  std::string get_DisplayUnit(std::string_view quantity) const;
  void put_DisplayUnit(std::string_view quantity, std::string_view unit);

  // The choice kept in the registry; units that are missing or unknown stay the first.
  static com::Ptr<MeasureUnits> Load();
  // Error 5 naming the key when the registry cannot be written.
  void Save() const;

private:
  std::vector<std::string> chosen_;  // by quantity position
};

class QtyUnits : public ui::Control, public com::Dispatchable<QtyUnits> {
public:
  static constexpr const char* kProgID = "MeasureCtl.QtyUnits";
  static constexpr const char* kCLSID = "{0B4559D7-417D-48D8-B629-A085FCDC3D62}";
  static constexpr std::int32_t kDispShowButtons = 0x68030000;
  static constexpr std::int32_t kDispApply = 0x6003000B;

  QtyUnits();
  ~QtyUnits() override;
  static const com::DispatchTable<QtyUnits>& dispatchTable();

  bool get_ShowButtons() const { return showButtons_; }
  void put_ShowButtons(bool on);
  // Keeps the chosen units, hands them over, and asks the holder to close.
  void Apply();

  // The units object (by reference: the holder may put another in its place).
  ui::ControlEvent<com::Variant&> QtyUnitsChanged{this, "QtyUnitsChanged"};
  // The user is done with the control (after Apply, or its own Cancel button).
  ui::ControlEvent<> CloseRequested{this, "CloseRequested"};

  // The list of a quantity's units (error 381 outside 0 to Count - 1).
  QComboBox* unitList(std::int32_t quantity);

protected:
  QWidget* createWidget() override;

private:
  bool showButtons_ = true;
  com::Ptr<MeasureUnits> units_;
  std::vector<QPointer<QComboBox>> lists_;
  QPointer<QWidget> buttons_;
};

}  // namespace maker

#pragma once
// The override dialog as its holder (the status display) sees it.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/DeviceConnection.h"
#include "qx740lib/ValueList.h"
#include "ui/controls_common.h"

namespace LNS_CEA_QX740r03_CTL {

// What the holder tells the override dialog about the selected point (NewSelection's results).
struct OverridePoint {
  std::string sBinaryOnDescr, sBinaryOffDescr;
  std::int16_t iDisplayUnits = 0;  // engineering-units code, -1 none
  std::uint8_t bytPrecision = 0;   // decimals
  float sngMinValue = 0, sngMaxValue = 0;
  std::uint8_t bytPriority = 0;    // an output's control source code
  com::Variant vValue;
  std::string sValue;              // the value as the display shows it
  std::int16_t iSNVTtype = 0, iIdentifier = 0;
};

// The override dialog as the display holds it while it is open: it asks for the device
// connection, the selected point's status (a handler that raises is a data error) and reports
// each write; it takes fresh status on each refresh.
class OverrideDialog : public virtual com::Object {
public:
  ~OverrideDialog() override;
  com::Event<com::Ptr<qx740lib::DeviceConnection>&> GetConnection;
  com::Event<std::int32_t, OverridePoint&> NewSelection;
  com::Event<std::int32_t, std::int32_t> Updated;
  // The point list: one entry per point, its ItemData the point's selection word.
  virtual ui::ComboBox& SelectionBox() = 0;
  virtual void SelectedPoint(const com::Ptr<qx740lib::DeviceCache>& oCache, std::int32_t lSelection,
                             bool bFromCustom, bool bUnitOverride) = 0;
  virtual void StatusUpdate() = 0;
  virtual void putref_UnitCol(const com::Ptr<qx740lib::ValueList>& colUnits) = 0;
  // Shows the dialog modally; returns once it is closed.
  virtual void ShowModal() = 0;
};

}  // namespace LNS_CEA_QX740r03_CTL

/*
 * Builds a display description for each kind of point. Each item's get_PointDescription makes a
 * new description that holds either state words (active and inactive text) or units and precision,
 * and the item's kind or its flag decides which. A plain PointItem gives an empty description.
 * PointList::Item counts from 1 and gives null for any number outside 1..Count.
 */
#include "qx740lib/Points.h"

namespace qx740lib {

PointDescription::~PointDescription() = default;
PointItem::~PointItem() = default;
InputPoint::~InputPoint() = default;
AnalogOutputItem::~AnalogOutputItem() = default;
BinaryOutputItem::~BinaryOutputItem() = default;
ValueItem::~ValueItem() = default;
CalculationItem::~CalculationItem() = default;
Calibration::~Calibration() = default;
PointList::~PointList() = default;

com::Ptr<PointDescription> PointItem::get_PointDescription() const { return com::make<PointDescription>(); }

com::Ptr<PointDescription> InputPoint::get_PointDescription() const {
  auto d = com::make<PointDescription>();
  // Input type 7 takes state words, with the closed descriptor as the active text and the open one
  // as the inactive text; any other type takes units and decimal places.
  if (inputType == 7) {
    d->activeText = closedDescriptor;
    d->inactiveText = openDescriptor;
  } else {
    d->units = unitsCode;
    d->precision = decimalPlaces;
  }
  return d;
}

com::Ptr<PointDescription> AnalogOutputItem::get_PointDescription() const {
  auto d = com::make<PointDescription>();
  d->units = unitsCode;
  d->precision = decimalPlaces;
  return d;
}

com::Ptr<PointDescription> BinaryOutputItem::get_PointDescription() const {
  auto d = com::make<PointDescription>();
  d->activeText = closedDescriptor;
  d->inactiveText = openDescriptor;
  return d;
}

com::Ptr<PointDescription> ValueItem::get_PointDescription() const {
  auto d = com::make<PointDescription>();
  // An analog value takes units and precision; otherwise a nonzero value shows nonZeroDescriptor
  // and zero shows zeroDescriptor.
  if (analog) {
    d->units = unitsCode;
    d->precision = decimalPlaces;
  } else {
    d->activeText = nonZeroDescriptor;
    d->inactiveText = zeroDescriptor;
  }
  return d;
}

com::Ptr<PointItem> PointList::Item(std::int32_t n) const {
  // Numbers start at 1, so n = 1 reads items_[0]; out of range gives null rather than raising.
  if (n < 1 || n > get_Count()) return nullptr;
  return items_[static_cast<std::size_t>(n - 1)];
}

}  // namespace qx740lib

#pragma once
// Optional interface of a workspace control that takes engineering-unit settings.
#include "com/com.h"

class IWorkspaceEngUnits : public virtual com::Object {
public:
  ~IWorkspaceEngUnits() override;
  virtual bool get_SupportsEngUnits() = 0;
  // Takes the quantity-and-units object; the control may leave another one in its place.
  virtual bool ApplyEngUnits(com::Variant& vQtyUnits) = 0;
};

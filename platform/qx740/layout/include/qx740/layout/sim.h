#pragma once
// What the controller does when a tool writes one of its request variables: the simulated
// device of the Object Server stand-in calls react after each write.
//
//   nviAOPRequest, nviBOPRequest    override (source 2, "Operator Display / Service Tool") or
//                                   release (source 0) outputs in nvoAOStatus / nvoBOStatus
//   nviVarRequest                   a local variable's value (nciAV / nciBV "value")
//   nviOccManCmd (any object)       nvoOccManCmd, nvoEffectOccup (the schedule's state when the
//                                   command is 255) and nvoBypassTime (nciBypassTime in bypass)
//   nviTimeSet                      nvoTimeSet
//   nviCalcDataClear                the calculation's totals in nvoCalcStatus
#include <string_view>

#include "qx740/layout/codec.h"

namespace qx740::layout {

// The simulated device's variables, by name and LonMark object.
class DeviceBytes {
public:
  virtual ~DeviceBytes();
  // False when the device has no such variable.
  virtual bool get(std::string_view name, int lm, Bytes& value) = 0;
  virtual void set(std::string_view name, int lm, const Bytes& value) = 0;
};

// Applies the effect of a write of `name` on object `lm`; other variables are left alone.
void react(DeviceBytes& device, std::string_view name, int lm);

}  // namespace qx740::layout

#pragma once
// Small helpers every report section writer uses.
#include <cstdint>

#include "QX740Ctl.h"
#include "com/com.h"

namespace LNS_CEA_QX740r03_CTL::report_sections {

// A resource number as the row routines take a label or status argument.
inline com::Variant V(std::int32_t id) { return com::Variant(static_cast<std::int16_t>(id)); }
// No second status argument.
inline const com::Variant kNone = V(-1);

// A value list loaded for one section run.
inline com::Ptr<qx740lib::ValueList> loaded(std::int32_t id) {
  auto list = NewValueList();
  list->Load(id);
  return list;
}

}  // namespace LNS_CEA_QX740r03_CTL::report_sections

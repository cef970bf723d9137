#pragma once
// The look-ups of the module that includes this header (its own resource table): link lp_res.
#include "qx740lib/Resources.h"
#include "res/res.h"

namespace qx740lib {

LP_RES_MODULE_LOCAL inline ResourceLookups ThisModuleResources() {
  return ResourceLookups{[](int id, std::string_view type) { return res::LoadResData(id, type); },
                         [](int id) { return res::LoadResString(id); }};
}

}  // namespace qx740lib

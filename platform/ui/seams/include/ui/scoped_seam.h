#pragma once
// The seams of the window layer take the automation core's one helper (see com/scoped_seam.h).
#include "com/scoped_seam.h"

namespace ui {
using com::ScopedSeam;
}  // namespace ui

#pragma once
// The maker's support objects of this module: made on first use, kept for the process.
#include <string>

#include "maker/MessageHelper.h"
#include "maker/PluginHelper.h"

namespace LNS_CEA_QX740r03_PI {

maker::MessageHelper& moduleMessageHelper();
maker::PluginHelper& modulePluginHelper();
// The product name of the module's version information: the title of its message boxes.
std::string moduleProductName();

}  // namespace LNS_CEA_QX740r03_PI

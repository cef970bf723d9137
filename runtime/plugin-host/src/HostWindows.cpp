/*
 * Gives the three host interfaces their out-of-line virtual destructors.
 */
#include "lnsplughost/HostWindows.h"

namespace LnsPlugHost {

IHostTimer::~IHostTimer() = default;
IFeatureWindow::~IFeatureWindow() = default;
IOrbiqWindow::~IOrbiqWindow() = default;

}  // namespace LnsPlugHost

#pragma once
// How the plug-in server makes its host windows: the process-wide factory, whose defaults are
// the real windows.
#include <functional>

#include "com/com.h"
#include "lnsplughost/HostWindows.h"

namespace LnsPlugHost {

// How the server makes its windows and lets pending window messages run. Process-wide; a member
// left empty means the real one (FFeatureDisplay, FOrbiqDisplay, ui::DoEvents), which is also
// what is in force until a test installs doubles.
struct HostWindowFactory {
  std::function<com::Ptr<IFeatureWindow>()> newFeatureWindow;
  std::function<com::Ptr<IOrbiqWindow>()> newOrbiqWindow;
  std::function<void()> doEvents;
};

// Installs the factory (empty members: the real ones); answers the previous one. Hold it with
// com::ScopedSeam.
HostWindowFactory setHostWindowFactory(HostWindowFactory factory);
const HostWindowFactory& hostWindowFactory();
// The shared default instance of the modeless window: a never-shown window that owns the exit
// and start timers. Made on first use; dropped with setHostWindowFactory and when the
// application object ends (its window must not outlive it).
com::Ptr<IOrbiqWindow> defaultOrbiqInstance();

}  // namespace LnsPlugHost

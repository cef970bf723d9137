#include "lnsplughost/HostWindows.h"

namespace LnsPlugHost {

IHostTimer::~IHostTimer() = default;
IFeatureWindow::~IFeatureWindow() = default;
IOrbiqWindow::~IOrbiqWindow() = default;

namespace {
HostWindowFactory& factoryStore() {
  static HostWindowFactory factory;
  return factory;
}
com::Ptr<IOrbiqWindow>& defaultInstanceStore() {
  static com::Ptr<IOrbiqWindow> instance;
  return instance;
}
}  // namespace

void setHostWindowFactory(HostWindowFactory factory) {
  factoryStore() = std::move(factory);
  defaultInstanceStore().reset();
}

const HostWindowFactory& hostWindowFactory() { return factoryStore(); }

com::Ptr<IOrbiqWindow> defaultOrbiqInstance() {
  auto& instance = defaultInstanceStore();
  if (!instance) {
    const auto& f = hostWindowFactory();
    if (!f.newOrbiqWindow) com::Raise(com::vbErrCantCreate, "No host window is available");
    instance = f.newOrbiqWindow();
  }
  return instance;
}

}  // namespace LnsPlugHost

/*
 * Keeps one process-wide factory that creates the two host windows and pumps events, plus one
 * lazily created default Orbiq window. Any factory function left empty is filled with a default
 * that builds the real window once a widget application exists. Replacing the factory drops the
 * default window, so the next request builds one with the new factory.
 */
#include "lnsplughost/HostWindowFactory.h"

#include <utility>

#include "lnsplughost/FFeatureDisplay.h"
#include "lnsplughost/FOrbiqDisplay.h"
#include "ui/application.h"

namespace LnsPlugHost {

namespace {
// Windows need the application object of the widgets.
void requireWindowSystem() {
  if (!ui::HasWidgetApplication())
    com::Raise(com::vbErrCantCreate, "No window system is available for the host window");
}

HostWindowFactory withDefaults(HostWindowFactory f) {
  if (!f.newFeatureWindow)
    f.newFeatureWindow = [] {
      requireWindowSystem();
      return com::Ptr<IFeatureWindow>(com::make<FFeatureDisplay>());
    };
  if (!f.newOrbiqWindow)
    f.newOrbiqWindow = [] {
      requireWindowSystem();
      return com::Ptr<IOrbiqWindow>(com::make<FOrbiqDisplay>());
    };
  if (!f.doEvents) f.doEvents = [] { ui::DoEvents(); };
  return f;
}

HostWindowFactory& factoryStore() {
  static HostWindowFactory factory = withDefaults({});
  return factory;
}
com::Ptr<IOrbiqWindow>& defaultInstanceStore() {
  static com::Ptr<IOrbiqWindow> instance;
  return instance;
}
void dropDefaultInstance() { defaultInstanceStore().reset(); }
}  // namespace

HostWindowFactory setHostWindowFactory(HostWindowFactory factory) {
  // The returned previous factory is always complete, because the store only ever holds factories
  // passed through withDefaults.
  HostWindowFactory previous = std::exchange(factoryStore(), withDefaults(std::move(factory)));
  dropDefaultInstance();
  return previous;
}

const HostWindowFactory& hostWindowFactory() { return factoryStore(); }

com::Ptr<IOrbiqWindow> defaultOrbiqInstance() {
  auto& instance = defaultInstanceStore();
  if (!instance) {
    // Each creation registers the drop at application end again.
    instance = hostWindowFactory().newOrbiqWindow();
    // Its window must go while the application object still exists.
    ui::AtApplicationEnd(dropDefaultInstance);
  }
  return instance;
}

}  // namespace LnsPlugHost

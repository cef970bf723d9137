/*
 * Implements the test commands and the process-wide Scenario they report into. Execute records the
 * parent handle and lets a test rewrite the device Variant. Item takes a one-based index, and
 * resetScenario clears everything except the live object counts.
 */
#include "plugins.h"

namespace plughost_test {

void Command::Execute(std::int32_t& hWndParent, com::Variant& vntSourceItem) {
  scenario().executedWith.push_back(hWndParent);
  if (scenario().onExecute) scenario().onExecute(vntSourceItem);
}

com::Ptr<com::IEnumVARIANT> Commands::get_NewEnum() {
  std::vector<com::Variant> items;
  // Each call builds a new enumerator over a copy of the current list.
  for (auto& c : list) items.emplace_back(c);
  return com::make<com::VectorEnum>(std::move(items));
}

com::Ptr<I709PlugInCommand> Commands::Item(const com::Variant& vItem) {
  auto i = vItem.toLong();
  // One-based: with three commands 1 to 3 are valid, while 0 or 4 raises a subscript error.
  if (i < 1 || i > get_Count()) com::Raise(com::vbErrSubscript);
  return list[static_cast<std::size_t>(i - 1)];
}

Scenario& scenario() {
  static Scenario s;
  return s;
}

void resetScenario() {
  // The live counts survive the reset because objects from earlier tests may still exist and
  // decrement them when destroyed.
  int plugins = scenario().livePlugins, others = scenario().liveNonPlugins;
  scenario() = Scenario();
  scenario().livePlugins = plugins;
  scenario().liveNonPlugins = others;
}

}  // namespace plughost_test

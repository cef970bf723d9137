// The air-handler's device-specific fix-ups: self-documentation by position table and by name,
// and the "CPAsNV" markers of the LonMark objects' configuration properties.
#include <algorithm>

#include "KR220r2_Defs.h"
#include "com/dispatch.h"
#include "com/error.h"
#include "com/text.h"
#include "lns/lns.h"
#include "plugin_program/SelfDoc.h"

namespace KR220r2_Defs {

namespace {

using plugin_program::SelfDocKey;

void require(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  if (!deviceInterface) com::Raise(com::vbErrObjectNotSet, "The device's interface is not set");
}

std::int32_t countOf(const com::Ptr<com::Object>& collection) {
  return com::getProperty(collection, "Count").toLong();
}

com::Ptr<com::Object> itemOf(const com::Ptr<com::Object>& collection, std::int32_t position) {
  return com::getProperty(collection, "Item", {com::Variant(position)}).toObject();
}

}  // namespace

void FixSelfDocumentation(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  require(deviceInterface);
  const auto& positions = Profile().fixUpPositions;
  const auto map = plugin_program::SelfDocMap();
  com::Ptr<com::Object> variables = deviceInterface->get_NetworkVariables();
  const std::int32_t n = countOf(variables);
  for (std::int32_t p = 1; p <= n; ++p) {
    com::Ptr<com::Object> nv = itemOf(variables, p);
    const std::string name = com::getProperty(nv, "Name").toString();
    auto fixed = std::find_if(positions.begin(), positions.end(), [&](const auto& f) { return f.position == p; });
    std::string selfDoc;
    if (fixed != positions.end()) {
      // The table speaks of the device layout it was made for: on a device whose list differs
      // at this position, the variable found there is not the one the string documents.
      selfDoc = fixed->selfDoc;
      if (!com::iequals(SelfDocKey(selfDoc), name))
        com::Raise(com::vbErrInvalidCall,
                   "Network variable " + name + " at position " + std::to_string(p) + " is not " + SelfDocKey(selfDoc));
    } else {
      selfDoc = map->Item(com::Variant(name)).toString();
    }
    com::putProperty(nv, "Description", com::Variant(selfDoc));
    if (countOf(com::getProperty(nv, "ConfigProperties").toObject()) > 0) plugin_program::AppendCPRefNVCol(nv);
  }
}

void FixCPDescriptions(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  require(deviceInterface);
  const auto map = plugin_program::CPAsNVMap();
  com::Ptr<com::Object> objects;
  std::int32_t objectCount = 0;
  com::guard([&] {
    objects = deviceInterface->get_LonMarkObjects();
    objectCount = countOf(objects);
  });
  for (std::int32_t j = 1; j <= objectCount; ++j) {
    // A failing read skips this object or property; nothing read for one reaches the next.
    com::guard([&] {
      auto properties = com::getProperty(itemOf(objects, j), "ConfigProperties").toObject();
      const std::int32_t n = countOf(properties);
      for (std::int32_t k = 1; k <= n; ++k) {
        com::guard([&] {
          auto property = itemOf(properties, k);
          const std::string name = com::getProperty(property, "Name").toString();
          auto marker = map->TryItem(com::Variant(name));
          if (!marker) marker = map->TryItem(com::Variant(name + ":" + std::to_string(j - 1)));
          if (marker) com::putProperty(property, "Description", com::Variant(marker->toString()));
        });
      }
    });
  }
}

}  // namespace KR220r2_Defs

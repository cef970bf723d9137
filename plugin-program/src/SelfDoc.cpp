/*
 * Sets the Description of a device interface's network variables and configuration properties from
 * lookup maps, reading each collection through late-bound Count and 1-based Item. The Device*
 * entry points hand the interface to the active profile. In the generic routines, each variable is
 * looked up by its name and then by the key in its own self-documentation, and its properties go
 * into a shared collection keyed by name. Properties are marked only when their map has them.
 */
#include "plugin_program/SelfDoc.h"

#include "com/dispatch.h"
#include "com/error.h"
#include "lns/lns.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"

namespace plugin_program {

namespace {

// Both generic fixes call this first, so an unset interface raises object-not-set before any
// property is read.
void require(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  if (!deviceInterface) com::Raise(com::vbErrObjectNotSet, "The device's interface is not set");
}

// Late-bound read of Count; the loops below pass positions from 1 up to this count into itemOf.
std::int32_t countOf(const com::Ptr<com::Object>& collection) {
  return com::getProperty(collection, "Count").toLong();
}

com::Ptr<com::Object> itemOf(const com::Ptr<com::Object>& collection, std::int32_t position) {
  return com::getProperty(collection, "Item", {com::Variant(position)}).toObject();
}

std::string textOf(const com::Ptr<com::Object>& object, std::string_view member) {
  return com::getProperty(object, member).toString();
}

void describe(const com::Ptr<com::Object>& object, const std::string& text) {
  com::putProperty(object, "Description", com::Variant(text));
}

// The map's item for a key, or nothing: a miss is no error for the callers that skip it.
std::optional<std::string> lookUp(const com::Ptr<com::Collection>& map, const std::string& key) {
  if (!map) return std::nullopt;
  auto item = map->TryItem(com::Variant(key));
  if (!item) return std::nullopt;
  return item->toString();
}

}  // namespace

// Takes the text between the first and second semicolons: for "x;key;rest", first is 1 and second
// is 5, so substr(2, 3) gives "key". Without a second semicolon the rest is taken ("x;key" gives
// "key"), and without any semicolon the whole text is returned.
std::string SelfDocKey(const std::string& selfDoc) {
  const auto first = selfDoc.find(';');
  if (first == std::string::npos) return selfDoc;
  const auto second = selfDoc.find(';', first + 1);
  return selfDoc.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

void WriteNodeSelfDocumentation(com::Ptr<com::Object>& appDevice, const std::string& text) {
  com::cast<lns::AppDevice>(appDevice)->put_SelfDocumentation(text);
}

void DeviceFixSelfDocumentation(com::Ptr<lns::DeviceInterface>& deviceInterface) {
  Profile().FixSelfDocumentation(deviceInterface);
}

void DeviceFixCPDescriptions(com::Ptr<lns::DeviceInterface>& deviceInterface) {
  Profile().FixCPDescriptions(deviceInterface);
}

void AppendCPRefNVCol(com::Ptr<com::Object>& networkVariable) {
  // Does nothing unless the profile enables it; the shared collection is created on first use and
  // then keyed by each property's name.
  if (!Profile().appendCPRefNVColEnabled) return;
  if (!cCPsRefNVsCol) CreateCPsRefNVsCol();
  auto properties = com::getProperty(networkVariable, "ConfigProperties").toObject();
  const std::int32_t n = countOf(properties);
  for (std::int32_t i = 1; i <= n; ++i) {
    auto property = itemOf(properties, i);
    // A name already present keeps its first property.
    com::guard([&] {
      cCPsRefNVsCol->Add(com::Variant(property), com::Variant(com::cast<lns::ConfigProperty>(property)->get_Name()));
    });
  }
}

void FixSelfDocumentationGeneric(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  require(deviceInterface);
  com::Ptr<com::Object> variables;
  std::int32_t n = 0;
  // A failing read leaves n at 0, so no variable is touched.
  com::guard([&] {
    variables = deviceInterface->get_NetworkVariables();
    n = countOf(variables);
  });
  const auto map = SelfDocMap();
  for (std::int32_t p = 1; p <= n; ++p) {
    com::Ptr<com::Object> nv;
    // The map's Item raises for a name it lacks, and the guard turns that into a second try with
    // the self-documentation key.
    const bool byName = !com::guard([&] {
      nv = itemOf(variables, p);
      describe(nv, map->Item(com::Variant(textOf(nv, "Name"))).toString());
    });
    if (!byName) {
      // The name the device gives the variable in its own self-documentation.
      const bool byOwnText = !com::guard([&] {
        const std::string key = SelfDocKey(textOf(nv, "SelfDocumentation"));
        describe(nv, map->Item(com::Variant(key)).toString());
      });
      // Neither key was found: raising 20051 ends the whole fix here and leaves the later
      // variables undescribed.
      if (!byOwnText) com::Raise(20051);
    }
    // Properties are gathered only when the variable has some, and a failure there is passed over.
    com::guard([&] {
      if (countOf(com::getProperty(nv, "ConfigProperties").toObject()) > 0) AppendCPRefNVCol(nv);
    });
  }
}

void FixCPDescriptionsGeneric(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  require(deviceInterface);
  const auto map = CPAsNVMap();
  // Each property on its own: a failing read skips it, and nothing of it reaches the next one.
  auto mark = [&](const com::Ptr<com::Object>& properties, std::int32_t k, std::string_view keyMember) {
    com::guard([&] {
      auto property = itemOf(properties, k);
      if (auto marker = lookUp(map, textOf(property, keyMember))) describe(property, *marker);
    });
  };
  // Device-level properties are matched by Name, and those of each LonMark object by
  // FuncProfileProgrammaticName.
  com::guard([&] {
    com::Ptr<com::Object> properties = deviceInterface->get_ConfigProperties();
    const std::int32_t n = countOf(properties);
    for (std::int32_t k = 1; k <= n; ++k) mark(properties, k, "Name");
  });
  com::Ptr<com::Object> objects;
  std::int32_t objectCount = 0;
  // A failing read leaves objectCount at 0, so no object's properties are marked.
  com::guard([&] {
    objects = deviceInterface->get_LonMarkObjects();
    objectCount = countOf(objects);
  });
  for (std::int32_t j = 1; j <= objectCount; ++j) {
    // Each object gets its own guard: one whose properties cannot be read is skipped, and the next
    // is still marked.
    com::guard([&] {
      auto properties = com::getProperty(itemOf(objects, j), "ConfigProperties").toObject();
      const std::int32_t n = countOf(properties);
      for (std::int32_t k = 1; k <= n; ++k) mark(properties, k, "FuncProfileProgrammaticName");
    });
  }
}

}  // namespace plugin_program

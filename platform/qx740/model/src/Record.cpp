#include "Record.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "qx740lib/DeviceConnection.h"

namespace qx740lib {

namespace L = qx740::layout;

Record Record::Of(const com::Ptr<qx740::DaxNetworkVariable>& nv, int lm) {
  Record r;
  if (!nv) return r;
  r.layout = L::find(nv->get_Name(), lm);
  if (!r.layout) com::Raise(com::vbErrInvalidCall, "No layout for " + nv->get_Name());
  r.bytes = nv->Bytes();
  r.nv = nv;
  return r;
}

Record Record::Read(DeviceConnection& conn, const std::string& name, int lm, bool fetch) {
  auto dax = conn.get_DaxNode();
  if (!dax) com::Raise(com::vbErrObjectNotSet, "No device is active");
  auto object = dax->LonMarkObject(static_cast<std::int16_t>(lm));
  auto nv = object ? object->NetworkVariable(name) : nullptr;
  if (!nv) return Record{};
  if (fetch) nv->Read();
  return Of(nv, lm);
}

namespace {
// A field path resolved once per layout of the table: a refresh decodes thousands of fields by
// the same few hundred paths. The table's layouts live as long as the process.
L::Slot slotOf(const L::Variable& layout, const std::string& path) {
  static std::mutex lock;
  static std::unordered_map<const L::Variable*, std::unordered_map<std::string, L::Slot>> resolved;
  std::lock_guard<std::mutex> hold(lock);
  auto& paths = resolved[&layout];
  auto it = paths.find(path);
  if (it == paths.end()) {
    auto slot = L::resolve(layout, path);
    if (!slot.field) com::Raise(com::vbErrInvalidCall, "No field " + path + " in " + layout.name);
    it = paths.emplace(path, slot).first;
  }
  return it->second;
}

// The same for a field named by its parts: found by the parts' addresses, checked by their text.
L::Slot slotOf(const L::Variable& layout, const At& at) {
  struct Key {
    const L::Variable* layout;
    const char* name;
    int index;
    const char* sub;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<const void*>()(k.layout);
      for (std::size_t v : {std::hash<const void*>()(k.name), std::hash<int>()(k.index), std::hash<const void*>()(k.sub)})
        h = h * 31 + v;
      return h;
    }
  };
  struct Entry {
    std::string name, sub;
    L::Slot slot;
  };
  static std::mutex lock;
  static std::unordered_map<Key, Entry, Hash> resolved;
  const Key key{&layout, at.name, at.index, at.sub};
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = resolved.find(key);
    if (it != resolved.end() && it->second.name == at.name && it->second.sub == (at.sub ? at.sub : ""))
      return it->second.slot;
  }
  // Resolved here, not through the cache by path: the status display's thousands of fields
  // would otherwise be kept twice.
  const std::string path = Path(at.name, at.index, at.sub);
  const L::Slot slot = L::resolve(layout, path);
  if (!slot.field) com::Raise(com::vbErrInvalidCall, "No field " + path + " in " + layout.name);
  std::lock_guard<std::mutex> hold(lock);
  resolved.insert_or_assign(key, Entry{at.name, at.sub ? at.sub : "", slot});
  return slot;
}
}  // namespace

double Record::Num(const std::string& path) const { return L::readValue(bytes, slotOf(*layout, path)); }
double Record::Num(const At& field) const { return L::readValue(bytes, slotOf(*layout, field)); }
std::string Record::Text(const At& field) const { return L::readText(bytes, slotOf(*layout, field)); }

std::string Record::Text(const std::string& path) const { return L::readText(bytes, slotOf(*layout, path)); }

std::string Path(const char* name, int index, const char* sub) {
  std::string p = std::string(name) + "[" + std::to_string(index) + "]";
  if (sub) p += std::string(".") + sub;
  return p;
}

std::string BlockName(const char* stem, int width, int first, int last) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%0*d_%0*d", stem, width, first, width, last);
  return buf;
}

}  // namespace qx740lib

#include "Record.h"

#include <cstdio>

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

double Record::Num(const std::string& path) const {
  auto slot = L::resolve(*layout, path);
  if (!slot.field) com::Raise(com::vbErrInvalidCall, "No field " + path + " in " + layout->name);
  return L::readValue(bytes, slot);
}

std::string Record::Text(const std::string& path) const {
  auto slot = L::resolve(*layout, path);
  if (!slot.field) com::Raise(com::vbErrInvalidCall, "No field " + path + " in " + layout->name);
  return L::readText(bytes, slot);
}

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

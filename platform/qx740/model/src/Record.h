#pragma once
// One network variable's bytes with its layout, read through the Dax node, and the field
// decoding the model uses everywhere.
#include <string>

#include "qx740/Dax.h"
#include "qx740/layout/codec.h"
#include "qx740/layout/table.h"

namespace qx740lib {

class DeviceConnection;

// A field by name, element and sub-field ("name[index].sub"), as the model's decoding names it
// again and again; resolved once per layout.
struct At {
  const char* name;
  int index;
  const char* sub = nullptr;
};

struct Record {
  const qx740::layout::Variable* layout = nullptr;
  qx740::layout::Bytes bytes;
  com::Ptr<qx740::DaxNetworkVariable> nv;

  explicit operator bool() const { return layout != nullptr; }

  // The variable on object lm, fetched from the device (fetch) or as last held; an empty record
  // when the device has no such variable. Errors of the device pass.
  static Record Read(DeviceConnection& conn, const std::string& name, int lm, bool fetch = true);
  static Record Of(const com::Ptr<qx740::DaxNetworkVariable>& nv, int lm);

  double Num(const std::string& path) const;
  std::string Text(const std::string& path) const;
  double Num(const At& field) const;
  std::string Text(const At& field) const;
};

// "name[i].sub", or "name[i]" without a sub-field.
std::string Path(const char* name, int index, const char* sub = nullptr);
// Block variable names: "nciBV005_008".
std::string BlockName(const char* stem, int width, int first, int last);

}  // namespace qx740lib

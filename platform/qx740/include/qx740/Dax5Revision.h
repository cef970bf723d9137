#pragma once
// Revision descriptions of the network-variable library: which configuration network variables
// a controller revision has, in the order its configuration is saved and loaded.
//
// A revision is made by a builder that the process-wide factory hands out:
//
//   auto builder = qx740::Dax5GlobalFactory()->NewBuilder();
//   builder->Setup(1, 2, names);     // names: an array of Variants holding texts
//   auto revision = builder->Revision();
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"

namespace qx740 {

// One finished revision description. Immutable.
class Dax5Revision : public com::Object {
public:
  Dax5Revision(std::int32_t family, std::int32_t layout, std::vector<std::string> nciNames);
  ~Dax5Revision() override;

  // The two numbers the builder was set up with: the controller family and the layout of its
  // configuration records. The stand-in keeps them; nothing here depends on their values.
  std::int32_t get_Family() const { return family_; }
  std::int32_t get_Layout() const { return layout_; }
  // The configuration network variables, in the builder's order.
  const std::vector<std::string>& NciNames() const { return names_; }
  std::int32_t get_NciCount() const { return static_cast<std::int32_t>(names_.size()); }
  // Position (0-based) of a name, compared without regard to letter case; -1 when absent.
  std::int32_t IndexOf(std::string_view name) const;

private:
  std::int32_t family_;
  std::int32_t layout_;
  std::vector<std::string> names_;
};

class Dax5RevisionBuilder : public com::Object {
public:
  ~Dax5RevisionBuilder() override;
  // family and layout must be numbers; nciNames an array whose elements are texts. The array
  // is read, not kept. Errors: 13 for values of the wrong kind, 5 for an empty or blank name
  // or a name given twice.
  void Setup(const com::Variant& family, const com::Variant& layout, com::Variant& nciNames);
  // A new revision of what Setup was given; error 5 before Setup.
  com::Ptr<Dax5Revision> Revision();

private:
  bool setUp_ = false;
  std::int32_t family_ = 0;
  std::int32_t layout_ = 0;
  std::vector<std::string> names_;
};

class Dax5RevisionFactory : public com::Object {
public:
  ~Dax5RevisionFactory() override;
  com::Ptr<Dax5RevisionBuilder> NewBuilder();
};

// The library's global factory: made on first use, kept for the life of the process.
com::Ptr<Dax5RevisionFactory> Dax5GlobalFactory();

}  // namespace qx740

/*
 * Holds a revision: a family number, a layout number and an ordered list of configuration variable
 * names. The builder checks loosely typed Variant arguments in Setup and then produces any number
 * of revisions from the accepted values. The factory only creates builders. Dax5GlobalFactory
 * hands every caller the same factory, creating it on first use.
 */
#include "qx740/Dax5Revision.h"

#include <mutex>

namespace qx740 {

Dax5Revision::Dax5Revision(std::int32_t family, std::int32_t layout, std::vector<std::string> nciNames)
    : family_(family), layout_(layout), names_(std::move(nciNames)) {}

Dax5Revision::~Dax5Revision() = default;

// Linear, case-insensitive scan that returns the first match's position, or -1. Setup rejects
// names that differ only in case, so a revision made by the builder has at most one match.
std::int32_t Dax5Revision::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (com::iequals(names_[i], name)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

Dax5RevisionBuilder::~Dax5RevisionBuilder() = default;

// Every check runs on locals and members change only at the end, so a raised error leaves earlier
// settings and setUp_ as they were. Example: {"nciA", "NCIA"} raises on the second item.
void Dax5RevisionBuilder::Setup(const com::Variant& family, const com::Variant& layout, com::Variant& nciNames) {
  if (!family.isNumeric() || !layout.isNumeric()) com::Raise(com::vbErrTypeMismatch);
  if (!nciNames.isArray()) com::Raise(com::vbErrTypeMismatch, "The configuration variable names must be an array");
  std::vector<std::string> names;
  for (const auto& item : nciNames.toArray().toVariants()) {
    if (!item.isString()) com::Raise(com::vbErrTypeMismatch, "A configuration variable name is not a text");
    std::string name = item.toString();
    // The trim is used only for the emptiness test; the stored name keeps its surrounding spaces.
    if (com::Trim(name).empty()) com::Raise(com::vbErrInvalidCall, "A configuration variable name is empty");
    for (const auto& seen : names) {
      if (com::iequals(seen, name)) com::Raise(com::vbErrInvalidCall, "Configuration variable " + name + " is named twice");
    }
    names.push_back(std::move(name));
  }
  family_ = family.toLong();
  layout_ = layout.toLong();
  names_ = std::move(names);
  setUp_ = true;
}

com::Ptr<Dax5Revision> Dax5RevisionBuilder::Revision() {
  if (!setUp_) com::Raise(com::vbErrInvalidCall, "The revision builder was not set up");
  // Each call makes a new revision from a copy of the current settings, so the builder can be
  // reused.
  return com::make<Dax5Revision>(family_, layout_, names_);
}

Dax5RevisionFactory::~Dax5RevisionFactory() = default;

com::Ptr<Dax5RevisionBuilder> Dax5RevisionFactory::NewBuilder() { return com::make<Dax5RevisionBuilder>(); }

com::Ptr<Dax5RevisionFactory> Dax5GlobalFactory() {
  // Function statics with a lock, so concurrent first callers still create only one factory.
  static std::mutex lock;
  static com::Ptr<Dax5RevisionFactory> factory;
  std::lock_guard<std::mutex> hold(lock);
  if (!factory) factory = com::make<Dax5RevisionFactory>();
  return factory;
}

}  // namespace qx740

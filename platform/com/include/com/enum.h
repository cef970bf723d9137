#pragma once
// Enumerators: what `_NewEnum` hands out and `For Each` walks.
#include <functional>
#include <vector>

#include "com/object.h"
#include "com/variant.h"

namespace com {

class IEnumVARIANT : public virtual Object {
public:
  ~IEnumVARIANT() override;
  // The next item, false at the end.
  virtual bool Next(Variant& item) = 0;
  virtual void Reset() = 0;
};

// An enumerator over a fixed list of items, taken when it was made.
class VectorEnum : public IEnumVARIANT {
public:
  explicit VectorEnum(std::vector<Variant> items) : items_(std::move(items)) {}
  bool Next(Variant& item) override;
  void Reset() override { pos_ = 0; }

private:
  std::vector<Variant> items_;
  std::size_t pos_ = 0;
};

// For Each item In e: calls f with each item in order.
void forEach(const Ptr<IEnumVARIANT>& e, const std::function<void(const Variant&)>& f);

}  // namespace com

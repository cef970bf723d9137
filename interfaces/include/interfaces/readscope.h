#pragma once
// A node that reads many values of its device as one: an addition of the port beside the
// framework's interfaces, asked for with com::query like any of them. A caller that reads a
// whole set of variables holds a scope for the set; a node without it reads value by value.
#include <memory>

#include "com/com.h"

class INodeReadScope : public virtual com::Object {
public:
  ~INodeReadScope() override;
  // Until the answer is let go, the node's reads see one state of the device and take the
  // store's locks once. Writes inside the scope are seen by the reads after them. Scopes nest.
  virtual std::shared_ptr<void> BeginRead() = 0;
};

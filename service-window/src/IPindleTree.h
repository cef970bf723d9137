#pragma once
// The device tree as the views and the tool mode see it. Members in slot order. Tree nodes are
// the tree control's nodes; a null node is Nothing.
#include <string>

#include "com/com.h"

namespace ui {
class Node;
class TreeView;
}  // namespace ui

namespace LNSPindleD5Proxy {

class IPindleTree : public virtual com::Object {
public:
  ~IPindleTree() override;
  virtual void Initialization(ui::TreeView* tre) = 0;
  virtual std::string GetNodeIcon(const std::string& sNodeKey) = 0;
  virtual ui::Node* PopulateTree() = 0;
  virtual void FindNode(const std::string& sCriteria) = 0;
  virtual void RemoveNode(const std::string& sNodeKey) = 0;
  virtual com::Variant ShowWorkspace(ui::Node* nodX) = 0;
  virtual ui::Node* get_CurrentNode() = 0;
};

}  // namespace LNSPindleD5Proxy

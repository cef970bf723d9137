// The class this library serves by CLSID and ProgID, and the factory of the node's collections.
#include <utility>

#include "CPelNetCP.h"
#include "CPelNetLM.h"
#include "CPelNetNV.h"
#include "Collections.h"
#include "com/classes.h"
#include "lnsnetlink/CPelNetNode.h"

namespace LnsNetLink {

// Out-of-line destructors for the interfaces declared in Collections.h.
INodeLMCol::~INodeLMCol() = default;
INodeCPCol::~INodeCPCol() = default;
INodeNVCol::~INodeNVCol() = default;

namespace {
// Makes the library's own collections; it also fills any members left empty in
// setCollectionFactory.
CollectionFactory ownFactory() {
  return CollectionFactory{[] { return com::Ptr<INodeLMCol>(com::make<CPelNetLMCol>()); },
                           [] { return com::Ptr<INodeCPCol>(com::make<CPelNetCPCol>()); },
                           [] { return com::Ptr<INodeNVCol>(com::make<CPelNetNVCol>()); }};
}
// Starts with the library's own factory, so collectionFactory works before any seam is installed.
CollectionFactory g_factory = ownFactory();
}  // namespace

const CollectionFactory& collectionFactory() { return g_factory; }

CollectionFactory setCollectionFactory(CollectionFactory factory) {
  auto own = ownFactory();
  // Empty members are filled from the library's own factory, so g_factory never holds an empty
  // function.
  if (!factory.lonMarkObjects) factory.lonMarkObjects = own.lonMarkObjects;
  if (!factory.configProperties) factory.configProperties = own.configProperties;
  if (!factory.networkVariables) factory.networkVariables = own.networkVariables;
  // Answers the previous factory so that it can be put back later.
  return std::exchange(g_factory, std::move(factory));
}

}  // namespace LnsNetLink

// Registers CPelNetNode under its CLSID and ProgID, with a creator that makes a new node on each
// call.
LONPLUG_COMPONENT(com::ClassInfo{LnsNetLink::CPelNetNode::kCLSID, LnsNetLink::CPelNetNode::kProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LnsNetLink::CPelNetNode>()); }})

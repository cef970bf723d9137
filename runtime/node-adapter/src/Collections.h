#pragma once
// What the node needs of its three collections, and the seam through which it makes them (tests
// put their own collections behind it).
#include <functional>

#include "com/com.h"
#include "interfaces/i709.h"
#include "lns/lns.h"

namespace LnsNetLink {

class INodeLMCol : public virtual I709LMObjects {
public:
  ~INodeLMCol() override;
  virtual void Init(const com::Ptr<lns::LonMarkObjects>& objects) = 0;
};

class INodeCPCol : public virtual I709ConfigurationProperties {
public:
  ~INodeCPCol() override;
  // `list` holds lns::ConfigProperty objects under their keys; `referenced` may be Nothing.
  virtual void Init(const com::Ptr<com::Collection>& list, const com::Ptr<com::Collection>& referenced) = 0;
  virtual bool Upload() = 0;
  virtual bool Download() = 0;
  // Some property holds a value that has not been written to the device yet.
  virtual bool HasPending() = 0;
  // The properties held as network variables, by network variable name (shared, not copied).
  virtual com::Ptr<com::Collection> CPAsNVMap() = 0;
};

class INodeNVCol : public virtual I709NetworkVariables {
public:
  ~INodeNVCol() override;
  virtual void Init(const com::Ptr<lns::NetworkVariables>& nvs, const com::Ptr<com::Collection>& cpAsNvMap) = 0;
};

struct CollectionFactory {
  std::function<com::Ptr<INodeLMCol>()> lonMarkObjects;
  std::function<com::Ptr<INodeCPCol>()> configProperties;
  std::function<com::Ptr<INodeNVCol>()> networkVariables;
};

// The factory in force. setCollectionFactory installs one (empty members: the library's own)
// and answers the previous one; hold it with com::ScopedSeam.
const CollectionFactory& collectionFactory();
CollectionFactory setCollectionFactory(CollectionFactory factory);

}  // namespace LnsNetLink

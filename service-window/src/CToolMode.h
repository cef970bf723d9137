#pragma once
// The tool-mode state machine that drives the device tree. It stands ready in the library;
// nothing in the service window creates it.
#include <cstdint>

#include "com/com.h"

namespace LNSPindleD5Proxy {

class IPindleTree;
class CTreeViewActive;
class CMenu_Toolbar;

class CToolMode : public virtual com::Object {
public:
  // Modes: -99 exit (final), -1 not yet set, 0 passive, 1 active, 2 server-connected.
  static constexpr std::int32_t kExit = -99;
  static constexpr std::int32_t kNotSet = -1;

  CToolMode();
  ~CToolMode() override;

  // oTree: an IPindleTree (another object: nothing happens) of class CTreeViewActive; oMenu: a
  // CMenu_Toolbar or Nothing. Mode 3 binds nothing.
  void InitToolMode(std::int32_t lMode, const com::Ptr<com::Object>& oTree, const com::Ptr<com::Object>& oMenu);
  void ChangeToolMode(std::int32_t lNewMode);
  void UpdateMenusFromNode();
  void SetServerConnected(bool bConnected);
  void RequestToolMode(std::int32_t lMode);
  void ReapplyToolMode();

  // Library-internal: the modes as they stand.
  std::int32_t currentMode() const { return m_lCurrentMode; }
  std::int32_t requestedMode() const { return m_lRequestedMode; }

private:
  void m_oMenu_UserChangedMode(std::int32_t NewMode);
  void ServerOnlyMode();
  IPindleTree& tree();
  CTreeViewActive& groupTree();

  std::int32_t m_lCurrentMode = kNotSet;
  std::int32_t m_lRequestedMode = kNotSet;
  com::Ptr<IPindleTree> m_oTree;
  com::Ptr<CTreeViewActive> m_oGroupTree;
  com::Ptr<CMenu_Toolbar> m_oMenu;
  com::ScopedConnection m_oMenuEvents;
};

}  // namespace LNSPindleD5Proxy

/*
 * Drives the tool mode of a bound tree. InitToolMode binds an IPindleTree, its CTreeViewActive and
 * an optional CMenu_Toolbar, whose UserChangedMode event leads back into ChangeToolMode, and then
 * applies the first mode. Each public mode request ends in ChangeToolMode, which keeps the current
 * and requested modes and passes the request to the group tree, repopulating only when the request
 * stands as given.
 */
#include "CToolMode.h"

#include "CMenu_Toolbar.h"
#include "CTreeViewActive.h"
#include "IPindleTree.h"
#include "ui/listview.h"

namespace LNSPindleD5Proxy {

CToolMode::CToolMode() = default;
CToolMode::~CToolMode() = default;

void CToolMode::InitToolMode(std::int32_t lMode, const com::Ptr<com::Object>& oTree, const com::Ptr<com::Object>& oMenu) {
  if (lMode == 3) {
    m_lCurrentMode = kNotSet;
    m_lRequestedMode = 3;
    ServerOnlyMode();
    return;
  }
  auto tree = com::query<IPindleTree>(oTree);
  if (!tree) return;
  m_oTree = tree;
  m_oGroupTree = com::cast<CTreeViewActive>(tree);
  auto menu = com::cast<CMenu_Toolbar>(oMenu);
  // The old connection is dropped first, so a previous menu no longer drives this object.
  m_oMenuEvents.reset();
  m_oMenu = menu;
  if (m_oMenu)
    m_oMenuEvents = com::ScopedConnection(m_oMenu->UserChangedMode, [this](std::int32_t& NewMode) { m_oMenu_UserChangedMode(NewMode); });
  m_lCurrentMode = kNotSet;
  m_lRequestedMode = lMode;
  ChangeToolMode(lMode);
}

void CToolMode::ChangeToolMode(std::int32_t lNewMode) {
  // A not-set request runs as passive 0 and then differs from lNewMode, so the mode is only set
  // and nothing is repopulated: from current 1, ChangeToolMode(-1) calls SetToolMode(0) twice and
  // leaves the current mode at 0.
  m_lRequestedMode = lNewMode == kNotSet ? 0 : lNewMode;
  // The exit request is stored as the requested mode, but the current mode and the tree are left
  // as they were.
  if (lNewMode == kExit) return;
  switch (m_lCurrentMode) {
    case kExit: return;
    case kNotSet:
    case 2:
      groupTree().SetToolMode(m_lRequestedMode);
      if (m_lRequestedMode != lNewMode)
        groupTree().SetToolMode(m_lRequestedMode);
      else
        tree().PopulateTree();
      break;
    case 0:
    case 1:
      groupTree().SetToolMode(m_lRequestedMode);
      if (m_lRequestedMode != lNewMode) {
        groupTree().SetToolMode(m_lRequestedMode);
      } else {
        tree().PopulateTree();
        // The population may have asked for another mode.
        if (m_lRequestedMode != lNewMode) ChangeToolMode(m_lRequestedMode);
      }
      break;
    default: break;
  }
  m_lCurrentMode = m_lRequestedMode;
}

void CToolMode::UpdateMenusFromNode() {
  ui::Node* node = tree().get_CurrentNode();
  if (!node) com::Raise(com::vbErrObjectNotSet);
  // The current node's text, read as a Boolean, is taken as whether the device communicates.
  const bool communicating = com::Variant(node->get_Text()).toBool();
  if (!m_oMenu) com::Raise(com::vbErrObjectNotSet);
  m_oMenu->UpdateMenuStates(communicating, false);
}

void CToolMode::SetServerConnected(bool bConnected) { ChangeToolMode(bConnected ? 2 : 0); }

void CToolMode::RequestToolMode(std::int32_t lMode) { ChangeToolMode(lMode); }

void CToolMode::ReapplyToolMode() { ChangeToolMode(m_lCurrentMode); }

void CToolMode::m_oMenu_UserChangedMode(std::int32_t NewMode) { ChangeToolMode(NewMode); }

void CToolMode::ServerOnlyMode() {}

// An unbound tool mode fails as a call on Nothing would.
IPindleTree& CToolMode::tree() {
  if (!m_oTree) com::Raise(com::vbErrObjectNotSet);
  return *m_oTree;
}

CTreeViewActive& CToolMode::groupTree() {
  if (!m_oGroupTree) com::Raise(com::vbErrObjectNotSet);
  return *m_oGroupTree;
}

}  // namespace LNSPindleD5Proxy

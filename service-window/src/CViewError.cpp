/*
 * The error view: when the main form is InOrbiq, it binds frame 3 of the main window and its error
 * label; otherwise both pointers stay null. Column widths, tree and node calls do nothing, and
 * visibility is the only state that reaches a control.
 */
#include "CViewError.h"

#include "FMainOrbiq.h"
#include "IPindleMainForm.h"
#include "MMain.h"
#include "ui/controls.h"

namespace LNSPindleD5Proxy {

CViewError::CViewError() {
  auto form = g_oMainForm;
  // Unlike the list views, a missing main form raises here at construction.
  if (!form) com::Raise(com::vbErrObjectNotSet);
  if (form->get_InOrbiq()) {
    auto window = g_frmMain;
    if (!window) com::Raise(com::vbErrObjectNotSet);
    m_fraView = &window->FraWorkspace(m_lFrameIndex);
    m_lblError = &window->lblViewError;
  }
}

CViewError::~CViewError() = default;

// The label keeps the window's own text for the same resource.
void CViewError::put_ViewMessage(const std::string& sNewValue) { m_sMessage = sNewValue; }

void CViewError::saveColWidthsToReg() {}

void CViewError::readColWidthsFromReg() {}

void CViewError::Initialization(const com::Ptr<IPindleTree>&) {}

void CViewError::ShowViewForNode(ui::Node*) {}

void CViewError::RefreshView() {}

bool CViewError::get_Visible() { return m_bVisible; }

void CViewError::put_Visible(bool bNewValue) {
  m_bVisible = bNewValue;
  ApplyVisibility();
}

void CViewError::ApplyVisibility() {
  if (!m_bVisible) m_nodCurrent = nullptr;
  // Showing or hiding an unbound error view raises vbErrObjectNotSet.
  if (!m_fraView) com::Raise(com::vbErrObjectNotSet);
  m_fraView->put_Visible(m_bVisible);
}

}  // namespace LNSPindleD5Proxy

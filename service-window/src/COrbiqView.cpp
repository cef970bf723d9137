/*
 * Backs the entry object. OpenPindleDisplay captions the global main window and shows it
 * modelessly, and DisplayLostServerError shows the lost-connection message. The plug-in server's
 * end notice is passed on as PluginLaunchEnded. Its upload and download requests go through
 * RelayPluginRequest with the node taken at launch.
 */
#include "COrbiqView.h"

#include "CToolMode.h"
#include "CTreeViewActive.h"
#include "FMainOrbiq.h"
#include "IPindleMainForm.h"
#include "MMain.h"
#include "lnsnetlink/CPelNetNode.h"
#include "lnsplughost/CPluginServer.h"
#include "ui/seams.h"
#include "ui/timer.h"

namespace LNSPindleD5Proxy {


COrbiqView::COrbiqView() = default;
COrbiqView::~COrbiqView() = default;

void COrbiqView::OpenPindleDisplay() {
  auto window = g_frmMain;
  auto form = g_oMainForm;
  // Both globals must be set; either one missing raises before the window is touched.
  if (!window || !form) com::Raise(com::vbErrObjectNotSet);
  window->put_Caption(get_SessionPlugInDescription());
  // Clearing OrbiqPIOnly lets the menu controller build feature menus and toggle Help.
  form->put_OrbiqPIOnly(false);
  window->Show(ui::vbModeless);
  window->Refresh();
}

void COrbiqView::DisplayLostServerError() {
  ui::MsgBox(
      "Pindle's connection to the XCU has been terminated. You must\r\n"
      "exit Pindle and verify Sentor Orbiq's connection to the site.\r\n"
      "Restart Pindle when the connection has been re-established.",
      ui::vbOKOnly + ui::vbCritical, "Pindle - XCU Connection Lost");
}

void COrbiqView::m_tmr_Timer() {
  if (!m_tmr) com::Raise(com::vbErrObjectNotSet);
  // One-shot: the timer is stopped, its handler disconnected and then the timer released, so it
  // cannot fire again.
  m_tmr->put_Enabled(false);
  m_tmrEvents.reset();
  m_tmr.reset();
}

// Answers False on every failure, also one after a successful attach.
bool COrbiqView::LaunchConfigFeature() {
  bool ok = false;
  auto failed = com::guard([&] {
    const std::string caption = "LNS-Config";
    auto form = g_oMainForm;
    if (!form) com::Raise(com::vbErrObjectNotSet);
    auto tree = form->get_ActiveTree();
    if (!tree) com::Raise(com::vbErrObjectNotSet);
    // The feature runs only after the device attached. The node is taken from the server either
    // way, and a False from RunOrbiqPI also leads to the message and PluginLaunchFailed.
    ok = tree->AttachCurrentDevice();
    if (!m_oPISvr) com::Raise(com::vbErrObjectNotSet);
    m_oNode = com::cast<LnsNetLink::CPelNetNode>(m_oPISvr->get_CurrentDevice());
    if (ok) {
      m_oPISvr->InitFeatureUI(caption, nullptr);
      ok = m_oPISvr->RunOrbiqPI();
    }
  });
  if (!failed && ok) return true;
  ui::MsgBox(
      "An error occurred while trying to launch the Configuration feature\r\n"
      "for this UCM. Verify that the files necessary to run this feature\r\n"
      "are properly installed and available and try again.",
      ui::vbOKOnly + ui::vbExclamation, "Pindle Configuration Error");
  PluginLaunchFailed.raise();
  return false;
}

void COrbiqView::NoOp(const std::string&, const std::string&) {}

void COrbiqView::m_oPISvr_OrbiqPIEnded() { PluginLaunchEnded.raise(); }

void COrbiqView::m_oPISvr_RequestUpload() { RelayPluginRequest(m_oNode, true); }

void COrbiqView::m_oPISvr_RequestDownload() { RelayPluginRequest(m_oNode, false); }

}  // namespace LNSPindleD5Proxy

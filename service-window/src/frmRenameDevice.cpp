/*
 * Collects a new physical device name, starting from the one given through put_DeviceName.
 * Form_Load refills the text box from that name and clears any earlier answer, and Form_Activate
 * selects the whole text. OK trims the entry and checks it against the device's byte storage and
 * the optional character limit. Accepted names are kept for get_DeviceName, which the caller reads
 * after the dialog hides.
 */
#include "frmRenameDevice.h"

#include "MCommon.h"
#include "MMain.h"
#include "com/text.h"
#include "lns/device.h"
#include "ui/seams.h"

namespace LNSPindleD5Proxy {

frmRenameDevice::frmRenameDevice()
    : ui::Form("frmRenameDevice"),
      lblLnsDeviceName(client(), "LNS Device Name:"),
      lblLnsDeviceNameTxt(client(), "LnsDeviceNameTxt"),
      Label1(client(), "Physical Device Name (nciLocation):"),
      txtDeviceName(client()),
      CmdOK(client(), "&OK"),
      CmdCancel(client(), "&Cancel") {
  // The designed size only: the first position is the system's.
  put_Width(5000);
  put_Height(2400);
  lblLnsDeviceName.Move(120, 160, 2000, 255);
  lblLnsDeviceNameTxt.Move(2160, 160, 2600, 255);
  Label1.Move(120, 560, 4600, 255);
  txtDeviceName.Move(120, 840, 4640, 315);
  CmdOK.Move(2280, 1380, 1215, 375);
  CmdCancel.Move(3540, 1380, 1215, 375);
  m_events.add(CmdOK.Click, [this] { CmdOK_Click(); });
  m_events.add(CmdCancel.Click, [this] { CmdCancel_Click(); });
  m_escape = ui::PressOnEscape(window(), CmdCancel);
  m_enter = ui::PressOnEnter(window(), CmdOK);
}

frmRenameDevice::~frmRenameDevice() = default;

// Call before showing: Form_Load refills the text from m_sGiven, and OK compares the entry against
// it.
void frmRenameDevice::put_DeviceName(const std::string& sDeviceName) {
  m_sGiven = sDeviceName;
  txtDeviceName.put_Text(sDeviceName);
}

void frmRenameDevice::Form_Load() {
  put_Caption("Device Rename");
  txtDeviceName.put_Text(m_sGiven);
  com::guard([&] {
    if (auto device = get_LnsAppDevice()) lblLnsDeviceNameTxt.put_Caption(device->get_Name());
  });
  // Cleared on each load so a dialog shown again does not answer an earlier name.
  m_sResult.clear();
}

void frmRenameDevice::Form_Activate() {
  CmdOK.put_Default(true);
  // A failed focus is ignored so the selection below is still set.
  com::guard([&] { txtDeviceName.SetFocus(); });
  txtDeviceName.put_SelStart(0);
  txtDeviceName.put_SelLength(com::Len(m_sGiven));  // characters, not bytes
}

void frmRenameDevice::CmdOK_Click() {
  const std::string name = com::Trim(txtDeviceName.get_Text());
  // An unchanged name answers empty, the same as Cancel.
  if (name == m_sGiven) {
    m_sResult.clear();
    Hide();
    return;
  }
  // The device keeps one byte per character and a closing 0: a name that does not fit is
  // refused whole, never cut.
  auto bytes = StrToBytStr(name);
  // An empty name skips this check and counts as 0 characters.
  if (!name.empty() && !bytes.isArray()) {
    ui::MsgBox("The name \"" + name + "\" has a character that the device cannot store.", ui::vbExclamation,
               "Device Rename");
    return;
  }
  // The closing 0 is not counted: a 5-byte array is 4 characters, so with a limit of 4 it passes.
  const auto characters = static_cast<std::int32_t>(bytes.isArray() ? bytes.toBytes().size() - 1 : 0);
  if (m_lMaxCharacters > 0 && characters > m_lMaxCharacters) {
    ui::MsgBox("The device takes a name of at most " + std::to_string(m_lMaxCharacters) + " characters.",
               ui::vbExclamation, "Device Rename");
    return;
  }
  m_sResult = name;
  Hide();
}

void frmRenameDevice::CmdCancel_Click() {
  m_sResult.clear();
  Hide();
}

}  // namespace LNSPindleD5Proxy

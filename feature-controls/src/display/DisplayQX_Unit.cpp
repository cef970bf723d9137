// The Unit and General tabs: the controller's summary and its identity.
#include "DisplayQX.h"
#include "MCommonCEAPI.h"
#include "PointWriter.h"
#include "StatusTexts.h"
#include "com/format.h"
#include "com/text.h"
#include "maker/controls/PIShowDateTime.h"
#include "qx740/Dax.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Colours of the alarm caption: red while an alarm text is shown, black for the no-diagnostic
// texts.
constexpr ui::OleColor kRed = ui::RGB(255, 0, 0);
constexpr ui::OleColor kBlack = ui::RGB(0, 0, 0);

}  // namespace

// Turns one ioBusDeviceStatus element into the index that m_vlModuleStatus looks up a text by.
std::int16_t ModuleStatusNumber(const com::Variant& value) {
  // The number at the start of the text, read as VB's Val reads it: what is no number counts 0.
  return com::Variant(PointWriter::Val(value.toString())).toInteger();
}

// Keeps what follows the first ';', or the whole text when there is none, and doubles every '&' so
// a label shows it literally instead of as an access key; "x;A&B" becomes "A&B" shown, stored as
// "A&&B".
std::string SelfDocCaption(const std::string& selfDoc) {
  auto semi = selfDoc.find(';');
  std::string tail = semi == std::string::npos ? selfDoc : selfDoc.substr(semi + 1);
  return com::ReplaceAll(tail, "&", "&&");
}

// Walks cache, connection, node, LonMark object and then network variable, with Need raising at
// the first missing link. Callers run it inside com::guard and treat a null result as unavailable.
com::Ptr<qx740::DaxNetworkVariable> DisplayQX::NetworkVariable(std::int16_t object, const std::string& name) const {
  auto connection = Need(m_oCache).get_Connection();
  auto node = Need(connection).get_DaxNode();
  auto lonMarkObject = Need(node).LonMarkObject(object);
  return Need(lonMarkObject).NetworkVariable(name);
}

// Does nothing until the cache is usable. Every section is guarded on its own, so one failed read
// leaves the other sections and the cursor restore at the end untouched.
void DisplayQX::RefreshUnitTab() {
  if (!m_bCacheOK) return;
  const std::int16_t pointer = SetBusyCursor();
  (void)com::guard([&] { ShowOccupancyStatus(m_oCache, Need(m_vlOccupancy), *lblOpStatusText, m_bytOccManCmd); });
  if (m_frmOverride) (void)com::guard([&] { m_frmOverride->StatusUpdate(); });

  // Diagnostic
  com::Ptr<qx740::DaxNetworkVariable> nv;
  (void)com::guard([&] { nv = NetworkVariable(0, "nvoAlarmMessage"); });
  if (nv) {
    (void)com::guard([&] {
      nv->Read();
      std::string s = nv->get_Value().toString();
      // The two no-diagnostic texts are loaded once and then kept for later refreshes.
      if (!m_bDiagTextsLoaded) {
        m_sNoDiagSincePowerUp = LoadResStringSafe(2170);
        m_sNoDiag = LoadResStringSafe(2171);
        m_bDiagTextsLoaded = true;
      }
      bool alarm = false;
      // An empty message yields '\0', which matches neither 'P' nor '0' but falls into the
      // short-message branch because its size is below 3.
      const char first = s.empty() ? '\0' : s[0];
      if (first == 'P') {
        // If the loaded text is empty, the raw message is shown as it came.
        if (!m_sNoDiagSincePowerUp.empty()) s = m_sNoDiagSincePowerUp;
      } else if (first == '0' || s.size() < 3) {
        // A message too short to carry text is no alarm either.
        if (!m_sNoDiag.empty()) s = m_sNoDiag;
      } else {
        // Drops the first two characters and shows the rest as an alarm, so "1 Fan fault" becomes
        // "Fan fault" in red bold.
        s = s.substr(2);
        alarm = true;
      }
      lblAlarmMsgText->put_Caption(s);
      lblAlarmMsgText->put_ForeColor(alarm ? kRed : kBlack);
      lblAlarmMsgText->put_FontBold(alarm);
    });
  }

  // Date and time
  nv = nullptr;
  (void)com::guard([&] { nv = NetworkVariable(0, "nvoTimeSet"); });
  if (nv) {
    (void)com::guard([&] { nv->Read(); });
    // The config is null when it cannot be fetched. The format setters then raise inside their
    // guards and are skipped, while ShowNetworkVariable still runs.
    auto config = com::guardOr(com::Ptr<qx740lib::UnitConfig>(), [&] { return m_oCache->get_UnitConfig(); });
    (void)com::guard([&] { DateTimeDisplay(pisdtDate)->put_DateFormatValue(Need(config).get_DateFormat() & 0xFF); });
    (void)com::guard([&] { DateTimeDisplay(pisdtDate)->ShowNetworkVariable(nv); });
    (void)com::guard([&] { DateTimeDisplay(pisdtTime)->put_TimeFormatValue(Need(config).get_TimeFormat() & 0xFF); });
    (void)com::guard([&] { DateTimeDisplay(pisdtTime)->ShowNetworkVariable(nv); });
  }

  // Name: a location that cannot be read shows the placeholder.
  {
    std::string text;
    com::Ptr<qx740::DaxNetworkVariable> location;
    (void)com::guard([&] { location = NetworkVariable(-1, "nciLocation"); });
    // The text is taken only when Read raised nothing; otherwise it stays empty and falls back to
    // the device-name caption.
    if (location && !com::guard([&] { location->Read(); }))
      (void)com::guard([&] { text = location->get_Value().toString(); });
    (void)com::guard([&] {
      if (com::Trim(text).empty()) text = lblDeviceName->get_Caption();
      fraName->put_Caption(text);
    });
  }

  // Expansion modules
  nv = nullptr;
  (void)com::guard([&] { nv = NetworkVariable(1, "nvoQXCStatus"); });
  // Without the status variable, all four module labels show "Read Error". A failed Read below
  // does not stop the loop, which then works with whatever fields the variable holds.
  if (!nv) {
    for (int i = 0; i < 4; ++i) lblModuleStatus(i).put_Caption("Read Error");
  } else {
    (void)com::guard([&] { nv->Read(); });
    for (int i = 0; i < 4; ++i) {
      (void)com::guard([&] {
        auto fields = nv->get_Fields();
        // Element i of the ioBusDeviceStatus array field belongs to module label i.
        auto value = Need(Need(fields).Item(com::Variant("ioBusDeviceStatus"), com::Variant(std::int16_t(i)))).get_Value();
        lblModuleStatus(i).put_Caption(Need(m_vlModuleStatus).Text(ModuleStatusNumber(value)));
      });
    }
  }
  (void)com::guard([&] { fraInner(0).put_Visible(true); });
  RestoreCursor(pointer);
}

void DisplayQX::RefreshGeneralTab() {
  if (!m_bCacheOK) return;
  const std::int16_t pointer = SetBusyCursor();

  com::Ptr<qx740::DaxNetworkVariable> nv;
  (void)com::guard([&] { nv = NetworkVariable(-1, "nciLocation"); });
  if (nv) {
    (void)com::guard([&] { nv->Read(); });
    (void)com::guard([&] { lblNameText->put_Caption(nv->get_Value().toString()); });
  }

  com::Ptr<qx740::DaxDeviceInfo> info;
  (void)com::guard([&] {
    auto connection = m_oCache->get_Connection();
    auto node = Need(connection).get_DaxNode();
    info = Need(node).get_DeviceInfo();
  });
  if (info) {
    (void)com::guard([&] { lblNIDText->put_Caption(info->get_NeuronID()); });
    (void)com::guard([&] { lblStateText->put_Caption(info->StateText(false, true)); });
    (void)com::guard([&] { lblMfgIDText->put_Caption(info->get_ManufacturerID()); });
    (void)com::guard([&] { lblSelfDocText->put_Caption(SelfDocCaption(info->get_SelfDocumentation())); });
  }

  // The placeholder stays whenever any step of the guarded block raises, because firmware is
  // assigned only after all three fields are read.
  std::string firmware = "?.??.???";
  nv = nullptr;
  (void)com::guard([&] { nv = NetworkVariable(1, "nciCodeInfo"); });
  if (nv) {
    (void)com::guard([&] {
      nv->Read();
      auto fields = nv->get_Fields();
      auto major = Need(Need(fields).Item(com::Variant("appMajorRev"))).get_Value();
      auto minor = Need(fields->Item(com::Variant("appMinorRev"))).get_Value();
      auto build = Need(fields->Item(com::Variant("appBuildNum"))).get_Value();
      // The three fields are padded to one, two and three digits: major 1, minor 2, build 34 gives
      // "1.02.034".
      firmware = com::Format(major, "0.") + com::Format(minor, "00.") + com::Format(build, "000");
    });
  }
  (void)com::guard([&] { lblFirmwareText->put_Caption(firmware); });
  RestoreCursor(pointer);
}

}  // namespace LNS_CEA_QX740r03_CTL

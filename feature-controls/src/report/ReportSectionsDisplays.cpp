// Report sections of the active profile, the operator displays and the security users.
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "ReportSectionSupport.h"

namespace LNS_CEA_QX740r03_CTL {

using namespace qx740lib;
using namespace report_sections;

namespace {

// Units codes that AddAnalogRow receives for the profile rows.
constexpr std::int16_t kMinutes = 72;
constexpr std::int16_t kPercent = 98;
constexpr std::int16_t kPpm = 96;

// Copies default setpoints 1..6 into slots 0..5. Profile needs a DefaultSetpoint that takes the
// 16-bit setpoint number.
template <class Profile>
std::array<float, 6> defaultSetpoints(const Profile& profile) {
  std::array<float, 6> values{};
  for (std::int16_t i = 1; i <= 6; ++i) values[static_cast<std::size_t>(i - 1)] = profile.DefaultSetpoint(i);
  return values;
}

}  // namespace

void ReportQX::AddDefaultSetpointRows(const std::string& profile, const std::array<float, 6>& setpoints) {
  // Temperature units follow the inch-pound setting: 64 when it is on, 62 otherwise, the same pair
  // the DAC rows use.
  const std::int16_t units = m_oDeviceCache->get_UnitsSetting()->get_InchPound() ? 64 : 62;
  const auto labels = loaded(1508);
  for (std::int16_t i = 1; i <= 6; ++i) {
    // Only the first row names the profile.
    const bool first = i == 1;
    // Labels are entries 1..6 of list 1508. Only the first row carries type label 1865 and the
    // profile name as sub-label, and every setpoint shows one decimal.
    AddAnalogRow(com::Variant(labels->Text(i)), setpoints[static_cast<std::size_t>(i - 1)], units, 1,
                 first ? V(1865) : V(0), first ? com::Variant(profile) : V(0));
  }
}

void ReportQX::ReportActiveProfile() {
  // This section has no item title or number, so kNone fills both status arguments.
  SetPrintStatus(V(1825), kNone, kNone);
  const auto kinds = loaded(1507);
  AddBlankRow();
  switch (m_oDeviceCache->get_UnitConfig()->get_ProfileType()) {
    // Profile type 0 gets only a name row: type 1865 unnumbered, a single space as label so the
    // default name label is not filled in, and the kind name as sub-label.
    case 0: AddNameRow(V(1865), -1, {}, " ", kinds->Text(0)); break;
    case 1: {
      const auto scc = m_oDeviceCache->get_SccProfile();
      AddDefaultSetpointRows(kinds->Text(1), defaultSetpoints(*scc));
      AddAnalogRow(V(1872), scc->get_Co2Limit(), kPpm, 0);
      AddAnalogRow(V(1873), scc->get_RhSetpoint(), kPercent, 1);
      AddAnalogRow(V(1874), scc->get_DamperMinimumPosition(), kPercent, 1);
      AddAnalogRow(V(1875), scc->get_OccupiedBypassTime(), kMinutes, 0);
      break;
    }
    case 2: {
      const auto dac = m_oDeviceCache->get_DacProfile();
      AddDefaultSetpointRows(kinds->Text(2), defaultSetpoints(*dac));
      const bool inchPound = m_oDeviceCache->get_UnitsSetting()->get_InchPound();
      // T and P are the temperature and pressure units codes for the inch-pound setting or the
      // other setting.
      const std::int16_t T = inchPound ? 64 : 62, P = inchPound ? 58 : 53;
      AddAnalogRow(V(1876), dac->get_DischargeCoolingSetpoint(), T, 1);
      AddAnalogRow(V(1877), dac->get_DischargeHeatingSetpoint(), T, 1);
      AddAnalogRow(V(1878), dac->get_DuctStaticSetpoint(), P, 1);
      AddAnalogRow(V(1879), dac->get_DuctStaticLimit(), P, 1);
      AddAnalogRow(V(1880), dac->get_BuildingStaticSetpoint(), P, 1);
      AddAnalogRow(V(1881), dac->get_MixedAirLowLimit(), T, 1);
      AddAnalogRow(V(1882), dac->get_OutdoorAirSetpoint(), T, 1);
      AddAnalogRow(V(1883), dac->get_OccupiedBypassTime(), kMinutes, 0);
      break;
    }
    // Other profile types add nothing after the blank row, and progress still steps once.
    default: break;
  }
  SetProgress(1);
}

void ReportQX::AddDisplayLineRows(bool shortForm, const com::Ptr<DisplayLine>& line, const std::string& pointLabel,
                                  std::int16_t k, const com::Ptr<ValueList>& kinds) {
  // Lines that are missing or have kind ritNone add no rows.
  if (!line || line->get_Kind() == ritNone) return;
  const std::int32_t kind = line->get_Kind();
  const std::int16_t number = line->get_PointNumber();
  // The sub-label is the point label text filled with the line number k.
  AddPointNameRow(V(2044), kind, number, MessageHelper().FormatArg(pointLabel, com::Variant(k)));
  AddTextRow(V(2043), kinds->Text(kind));
  // The short form, used for the home display, stops after the name and kind rows.
  if (shortForm) return;
  AddYesNoRow(V(2045), line->get_Adjustable());
  std::int16_t units = 119;
  std::uint8_t places = 0;
  bool analog = false;
  // GetPointFormat resets all three outputs itself. The min and max rows appear only for
  // adjustable analog points, in that point's units and places.
  GetPointFormat(kind, number, units, places, analog);
  if (line->get_Adjustable() && analog) {
    AddAnalogRow(V(2046), line->get_MinValue(), units, places);
    AddAnalogRow(V(2047), line->get_MaxValue(), units, places);
  }
}

void ReportQX::ReportCustomDisplays() {
  // The point-kind list of the profile; a profile the controller should not hold gets the
  // controller's own list rather than another list of that number.
  const std::uint8_t profile = m_oDeviceCache->get_UnitConfig()->get_ProfileType();
  // Profiles 0, 1 and 2 use lists 1230, 1231 and 1232.
  const auto kinds = loaded(profile <= 2 ? 1230 + profile : 1230);
  const std::string pointLabel = LoadResStringSafe(1884);
  const auto manager = m_oDeviceCache->get_StatusManager();
  const std::int16_t count = manager->get_DisplayCount();
  // Display 0 is the home display: title 2300, unnumbered (-1), short form for its lines. Later
  // displays use title 2301 with their own index.
  for (std::int16_t d = 0; d < count; ++d) {
    const bool home = d == 0;
    const com::Variant title = home ? V(2300) : V(2301);
    const std::int16_t number = home ? std::int16_t(-1) : d;
    SetPrintStatus(V(1822), title, com::Variant(number));
    AddBlankRow();
    const auto display = manager->Display(d);
    bool used = false;
    if (display) {
      // The scan stops at the first line that has a kind, and a display with no such line counts
      // as unused.
      for (std::int16_t k = 1; k <= display->get_LineCount() && !used; ++k) {
        const auto line = display->Line(k);
        used = line && line->get_Kind() != ritNone;
      }
    }
    // An unused display shows text 1885 in place of its name and gets no line rows.
    AddNameRow(title, number, used ? manager->DisplayName(d) : LoadResStringSafe(1885), {}, {});
    if (used) {
      for (std::int16_t k = 1; k <= display->get_LineCount(); ++k) {
        AddDisplayLineRows(home, display->Line(k), pointLabel, k, kinds);
      }
    }
    SetProgress(1);
  }
}

void ReportQX::ReportSecurity() {
  const std::string userLabel = StripColon(LoadResStringSafe(2501));
  const std::string access = LoadResStringSafe(1887);
  const auto users = m_oDeviceCache->get_SecurityUsers();
  const auto manager = m_oDeviceCache->get_StatusManager();
  const std::int16_t count = users->get_Count();
  // Users are numbered from 1. A user without security enabled gets only a name row, which shows
  // text 1885.
  for (std::int16_t u = 1; u <= count; ++u) {
    SetPrintStatus(V(1822), V(2360), com::Variant(u));
    AddBlankRow();
    const bool enabled = users->get_SecurityEnabled(u);
    AddNameRow(V(2360), u, enabled ? users->get_UserName(u) : LoadResStringSafe(1885), userLabel, {});
    if (enabled) {
      AddYesNoRow(V(1897), users->get_Supervisor(u));
      // The password itself never goes into a report.
      AddTextRow(V(2502), "********");
      // This row reads Yes for every user.
      AddYesNoRow(V(1919), true);
      // Displays 1..6 use the same numbering as ReportCustomDisplays, so home display 0 gets no
      // access row. Access text 1887 is filled with each display's name.
      for (std::int16_t display = 1; display <= 6; ++display) {
        AddYesNoRow(com::Variant(MessageHelper().FormatText(access, com::Variant(manager->DisplayName(display)))),
                    users->get_CustomDisplayAccess(u, display));
      }
      AddYesNoRow(V(1888), users->get_DateTimeAccess(u));
      AddYesNoRow(V(1889), users->get_StandardOverrideAccess(u));
      AddYesNoRow(V(1890), users->get_ScheduleAccess(u));
      AddYesNoRow(V(1898), users->get_DownloadConfigAccess(u));
      AddYesNoRow(V(1899), users->get_DownloadSgpAccess(u));
      AddYesNoRow(V(1950), users->get_ResetMemoryAccess(u));
      AddYesNoRow(V(1951), users->get_DownloadFlashAccess(u));
      // Text 1954 when short logout is set, 1953 otherwise.
      AddTextRow(V(1952), LoadResStringSafe(users->get_ShortLogout(u) ? 1954 : 1953));
    }
    SetProgress(1);
  }
}

}  // namespace LNS_CEA_QX740r03_CTL

// Report sections of the unit settings, the physical points (universal inputs, analog and binary
// outputs) and the analog and binary variables.
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "ReportSectionSupport.h"

namespace LNS_CEA_QX740r03_CTL {

using namespace qx740lib;
using namespace report_sections;

namespace {

// The same "no units" code the row routines use, for which AddAnalogRow adds no units suffix.
constexpr std::int16_t kNoUnits = 119;
// Units codes for minutes and seconds in AddAnalogRow.
constexpr std::int16_t kMinutes = 72;
constexpr std::int16_t kSeconds = 73;
// Points on the main board; higher numbers sit on expansion modules.
constexpr std::int16_t kBoardInputs = 12;
// Analog and binary outputs share this count, so any output numbered above 6 sits on an expansion
// module.
constexpr std::int16_t kBoardOutputs = 6;
constexpr std::int32_t kIoTypeList = 1224;

// A fresh IO-type list for each section run, which AddTypeRow uses to turn type codes into text.
com::Ptr<ValueList> ioTypes() {
  auto list = NewValueList();
  list->Load(kIoTypeList);
  return list;
}

}  // namespace

// Points up to board sit on the main board and show text 1915. Higher ones are located through
// locate with a zero-based expansion index: input 14 with 12 board inputs gives index 1.
void ReportQX::AddLocationRow(std::int16_t number, std::int16_t board, std::int16_t expansionText,
                              void (IoConfig::*locate)(std::int16_t, std::int16_t&, std::int16_t&) const) {
  std::string text;
  if (number > board) {
    // The module is shown one higher than locate returns it, and the terminal is shown as
    // returned.
    std::int16_t module = 0, terminal = 0;
    (m_oDeviceCache->get_IoConfig().get()->*locate)(static_cast<std::int16_t>(number - board - 1), module, terminal);
    // Each FormatArg fills the first "%0" still left: module, then terminal.
    text = MessageHelper().FormatArg(LoadResStringSafe(expansionText), com::Variant(std::int16_t(module + 1)));
    text = MessageHelper().FormatArg(text, com::Variant(terminal));
  } else {
    text = LoadResStringSafe(1915);
  }
  AddTextRow(V(1914), text);
}

void ReportQX::ReportUnitConfig() {
  // This section has no item title or number, hence kNone for both status arguments.
  SetPrintStatus(V(1821), kNone, kNone);
  AddBlankRow();
  const auto unit = m_oDeviceCache->get_UnitConfig();
  // Written directly so that the row can carry type heading 1826. The time format shows text 1828
  // for the 24-hour setting and 1827 otherwise.
  AddReportRow(LoadResStringSafe(1826), {}, LabelText(V(2003)),
               LoadResStringSafe(unit->get_TimeFormat24() ? 1828 : 1827));
  AddYesNoRow(V(1831), unit->get_DstEnabled());
  // Date format 0 shows text 1832, and any other value shows 1833.
  AddTextRow(V(2002), LoadResStringSafe(unit->get_DateFormat() == 0 ? 1832 : 1833));
  const std::uint8_t profile = unit->get_ProfileType();
  static constexpr std::int16_t kProfileNames[] = {1835, 1909, 1910};
  // Profile types above 2 add no profile row.
  if (profile <= 2) AddTextRow(V(1834), LoadResStringSafe(kProfileNames[profile]));

  const auto io = m_oDeviceCache->get_IoConfig();
  // Module rows count from 1, but ModuleType takes the zero-based index. A module type of 0 or
  // below shows an empty value because ValueText skips it.
  for (std::int16_t m = 1; m <= IoConfig::kModules; ++m) {
    AddTextRow(MessageHelper().FormatArg(LoadResStringSafe(1913), com::Variant(m)),
               ValueText(m_vlExpansion, 1240, io->ModuleType(static_cast<std::int16_t>(m - 1))));
  }
  // Both rows show text 2672 when the configured input has no item.
  AddInputNameRow(unit->get_TimedOverrideInput(), 2670, 2672);
  AddInputNameRow(unit->get_OccupancySensorInput(), 2671, 2672);

  switch (profile) {
    // Profile 0 shows its bypass time in minutes. Profiles 1 and 2 show text 1920 filled with the
    // profile's name in place of a number, and other profiles add no row.
    case 0: AddAnalogRow(V(2009), unit->get_OccupiedBypassTime(), kMinutes, 0); break;
    case 1: AddTextRow(V(2009), MessageHelper().FormatText(LoadResStringSafe(1920), LoadResStringSafe(1909))); break;
    case 2: AddTextRow(V(2009), MessageHelper().FormatText(LoadResStringSafe(1920), LoadResStringSafe(1910))); break;
    default: break;
  }
  // The power-up wait shows whole seconds, and the two send times show one decimal.
  AddAnalogRow(V(2010), unit->get_PowerUpControlWait(), kSeconds, 0);
  AddAnalogRow(V(2015), unit->get_MinimumSendTime(), kSeconds, 1);
  AddAnalogRow(V(2016), unit->get_SendHeartbeatTime(), kSeconds, 1);
  SetProgress(1);
}

void ReportQX::ReportUniversalInputs() {
  const auto types = ioTypes();
  const auto list = m_oDeviceCache->get_UniversalInputs();
  const auto io = m_oDeviceCache->get_IoConfig();
  const std::int32_t count = list->get_Count();
  // Every input number steps progress once, shown or not, so progress advances by the list count.
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto i = static_cast<std::int16_t>(n);
    // Board inputs are always reported. An expansion input is reported only when UiPresent accepts
    // its zero-based expansion index, e.g. input 13 checks index 0.
    if (i <= kBoardInputs || io->UiPresent(static_cast<std::int16_t>(i - kBoardInputs - 1))) {
      SetPrintStatus(V(1822), V(2302), com::Variant(i));
      // Status is set before the item check, so a number without an item still updates the status
      // but writes no rows.
      if (const auto input = list->ItemAs<InputPoint>(i)) {
        AddBlankRow();
        AddNameRow(V(2302), i, input->get_Name(), {}, {});
        const std::int16_t type = input->get_InputType();
        AddTypeRow(type, types);
        AddLocationRow(i, kBoardInputs, 1916, &IoConfig::UiLocation);
        const std::int16_t units = input->get_UnitsCode();
        const std::uint8_t places = input->get_DecimalPlaces();
        // Type 7 shows descriptors, type 8 shows units and a 4-place range, and types 1 to 6 show
        // units, places and calibration. Any other type stops after the location row.
        if (type == 7) {
          AddTextRow(V(2072), input->get_OpenDescriptor());
          AddTextRow(V(2073), input->get_ClosedDescriptor());
        } else if (type == 8) {
          AddUnitsRow(units);
          AddAnalogRow(V(2074), input->get_RangeValue(), kNoUnits, 4);
        } else if (type >= 1 && type <= 6) {
          AddUnitsRow(units);
          // The decimal places themselves are shown as a whole number, through an analog row with
          // 0 places and no units.
          AddAnalogRow(V(2070), com::Variant(std::int16_t(places)), kNoUnits, 0);
          // Without calibration data, the range, offset and factor rows are skipped too, but the
          // fail-at-end row is still added.
          if (const auto cal = m_oDeviceCache->InputCalibrations(i)) {
            if (type >= 4) {
              // Resistance, voltage and current sensors: Ohms, V, mA.
              static constexpr std::int16_t kSensorUnits[] = {4, 5, 2};
              // Types 4, 5 and 6 index slots 0, 1 and 2, so type 5 gives code 5.
              const std::int16_t sensor = kSensorUnits[type - 4];
              AddAnalogRow(V(1840), cal->get_OutputLow(), sensor, places);
              AddAnalogRow(V(1841), cal->get_OutputHigh(), sensor, places);
              // The low and high values use the input's own units; the readings above use the
              // sensor units.
              AddAnalogRow(V(1838), cal->get_ValueLow(), units, places);
              AddAnalogRow(V(1839), cal->get_ValueHigh(), units, places);
            }
            AddAnalogRow(V(1836), input->get_RangeValue(), kNoUnits, places);
            AddAnalogRow(V(1837), input->get_Offset(), kNoUnits, places);
            AddAnalogRow(V(2077), cal->get_CalibrationFactor(), units, places);
          }
          AddYesNoRow(V(2071), input->get_FailAtEndOfRange());
        }
      }
    }
    SetProgress(1);
  }
}

void ReportQX::ReportAnalogOutputs() {
  const auto types = ioTypes();
  const auto list = m_oDeviceCache->get_AnalogOutputs();
  const auto io = m_oDeviceCache->get_IoConfig();
  const std::int32_t count = list->get_Count();
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto i = static_cast<std::int16_t>(n);
    if (i <= kBoardOutputs || io->AoPresent(static_cast<std::int16_t>(i - kBoardOutputs - 1))) {
      SetPrintStatus(V(1822), V(2309), com::Variant(i));
      if (const auto output = list->ItemAs<AnalogOutputItem>(i)) {
        AddBlankRow();
        AddNameRow(V(2309), i, output->get_Name(), {}, {});
        const std::int16_t type = output->get_OutputType();
        AddTypeRow(type, types);
        AddLocationRow(i, kBoardOutputs, 1917, &IoConfig::AoLocation);
        const std::int16_t units = output->get_UnitsCode();
        const std::uint8_t places = output->get_DecimalPlaces();
        AddUnitsRow(units);
        AddAnalogRow(V(2070), com::Variant(std::int16_t(places)), kNoUnits, 0);
        if (const auto cal = m_oDeviceCache->OutputCalibrations(i)) {
          // Type 5 uses code 5 and type 6 uses code 2 for the output-side readings. Other types
          // show those readings with no units.
          const std::int16_t sensor = type == 5 ? 5 : type == 6 ? 2 : kNoUnits;
          AddAnalogRow(V(1842), cal->get_OutputLow(), sensor, places);
          AddAnalogRow(V(1843), cal->get_OutputHigh(), sensor, places);
          AddAnalogRow(V(1844), cal->get_ValueLow(), units, places);
          AddAnalogRow(V(1845), cal->get_ValueHigh(), units, places);
          AddAnalogRow(V(1836), output->get_RangeValue(), kNoUnits, places);
          AddAnalogRow(V(1837), output->get_Offset(), kNoUnits, places);
          AddAnalogRow(V(2077), cal->get_CalibrationFactor(), units, places);
          const float secondary[] = {cal->get_LimitClose(), cal->get_LimitOpen(), cal->get_SecondaryOutputClose(),
                                     cal->get_SecondaryOutputOpen()};
          // The four secondary rows appear only when at least one of them is non-zero, and labels
          // 1846 to 1849 follow the array order.
          if (secondary[0] != 0 || secondary[1] != 0 || secondary[2] != 0 || secondary[3] != 0) {
            constexpr std::int16_t kPsi = 56;
            // All four rows use units code 56 and the output's places.
            for (int k = 0; k < 4; ++k) AddAnalogRow(V(1846 + k), secondary[k], kPsi, places);
          }
        }
      }
    }
    SetProgress(1);
  }
}

void ReportQX::ReportBinaryOutputs() {
  const auto list = m_oDeviceCache->get_BinaryOutputs();
  const auto io = m_oDeviceCache->get_IoConfig();
  const std::int32_t count = list->get_Count();
  // As with inputs, progress steps once per number, and an expansion output is checked through
  // BoPresent with its zero-based expansion index.
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto i = static_cast<std::int16_t>(n);
    if (i <= kBoardOutputs || io->BoPresent(static_cast<std::int16_t>(i - kBoardOutputs - 1))) {
      SetPrintStatus(V(1822), V(2306), com::Variant(i));
      if (const auto output = list->ItemAs<BinaryOutputItem>(i)) {
        AddBlankRow();
        AddNameRow(V(2306), i, output->get_Name(), {}, {});
        AddLocationRow(i, kBoardOutputs, 1918, &IoConfig::BoLocation);
        AddTextRow(V(2072), output->get_OpenDescriptor());
        AddTextRow(V(2073), output->get_ClosedDescriptor());
        // The minimum on and off times show whole minutes.
        AddAnalogRow(V(1851), output->get_MinimumOnTime(), kMinutes, 0);
        AddAnalogRow(V(1850), output->get_MinimumOffTime(), kMinutes, 0);
      }
    }
    SetProgress(1);
  }
}

// ---- variables ---------------------------------------------------------------------------------

namespace {

// The common frame of the variable sections: status, the rows of each listed item, one step
// per number.
template <class Rows>
void eachVariable(ReportQX& report, const com::Ptr<PointList>& list, std::int16_t pointType,
                  void (ReportQX::*status)(const com::Variant&, const com::Variant&, const com::Variant&),
                  void (ReportQX::*progress)(std::int16_t), Rows rows) {
  // A number whose item is not a ValueItem gets no rows, yet its status call and progress step
  // still happen.
  const std::int32_t count = list->get_Count();
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto i = static_cast<std::int16_t>(n);
    (report.*status)(V(1822), V(pointType), com::Variant(i));
    // The callback gets the 16-bit number and the item, and it adds rows through the captured
    // report.
    if (const auto item = list->ItemAs<ValueItem>(i)) rows(i, *item);
    (report.*progress)(1);
  }
}

}  // namespace

void ReportQX::ReportBasAnalogVariables() {
  eachVariable(*this, m_oDeviceCache->get_BasAnalogVariables(), 2318, &ReportQX::SetPrintStatus, &ReportQX::SetProgress,
               [&](std::int16_t i, const ValueItem& v) {
                 AddBlankRow();
                 AddNameRow(V(2318), i, v.get_Name(), {}, {});
                 AddUnitsRow(v.get_UnitsCode());
                 AddAnalogRow(V(2070), com::Variant(std::int16_t(v.get_DecimalPlaces())), kNoUnits, 0);
                 // The comm-loss value uses the variable's own units and places.
                 AddAnalogRow(V(2141), v.get_CommLossValue(), v.get_UnitsCode(), v.get_DecimalPlaces());
               });
}

void ReportQX::ReportLocalAnalogVariables() {
  eachVariable(*this, m_oDeviceCache->get_LocalAnalogVariables(), 2319, &ReportQX::SetPrintStatus,
               &ReportQX::SetProgress, [&](std::int16_t i, const ValueItem& v) {
                 // Variables with control source 0 are left out entirely, with no blank row, yet
                 // they still step progress.
                 if (v.get_ControlSource() == 0) return;
                 AddBlankRow();
                 AddNameRow(V(2319), i, v.get_Name(), {}, {});
                 AddUnitsRow(v.get_UnitsCode());
                 AddAnalogRow(V(2070), com::Variant(std::int16_t(v.get_DecimalPlaces())), kNoUnits, 0);
                 AddControlSourceRow(v.get_ControlSource());
                 AddAnalogRow(V(2142), v.get_CurrentValue(), v.get_UnitsCode(), v.get_DecimalPlaces());
               });
}

void ReportQX::ReportBasBinaryVariables() {
  eachVariable(*this, m_oDeviceCache->get_BasBinaryVariables(), 2314, &ReportQX::SetPrintStatus, &ReportQX::SetProgress,
               [&](std::int16_t i, const ValueItem& v) {
                 AddBlankRow();
                 AddNameRow(V(2314), i, v.get_Name(), {}, {});
                 AddTextRow(V(2072), v.get_ZeroDescriptor());
                 AddTextRow(V(2073), v.get_NonZeroDescriptor());
                 // A comm-loss value of 0 shows the zero descriptor, and any other value shows the
                 // non-zero one.
                 AddTextRow(V(2141), v.get_CommLossValue() == 0 ? v.get_ZeroDescriptor() : v.get_NonZeroDescriptor());
               });
}

void ReportQX::ReportLocalBinaryVariables() {
  eachVariable(*this, m_oDeviceCache->get_LocalBinaryVariables(), 2315, &ReportQX::SetPrintStatus,
               &ReportQX::SetProgress, [&](std::int16_t i, const ValueItem& v) {
                 // The same rule as for local analog variables applies: control source 0 writes
                 // nothing.
                 if (v.get_ControlSource() == 0) return;
                 AddBlankRow();
                 AddNameRow(V(2315), i, v.get_Name(), {}, {});
                 AddTextRow(V(2072), v.get_ZeroDescriptor());
                 AddTextRow(V(2073), v.get_NonZeroDescriptor());
                 AddControlSourceRow(v.get_ControlSource());
                 // The current value shows as descriptor text: 0 as the zero text, anything else
                 // as the non-zero text.
                 AddTextRow(V(2142), v.get_CurrentValue() == 0 ? v.get_ZeroDescriptor() : v.get_NonZeroDescriptor());
               });
}

}  // namespace LNS_CEA_QX740r03_CTL

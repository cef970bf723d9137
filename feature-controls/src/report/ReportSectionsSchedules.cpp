// Report sections of the daily and exception schedules and of the calculations.
#include <cmath>

#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "ReportSectionSupport.h"

namespace LNS_CEA_QX740r03_CTL {

using namespace qx740lib;
using namespace report_sections;

namespace {

// Device times and dates are whole seconds; a stored fraction rounds as CLng does, and a value
// beyond 32 bits is an overflow (the section ends incomplete) rather than a wrong date.
std::int32_t whole(double seconds) { return com::CLng(com::Variant(seconds)); }

// The event labels of a day: event k is entry k + 1 of list 1300 (one start/stop pair) or
// 1301 (two pairs).
std::string eventLabel(const com::Ptr<ValueList>& events, int k) { return events->Text(k + 1); }

// The point kind a calculation's input type (or, shifted by one, its reset type) names.
std::int32_t inputKind(std::int16_t inputType) {
  switch (inputType) {
    case 1:
    case 2:
    case 3: return ritUIValue;
    case 4: return ritBVSentor;
    case 5: return ritBVLocal;
    case 6: return ritNviCalcInput;
    default: return ritNone;
  }
}

}  // namespace

void ReportQX::ReportDailySchedule() {
  SetPrintStatus(V(1823), kNone, kNone);
  const auto schedules = m_oDeviceCache->get_Schedules();
  const bool second = schedules->get_DailySecondEvents();
  const auto days = loaded(1311);
  const auto events = loaded(second ? 1301 : 1300);
  const std::string display = LoadResStringSafe(schedules->get_SevenDayDisplay() ? 1858 : 1857);
  for (std::int16_t d = 0; d <= 6; ++d) {
    AddBlankRow();
    const std::string title = MessageHelper().FormatText(LoadResStringSafe(1854), com::Variant(days->Text(d + 1)));
    AddYesNoRow(V(1855), second, title);
    const int lastEvent = second ? 4 : 2;
    for (int k = 1; k <= lastEvent; ++k) {
      AddTimeRow(eventLabel(events, k), whole(schedules->DailyEventTime(static_cast<std::int16_t>(k), d)));
    }
    AddTextRow(V(1856), display);
    SetProgress(1);
  }
}

void ReportQX::ReportExceptionSchedules() {
  const auto schedules = m_oDeviceCache->get_Schedules();
  const bool second = schedules->get_ExceptionSecondEvents();
  const auto events = loaded(second ? 1301 : 1300);
  bool anyActive = false;
  for (std::int16_t x = 0; x < Schedules::kExceptions; ++x) {
    SetPrintStatus(V(1824), kNone, com::Variant(std::int16_t(x + 1)));
    if (schedules->ExceptionActive(x)) {
      anyActive = true;
      AddBlankRow();
      AddNameRow(V(1859), static_cast<std::int16_t>(x + 1), schedules->ExceptionName(x), {}, {});
      AddYesNoRow(V(1855), second);
      AddDateRow(2663, whole(schedules->ExceptionValue(2, x)));
      AddDateRow(2664, whole(schedules->ExceptionValue(3, x)));
      const int lastEvent = second ? 4 : 2;
      for (int k = 1; k <= lastEvent; ++k) {
        AddTimeRow(eventLabel(events, k), whole(schedules->ExceptionValue(static_cast<std::int16_t>(k + 3), x)));
      }
    }
    SetProgress(1);
  }
  if (!anyActive) {
    AddBlankRow();
    const std::string title = LoadResStringSafe(1859);
    AddReportRow(title.substr(0, title.find('%')), {}, {}, LoadResStringSafe(1860));
  }
}

void ReportQX::ReportCalculations() {
  const auto inputs = loaded(1403);
  const auto calcTypes = loaded(1506);
  const auto resets = loaded(1406);
  const std::string notUsed = resets->Text(257);
  const std::string dayOfMonth = resets->Text(1);
  const auto list = m_oDeviceCache->get_Calculations();
  const std::int32_t count = list->get_Count();
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto c = static_cast<std::int16_t>(n);
    SetPrintStatus(V(1822), V(2320), com::Variant(c));
    const auto calc = list->ItemAs<CalculationItem>(c);
    if (!calc) com::Raise(com::vbErrObjectNotSet, "Calculation " + std::to_string(c) + " cannot be read");
    const bool used = calc->get_InputType() != 0;
    AddBlankRow();
    AddNameRow(V(2320), c, used ? calc->get_Name() : inputs->Text(0), {}, {});
    if (used) {
      AddUnitsRow(calc->get_UnitsCode());
      AddPointNameRow(V(1861), inputKind(calc->get_InputType()), calc->get_InputNumber());
      AddTextRow(V(2702), inputs->Text(calc->get_InputType()));
      AddTextRow(V(2704), calcTypes->Text(calc->get_CalcType()));
      AddAnalogRow(V(2705), calc->get_ConversionFactor(), 119, 6);

      const bool reset = calc->get_ResetEnabled();
      const std::int16_t type = calc->get_ResetType();
      AddTextRow(V(1862), !reset ? notUsed : resets->Text(type == 0 || type == 1 ? type : 256));
      if (reset && type == 1) {
        AddAnalogRow(com::Variant(dayOfMonth), calc->get_ResetDay(), 119, 0);
      } else {
        AddTextRow(com::Variant(dayOfMonth), notUsed);
      }
      if (reset && type >= 2 && type <= 5) {
        // Reset types 2 to 5 are input types 3 to 6 shifted down by one.
        AddPointNameRow(V(1864), inputKind(static_cast<std::int16_t>(type + 1)), calc->get_ResetInput());
        AddTextRow(V(1863), resets->Text(type));
      } else {
        AddTextRow(V(1864), notUsed);
        AddTextRow(V(1863), notUsed);
      }
    }
    SetProgress(1);
  }
}

}  // namespace LNS_CEA_QX740r03_CTL

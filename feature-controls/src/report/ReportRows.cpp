// The report's row routines and their look-ups: every section writer appends its rows through
// these, which turn resource numbers, point numbers, device values and codes into cell texts.
#include <charconv>

#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "StatusTexts.h"
#include "com/format.h"
#include "qx740lib/ReportItemType.h"

namespace LNS_CEA_QX740r03_CTL {

using qx740lib::ValueList;

namespace {

// Resource numbers of label texts loaded through LoadResStringSafe; the 32-bit constants below are
// value-list numbers handed to ValueList::Load.
constexpr std::int16_t kNameLabel = 2041;
constexpr std::int16_t kTypeLabel = 2062;
constexpr std::int16_t kUnitsLabel = 2069;
constexpr std::int16_t kControlSourceLabel = 1852;
constexpr std::int32_t kUnitsList = 1205;
constexpr std::int32_t kYesNoList = 1505;
constexpr std::int32_t kControlSourceList = 1405;
constexpr std::int32_t kCalcInputList = 1216;
// The units code that AddAnalogRow treats as "no units": it appends no suffix for it, and
// GetPointFormat reports it for points that have no units of their own.
constexpr std::int16_t kNoUnits = 119;

// A single-precision value as the decimal number it was meant to be (2.675f is 2.675, not
// 2.67499995...), so that rounding to the pattern's places goes the way the user reads it.
com::Variant plainNumber(const com::Variant& value) {
  // Only single-precision values are rewritten; doubles, integers and strings come back unchanged.
  if (value.vt() != com::vbSingle) return value;
  char text[32];
  // General form with seven significant digits prints 2.675f as "2.675" and switches very large or
  // very small values to exponent form, which the 32-byte buffer holds. Parsing that text back
  // gives the double nearest the short decimal, not the widened float.
  const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value.toSingle()), std::chars_format::general, 7).ptr;
  double d = 0;
  std::from_chars(text, end, d);
  return com::Variant(d);
}

}  // namespace

// Drops every colon wherever it stands, then trims the space character only from both ends: "Name:
// " gives "Name", "a:b" gives "ab", and empty text or text of spaces alone gives an empty string.
std::string StripColon(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ':') out += c;
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

// String variants are used as they are, without colon stripping. Any other variant is read as a
// resource number, where 0 means no text, so callers pass V(0) for an empty cell.
std::string ReportQX::LabelText(const com::Variant& label) {
  if (label.isString()) return label.toString();
  const std::int32_t id = label.toLong();
  // The number is narrowed to 16 bits before the text is loaded.
  return id == 0 ? std::string() : StripColon(LoadResStringSafe(static_cast<std::int16_t>(id)));
}

// Loads into the caller's member slot only when that slot is still empty, and returns the same
// slot, so later look-ups reuse the loaded list.
com::Ptr<ValueList>& ReportQX::CachedList(com::Ptr<ValueList>& list, std::int32_t id) {
  if (!list) {
    auto made = NewValueList();
    // A list that cannot be read stays empty: its codes show as empty texts.
    made->Load(id);
    list = made;
  }
  return list;
}

std::string ReportQX::ValueText(com::Ptr<ValueList>& list, std::int32_t id, std::int32_t value) {
  // Any error raised while loading or reading the list yields an empty string. Codes of 0 or below
  // are never looked up, so entry 0 of a list never shows through this routine.
  return com::guardOr(std::string(), [&] {
    auto& loaded = CachedList(list, id);
    return value > 0 ? loaded->Text(value) : std::string();
  });
}

std::string ReportQX::UnitsText(std::int16_t units) {
  // Unlike ValueText, the code is not checked first, so units code 0 is looked up too; errors give
  // an empty string.
  return com::guardOr(std::string(), [&] { return CachedList(m_vlUnits, kUnitsList)->Text(units); });
}

void ReportQX::AddBlankRow() { AddReportRow({}, {}, {}, {}); }

// Fills the cells type, sub, label and value. A string type label is kept as given, a numeric one
// of 1 or more is loaded and stripped, and 0 or below leaves the type cell empty.
void ReportQX::AddNameRow(const com::Variant& typeLabel, std::int16_t number, const std::string& value,
                          const std::string& label, const std::string& sub) {
  std::string type;
  if (typeLabel.isString()) {
    type = typeLabel.toString();
  } else if (typeLabel.toLong() >= 1) {
    type = StripColon(LoadResStringSafe(typeLabel.toInteger()));
  }
  // Number -1 means an unnumbered heading; any other number is put into the type text by
  // FormatArg.
  if (number != -1) type = MessageHelper().FormatArg(type, com::Variant(number));
  std::string shown = label;
  if (shown.empty()) {
    // The default name label is loaded once. The separate flag keeps an empty resource text from
    // being reloaded on every row.
    if (!m_bNameLabel) {
      m_sNameLabel = StripColon(LoadResStringSafe(kNameLabel));
      m_bNameLabel = true;
    }
    shown = m_sNameLabel;
  }
  AddReportRow(type, sub, shown, value);
}

void ReportQX::AddTextRow(const com::Variant& label, const std::string& value, const std::string& sub) {
  AddReportRow({}, sub, LabelText(label), value);
}

void ReportQX::AddAnalogRow(const com::Variant& label, const com::Variant& value, std::int16_t units,
                            std::uint8_t decimals, const com::Variant& typeLabel, const com::Variant& subLabel) {
  // Passing V(0) for the type or sub-label leaves that cell empty; AddDefaultSetpointRows relies
  // on this for every row after its first.
  const std::string type = LabelText(typeLabel), sub = LabelText(subLabel), text = LabelText(label);
  const std::string pattern = MessageHelper().DecimalFormat(decimals);
  // The number is formatted to the requested places first. The units text follows after a single
  // space, and with kNoUnits the cell holds the number alone.
  std::string shown = com::Format(plainNumber(value), pattern);
  if (units != kNoUnits) shown += " " + UnitsText(units);
  AddReportRow(type, sub, text, shown);
}

void ReportQX::AddYesNoRow(const com::Variant& label, bool value, const std::string& type) {
  // The list's own entries: ValueText would leave "No" (entry 0) empty.
  const auto list = com::guardOr(com::Ptr<ValueList>(), [&] { return CachedList(m_vlYesNo, kYesNoList); });
  // If the list cannot be had, no row is added at all, whereas rows built on ValueText still
  // appear with an empty value.
  if (!list) return;
  // true reads entry 1 and false reads entry 0.
  AddReportRow(type, {}, LabelText(label), list->Text(value ? 1 : 0));
}

void ReportQX::AddTypeRow(std::int16_t value, const com::Ptr<ValueList>& list) {
  // Without a list the row still appears, with an empty value cell.
  AddReportRow({}, {}, LabelText(com::Variant(kTypeLabel)), list ? list->Text(value) : std::string());
}

void ReportQX::AddUnitsRow(std::int16_t units) {
  AddReportRow({}, {}, LabelText(com::Variant(kUnitsLabel)), UnitsText(units));
}

void ReportQX::AddControlSourceRow(std::int16_t value) {
  // Nothing guards this call, so an error while loading or reading the control-source list reaches
  // the caller.
  AddReportRow({}, {}, LabelText(com::Variant(kControlSourceLabel)),
               CachedList(m_vlControlSource, kControlSourceList)->Text(value));
}

void ReportQX::AddDateRow(std::int16_t labelId, std::int32_t date) {
  const std::uint8_t format = m_oDeviceCache->get_UnitConfig()->get_DateFormat();
  // The label is loaded as it is, keeping any colon, and the date uses the device's configured
  // date format.
  AddReportRow({}, {}, LoadResStringSafe(labelId), FormatDeviceDate(date, format));
}

void ReportQX::AddTimeRow(const std::string& label, std::int32_t time) {
  // The device stores a 24-hour flag, while the formatter takes its opposite.
  const bool twelveHour = !m_oDeviceCache->get_UnitConfig()->get_TimeFormat24();
  AddReportRow({}, {}, label, FormatDeviceTime(time, twelveHour));
}

void ReportQX::AddInputNameRow(std::int16_t input, std::int16_t labelId, std::int16_t missingId) {
  const auto item = m_oDeviceCache->get_UniversalInputs()->Item(input);
  // The label loses its colons. When the input number has no item, the text of missingId stands in
  // place of a name.
  AddReportRow({}, {}, StripColon(LoadResStringSafe(labelId)), item ? item->get_Name() : LoadResStringSafe(missingId));
}

// Any kind or number it cannot name gives an empty string, so the caller's row is still written,
// with an empty value.
std::string ReportQX::PointName(std::int32_t kind, std::int16_t number) {
  using namespace qx740lib;
  // Point lists are numbered from 1; a number outside 1..limit is never looked up.
  auto listed = [&](std::int32_t limit, const com::Ptr<PointList>& list) {
    if (number < 1 || number > limit) return std::string();
    const auto item = list->Item(number);
    return item ? item->get_Name() : std::string();
  };
  IQXRevision* revision = m_oRevision.get();
  // The limit is the revision's count for that point list. Without a revision every limit is 0, so
  // every listed point name is empty.
  auto limit = [&](std::int16_t (IQXRevision::*count)()) -> std::int32_t {
    return revision ? (revision->*count)() : 0;
  };
  switch (kind) {
    case ritAVLocal: return listed(limit(&IQXRevision::get_AVs), m_oDeviceCache->get_LocalAnalogVariables());
    case ritAVSentor: return listed(limit(&IQXRevision::get_AVTs), m_oDeviceCache->get_BasAnalogVariables());
    case ritBVLocal: return listed(limit(&IQXRevision::get_BVs), m_oDeviceCache->get_LocalBinaryVariables());
    case ritBVSentor: return listed(limit(&IQXRevision::get_BVTs), m_oDeviceCache->get_BasBinaryVariables());
    case ritUIValue: return listed(limit(&IQXRevision::get_UIs), m_oDeviceCache->get_UniversalInputs());
    case ritAOValue: return listed(limit(&IQXRevision::get_AOs), m_oDeviceCache->get_AnalogOutputs());
    case ritBOValue: return listed(limit(&IQXRevision::get_BOs), m_oDeviceCache->get_BinaryOutputs());
    case ritNviQX:
    case ritNvoQX:
    case ritNviSCC:
    case ritNvoSCC:
    case ritNviDAC:
    // The six network-variable kinds index m_vlNvKinds by their offset from ritNviQX and load list
    // 1202 + kind. This needs those enumerators to be consecutive and the array to hold six slots.
    // Number 0 or below gives an empty name.
    case ritNvoDAC: return ValueText(m_vlNvKinds[static_cast<std::size_t>(kind - ritNviQX)], 1202 + kind, number);
    // The name comes from a new PressureInputStatus object, and the point number plays no part.
    case ritPSIInput: return com::make<PressureInputStatus>()->get_Name();
    case ritNviCalcInput: return ValueText(m_vlCalcInputs, kCalcInputList, number);
    default: return {};
  }
}

void ReportQX::AddPointNameRow(const com::Variant& label, std::int32_t kind, std::int16_t number,
                               const std::string& sub) {
  AddTextRow(label, PointName(kind, number), sub);
}

void ReportQX::GetPointFormat(std::int32_t kind, std::int16_t number, std::int16_t& units, std::uint8_t& decimals,
                              bool& analog) {
  using namespace qx740lib;
  // Callers get these defaults when the kind is not handled or a look-up raises, because each
  // Raise comes before any output is written.
  units = kNoUnits;
  decimals = 0;
  analog = false;
  com::guard([&] {
    switch (kind) {
      case ritAVLocal:
      case ritAVSentor: {
        const auto list =
            kind == ritAVLocal ? m_oDeviceCache->get_LocalAnalogVariables() : m_oDeviceCache->get_BasAnalogVariables();
        const auto item = list->ItemAs<ValueItem>(number);
        // Raise leaves the guarded block, so the outputs keep their defaults.
        if (!item) com::Raise(com::vbErrInvalidCall, "No analog variable " + std::to_string(number));
        analog = true;
        decimals = item->get_DecimalPlaces();
        units = item->get_UnitsCode();
        break;
      }
      case ritUIValue: {
        const auto item = m_oDeviceCache->get_UniversalInputs()->ItemAs<InputPoint>(number);
        if (!item) com::Raise(com::vbErrInvalidCall, "No universal input " + std::to_string(number));
        const std::int16_t type = item->get_InputType();
        // Input types 0 and 7 count as not analog, and they keep no units and 0 places.
        analog = type != 0 && type != 7;
        if (analog) {
          decimals = item->get_DecimalPlaces();
          units = item->get_UnitsCode();
        }
        break;
      }
      case ritAOValue: {
        const auto item = m_oDeviceCache->get_AnalogOutputs()->ItemAs<AnalogOutputItem>(number);
        if (!item) com::Raise(com::vbErrInvalidCall, "No analog output " + std::to_string(number));
        analog = true;
        decimals = item->get_DecimalPlaces();
        units = item->get_UnitsCode();
        break;
      }
      case ritNviQX:
      case ritNvoQX:
      case ritNviSCC:
      case ritNvoSCC:
      case ritNviDAC:
      case ritNvoDAC: {
        const auto& list = CachedList(m_vlNvKinds[static_cast<std::size_t>(kind - ritNviQX)], 1202 + kind);
        const std::int32_t flags = list->ItemFlags(number);
        // Analog needs both top flag bits set, and the low byte gives the places even when the
        // point is not analog. For example, flags 0xC002 give analog with 2 places, and 0x8002
        // give not analog with 2 places.
        analog = (flags & 0xC000) == 0xC000;
        decimals = static_cast<std::uint8_t>(flags & 0xFF);
        const std::int16_t u = list->ItemUnits(number);
        // A list units value of -1 becomes kNoUnits, so AddAnalogRow adds no suffix.
        units = u == -1 ? kNoUnits : u;
        break;
      }
      case ritPSIInput:
        analog = true;
        decimals = 2;
        units = 58;  // in wg
        break;
      default: break;
    }
  });
}

}  // namespace LNS_CEA_QX740r03_CTL

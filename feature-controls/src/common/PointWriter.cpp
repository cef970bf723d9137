/*
 * Builds and sends the point-override requests over the controller's network variables. Each
 * public write first reads and range-checks the editor's value in checkedValue, which shows the
 * range message itself. It then hands a lambda to attempt. The lambda finds the network variable
 * through the connection's node and LonMark object, fills its fields and sends it. Anything thrown
 * in the lambda, a Refused reason or a device-model error, becomes message 5050 and false, so a
 * failed lookup or field write stops before Send. Val reads editor and limit texts as VB's Val
 * does, and toSingle narrows them to float, so range checks run in single precision.
 */
#include "PointWriter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "QX740Ctl.h"
#include "qx740/Dax.h"
#include "qx740lib/DeviceConnection.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

OverrideView::~OverrideView() = default;

namespace {

// Outputs are numbered 1 to 30. AOP and BOP requests carry one element per output, at indices 0 to
// 29.
constexpr int kOutputs = 30;

// A request that cannot be made: one of the library's reasons for message 5050.
struct Refused {
  // One of the kMsgNo... reason numbers; argument stays empty when the reason takes none.
  std::int32_t reasonId;
  Variant argument;
};

com::Ptr<qx740::DaxNetworkVariable> requestVariable(const com::Ptr<qx740lib::DeviceConnection>& connection,
                                                    std::int16_t lonMarkObject, const std::string& name) {
  // Each missing link throws its own reason, and only a missing variable names itself in the
  // reason.
  if (!connection) throw Refused{kMsgNoConnection, Variant()};
  auto node = connection->get_DaxNode();
  if (!node) throw Refused{kMsgNoController, Variant()};
  auto object = node->LonMarkObject(lonMarkObject);
  // A missing LonMark object is reported the same way as a missing variable.
  auto nv = object ? object->NetworkVariable(name) : nullptr;
  if (!nv) throw Refused{kMsgNoVariable, Variant(name)};
  return nv;
}

com::Ptr<qx740::DaxField> field(const com::Ptr<qx740::DaxNetworkVariable>& nv, std::vector<Variant> path) {
  // path gives field names and array indices in order, such as {"aop", 3} or {"bop", 3, "state"}.
  return nv->get_Fields()->Item(path);
}

// The editor's number held as a Single; beyond a Single's range it is infinite, so the range
// check refuses it.
float toSingle(double value) {
  // NaN maps to 0, so the float comparisons below never see NaN.
  if (std::isnan(value)) return 0.0f;
  // Example: 1e39 becomes +infinity, which any finite maximum rejects.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Hex or octal digits after "&H" / "&O": 16-bit when they fit in four hex or six octal
// digits, else 32-bit; digits that would not fit in 32 bits end the number.
double radixNumber(std::string_view digits, int radix) {
  std::uint64_t value = 0;
  std::size_t used = 0;
  for (char c : digits) {
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : radix == 16 && std::isxdigit(static_cast<unsigned char>(c))
                ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                : -1;
    // A digit outside the radix, such as 8 or 9 in octal, ends the number like any other
    // character.
    if (d < 0 || d >= radix) break;
    std::uint64_t next = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    // Example: "&H123456789" stops after eight digits at 0x12345678.
    if (next > 0xFFFFFFFFull) break;
    value = next;
    ++used;
  }
  // Examples: "&HFFFF" is 65535 in four digits and gives int16 -1; "&H0FFFF" uses five digits and
  // stays 65535; "&HFFFFFFFF" gives int32 -1; "&O177777" gives -1. An empty digit string gives 0.
  if (value <= 0xFFFF && used <= (radix == 16 ? 4u : 6u)) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

PointWriter::PointWriter(OverrideView& view, maker::MessageHelper& messages, maker::StringLookup texts)
    : view_(view), messages_(messages), texts_(std::move(texts)) {}

PointWriter::PointWriter(OverrideView& view)
    : PointWriter(view, MessageHelper(), [](int id) { return LoadString(id); }) {}

double PointWriter::Val(std::string_view text) {
  std::string s;
  // Whitespace is removed everywhere, so "1 2" reads as 12.
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
  if (s.size() >= 2 && s[0] == '&') {
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    if (kind == 'H') return radixNumber(std::string_view(s).substr(2), 16);
    if (kind == 'O') return radixNumber(std::string_view(s).substr(2), 8);
    // "&" followed by anything but H or O gives 0.
    return 0;
  }
  // The number as from_chars reads it, which knows no locale.
  std::string number;
  std::size_t i = 0;
  // A "+" is dropped and a "-" is kept for from_chars.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') number += '-';
    ++i;
  }
  bool digits = false, point = false, wholePart = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      // wholePart records a nonzero digit before the point. It is used only to choose between
      // infinity and 0 when from_chars overflows.
      if (!point && c != '0') wholePart = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  // A sign or "." alone has no digits and gives 0.
  if (!digits) return 0;
  int exponentSign = 0;
  // "D" is accepted like "E" and rewritten as "e" for from_chars.
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    int sign = 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      if (s[j] == '-') sign = -1;
      exponent += s[j++];
    }
    std::size_t from = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exponent += s[j++];
    if (j > from) {  // "1e" alone is 1
      number += exponent;
      exponentSign = sign;
    }
  }
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond a Double: too large is infinite, too small 0.
    bool tiny = exponentSign < 0 || (exponentSign == 0 && !wholePart);
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    // number starts with "-" only when a minus sign was read.
    return number[0] == '-' ? -magnitude : magnitude;
  }
  return value;
}

std::string PointWriter::text(std::int32_t id) {
  std::optional<std::string> s = texts_ ? texts_(id) : std::nullopt;
  // A number missing from the table raises invalid call (5) naming it. With an empty texts_, every
  // lookup raises.
  if (!s) com::Raise(com::vbErrInvalidCall, "No string " + std::to_string(id) + " in the library's table");
  return *s;
}

bool PointWriter::checkedValue(Editor editor, std::int32_t messageId, float& value) {
  auto control = view_.EditorControl(editor);
  // A dialog without the editor gives the value 0, and without limits that value passes.
  auto data = control ? control->get_DataValue() : nullptr;
  auto limits = control ? control->get_Limits() : nullptr;
  // Example: editor text "12.5" gives 12.5f.
  value = data ? toSingle(Val(data->get_Text())) : 0.0f;
  if (!limits) return true;
  float minimum = toSingle(Val(limits->get_MinimumValue()));
  float maximum = toSingle(Val(limits->get_MaximumValue()));
  // Both bounds are inclusive: with limits 0 and 100, 100 passes and 100.5 fails. Limit texts that
  // Val reads as 0 (empty ones, for example) allow only 0.
  if (minimum > value || !(maximum >= value)) {
    ShowRangeError(messageId, editor);
    return false;
  }
  return true;
}

void PointWriter::ShowRangeError(std::int32_t messageId, OverrideView::Editor editor) {
  auto control = view_.EditorControl(editor);
  auto limits = control ? control->get_Limits() : nullptr;
  std::string format = limits ? limits->get_ValueFormat() : std::string("0");
  std::string placeholder = "%" + format;
  std::string message = text(messageId);
  // The message is filled in this order: the "%"+format placeholder twice, then the minimum and
  // maximum texts. Changing the order changes which slot gets which text.
  message = messages_.FormatText(message, Variant(placeholder));
  message = messages_.FormatText(message, Variant(placeholder));
  message = messages_.FormatArg(message, Variant(limits ? limits->get_MinimumValue() : std::string()));
  message = messages_.FormatArg(message, Variant(limits ? limits->get_MaximumValue() : std::string()));
  messages_.ShowMessage(Variant(message), 16, 0, Variant(true));
  // After the message, the focus moves to the editor that held the bad value.
  view_.SetFocusTarget(editor);
}

void PointWriter::showWriteFailed(const std::string& reason) {
  messages_.ShowMessage(Variant(messages_.FormatText(text(kMsgWriteFailed), Variant(reason))), 16, 0, Variant(true));
}

void PointWriter::refuse(std::int32_t reasonId, const Variant& argument) {
  std::string reason = text(reasonId);
  // A reason containing "%s" takes the argument through FormatText; otherwise FormatArg fills it,
  // as for "%0". An empty argument leaves the reason unchanged.
  if (!argument.isEmpty())
    reason = reason.find("%s") != std::string::npos ? messages_.FormatText(reason, argument)
                                                   : messages_.FormatArg(reason, argument);
  showWriteFailed(reason);
}

// Runs one write: whatever stops it before the send is reported, and nothing is sent.
bool PointWriter::attempt(const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const Refused& r) {
    refuse(r.reasonId, r.argument);
  } catch (...) {
    // Any other exception becomes a COM error. An empty description falls back to the standard
    // text for its number.
    auto e = com::errorFromCurrentException();
    showWriteFailed(e.description().empty() ? com::vbErrorDescription(e.number()) : e.description());
  }
  return false;
}

bool PointWriter::WriteVarRequest(bool analog, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  float value = 0.0f;
  if (analog) {
    if (!checkedValue(Editor::Analog, kMsgAnalogVariableRange, value)) return false;
  } else {
    // Binary variable: option 0 sends 0, and any other index sends 1.
    value = view_.BinaryOption() == 0 ? 0.0f : 1.0f;
  }
  return attempt([&] {
    auto nv = requestVariable(connection, 1, "nviVarRequest");
    field(nv, {Variant("varType")})->put_Value(0, Variant(std::int32_t(analog ? 1 : 3)));
    field(nv, {Variant("varIndex")})->put_Value(0, Variant(view_.Identifier()));
    field(nv, {Variant("varValue")})->put_Value(0, Variant(value));
    nv->Send(127, true);
  });
}

static void checkOutput(std::int16_t identifier) {
  if (identifier < 1 || identifier > kOutputs) throw Refused{kMsgNoSuchOutput, Variant(identifier)};
}

bool PointWriter::WriteAopRequest(bool release, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  float value = 0.0f;
  // A release skips the value check, and no value is written.
  if (!release && !checkedValue(Editor::Analog, kMsgAnalogOutputRange, value)) return false;
  return attempt([&] {
    std::int16_t identifier = view_.Identifier();
    // The check runs inside attempt, so an identifier such as 31 shows 5050 with its number rather
    // than throwing.
    checkOutput(identifier);
    auto nv = requestVariable(connection, 1, "nviAOPRequest");
    field(nv, {Variant("priority")})->put_Value(0, Variant(std::int32_t(2)));
    for (std::int16_t i = 0; i < kOutputs; ++i) {
      auto element = field(nv, {Variant("aop"), Variant(i)});
      // For identifier 3 the chosen element is index 2. It gets the value, or raw -32768 on
      // release; every other element gets raw 32767.
      if (i == identifier - 1) {
        if (release)
          element->put_RawValue(0, Variant(std::int32_t(-32768)));
        else
          element->put_Value(0, Variant(value));
      } else {
        element->put_RawValue(0, Variant(std::int32_t(32767)));
      }
    }
    nv->Send(127, true);
  });
}

bool PointWriter::WriteBopRequest(bool release, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  return attempt([&] {
    std::int16_t identifier = view_.Identifier();
    checkOutput(identifier);
    auto nv = requestVariable(connection, 1, "nviBOPRequest");
    field(nv, {Variant("priority")})->put_Value(0, Variant(std::int32_t(2)));
    // Only option 1 turns the output on; any other index writes 0 to both state and value.
    std::uint8_t on = view_.BinaryOption() == 1 ? 1 : 0;
    for (std::int16_t i = 0; i < kOutputs; ++i) {
      auto state = field(nv, {Variant("bop"), Variant(i), Variant("state")});
      auto level = field(nv, {Variant("bop"), Variant(i), Variant("value")});
      // On release the chosen output gets state 128 and value 0, and every other output state 255
      // and value 0.
      if (i == identifier - 1 && release) {
        state->put_Value(0, Variant(std::int16_t(128)));
        level->put_Value(0, Variant(std::int16_t(0)));
      } else if (i == identifier - 1) {
        state->put_Value(0, Variant(on));
        level->put_Value(0, Variant(on));
      } else {
        state->put_Value(0, Variant(std::int16_t(255)));
        level->put_Value(0, Variant(std::int16_t(0)));
      }
    }
    nv->Send(127, true);
  });
}

bool PointWriter::WriteInputNv(std::int32_t kind, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  // Values are read and checked first, so a rejected value sends nothing and says why.
  enum class Case { EnumField, EnumWhole, SwitchOff, SwitchOn, SwitchNotUsed, Analog } what;
  float value = 0.0f;
  std::string name = view_.SelectedText();
  // An empty selection is refused before any value is read or checked.
  if (name.empty()) {
    refuse(kMsgNoEntrySelected);
    return false;
  }
  std::int16_t type = view_.TypeIndex();
  // A shown enumeration frame wins over the switch type: type 128 writes only current_state, and
  // any other type writes the whole variable.
  if (view_.EnumFrameShown()) {
    what = type == 128 ? Case::EnumField : Case::EnumWhole;
  } else if (type == 95) {
    switch (view_.SwitchOption()) {
      case OverrideView::SwitchOff: what = Case::SwitchOff; break;
      case OverrideView::SwitchOn:
        what = Case::SwitchOn;
        // Only the On option reads and checks the switch editor; Off and Not Used send fixed
        // values.
        if (!checkedValue(Editor::Switch, kMsgNetworkVariableRange, value)) return false;
        break;
      case OverrideView::SwitchNotUsed: what = Case::SwitchNotUsed; break;
      default:
        // Off is a state of its own: without a chosen option nothing may be guessed.
        refuse(kMsgNoSwitchOption);
        return false;
    }
  } else {
    // Every type that is neither an enumeration nor 95 takes the analog editor's value.
    what = Case::Analog;
    if (!checkedValue(Editor::Analog, kMsgNetworkVariableRange, value)) return false;
  }
  return attempt([&] {
    std::int16_t object = 0;
    // The helper writes the LonMark object index for the kind into object.
    messages_.LonMarkObjectIndex(kind, object);
    auto nv = requestVariable(connection, object, name);
    switch (what) {
      case Case::EnumField:
        field(nv, {Variant("current_state")})->put_Value(0, Variant(view_.EnumValue()));
        break;
      case Case::EnumWhole: nv->put_Value(Variant(view_.EnumValue())); break;
      case Case::SwitchOff:
        field(nv, {Variant("state")})->put_Value(0, Variant(std::int16_t(0)));
        field(nv, {Variant("value")})->put_Value(0, Variant(std::int16_t(0)));
        break;
      case Case::SwitchOn:
        field(nv, {Variant("state")})->put_Value(0, Variant(std::int16_t(1)));
        field(nv, {Variant("value")})->put_Value(0, Variant(value));
        break;
      case Case::SwitchNotUsed:
        // Not Used is state -1 with value 0, unlike Off, which is state 0.
        field(nv, {Variant("state")})->put_Value(0, Variant(std::int16_t(-1)));
        field(nv, {Variant("value")})->put_Value(0, Variant(std::int16_t(0)));
        break;
      case Case::Analog: nv->put_Value(Variant(value)); break;
    }
    nv->Send(127, true);
  });
}

bool PointWriter::ReleaseInputNv(std::int32_t kind, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  std::string name = view_.SelectedText();
  if (name.empty()) {
    refuse(kMsgNoEntrySelected);
    return false;
  }
  return attempt([&] {
    std::int16_t object = 0;
    messages_.LonMarkObjectIndex(kind, object);
    auto nv = requestVariable(connection, object, name);
    // A release writes 255 to the whole variable, whatever its type.
    nv->put_Value(Variant(std::int16_t(255)));
    nv->Send(127, true);
  });
}

}  // namespace LNS_CEA_QX740r03_CTL

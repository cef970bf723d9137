/*
 * Turns the override dialog's entries into writes to a controller's network variables. Each write
 * method first reads and range-checks the value in the view's editor through checkedValue, which
 * reports a rejected value itself. It then runs the lookup, the field assignments and the Send
 * inside attempt, so a Refused or any other exception shows the write-failed message with its
 * reason and answers false. requestVariable resolves the variable through connection, node and
 * LonMark object. Message texts come from the injected lookup, and the one-argument constructor
 * supplies MessageHelper and LoadString.
 */
#include "PointWriter.h"

#include <cctype>
#include <cstdlib>
#include <functional>

#include "QX740Ctl.h"
#include "qx740/Dax.h"
#include "qx740lib/DeviceConnection.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

OverrideView::~OverrideView() = default;

namespace {

// The request variables carry 30 output elements, and checkOutput accepts identifiers 1 to 30
// only.
constexpr int kOutputs = 30;

// A request that cannot be made: the reason goes into message 5050.
struct Refused {
  // Either a full sentence or, for a variable that cannot be found, just the variable's name.
  std::string reason;
};

// Throws Refused at the first missing link. A missing LonMark object and a missing variable both
// give the bare name as the reason.
com::Ptr<qx740::DaxNetworkVariable> requestVariable(const com::Ptr<qx740lib::DeviceConnection>& connection,
                                                    std::int16_t lonMarkObject, const std::string& name) {
  if (!connection) throw Refused{"There is no connection to the controller."};
  auto node = connection->get_DaxNode();
  if (!node) throw Refused{"The controller is not available."};
  auto object = node->LonMarkObject(lonMarkObject);
  auto nv = object ? object->NetworkVariable(name) : nullptr;
  if (!nv) throw Refused{name};
  return nv;
}

// The path holds field names and array indexes, such as {"aop", 4} or {"bop", 4, "state"}.
com::Ptr<qx740::DaxField> field(const com::Ptr<qx740::DaxNetworkVariable>& nv, std::vector<Variant> path) {
  return nv->get_Fields()->Item(path);
}

}  // namespace

// texts may be empty; text() then raises for every message id.
PointWriter::PointWriter(OverrideView& view, maker::MessageHelper& messages, maker::StringLookup texts)
    : view_(view), messages_(messages), texts_(std::move(texts)) {}

PointWriter::PointWriter(OverrideView& view)
    : PointWriter(view, MessageHelper(), [](int id) { return LoadString(id); }) {}

// Skips spaces and tabs, keeps one optional sign, then digits with at most one point, and stops at
// the first other character. " -12.5kPa" gives -12.5, ".5" gives 0.5 and "1.2.3" gives 1.2. "abc",
// "-" and "." have no digit and give 0.
float PointWriter::LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (!digits) return 0.0f;
  // Whole decimal digits only, so the C locale's strtod reads it the same everywhere.
  return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

// Raises vbErrInvalidCall when there is no lookup or the lookup has no text for the id, so callers
// never format an empty message.
std::string PointWriter::text(std::int32_t id) {
  std::optional<std::string> s = texts_ ? texts_(id) : std::nullopt;
  if (!s) com::Raise(com::vbErrInvalidCall, "No string " + std::to_string(id) + " in the library's table");
  return *s;
}

// An editor without a control or data value reads as 0, and one without limits accepts any value.
// Both bounds are inclusive: with limits "0" and "100", 100 passes and 150 reports the range error
// and answers false.
bool PointWriter::checkedValue(Editor editor, std::int32_t messageId, float& value) {
  auto control = view_.EditorControl(editor);
  auto data = control ? control->get_DataValue() : nullptr;
  auto limits = control ? control->get_Limits() : nullptr;
  value = data ? LeadingNumber(data->get_Text()) : 0.0f;
  if (!limits) return true;
  float minimum = LeadingNumber(limits->get_MinimumValue());
  float maximum = LeadingNumber(limits->get_MaximumValue());
  if (minimum > value || !(maximum >= value)) {
    ShowRangeError(messageId, editor);
    return false;
  }
  return true;
}

// Without limits, the placeholder is "%0" and the minimum and maximum are empty. Focus goes back
// to the editor so the user can correct the value.
void PointWriter::ShowRangeError(std::int32_t messageId, OverrideView::Editor editor) {
  auto control = view_.EditorControl(editor);
  auto limits = control ? control->get_Limits() : nullptr;
  std::string format = limits ? limits->get_ValueFormat() : std::string("0");
  std::string placeholder = "%" + format;
  std::string message = text(messageId);
  message = messages_.FormatText(message, Variant(placeholder));
  message = messages_.FormatText(message, Variant(placeholder));
  message = messages_.FormatArg(message, Variant(limits ? limits->get_MinimumValue() : std::string()));
  message = messages_.FormatArg(message, Variant(limits ? limits->get_MaximumValue() : std::string()));
  messages_.ShowMessage(Variant(message), 16, 0, Variant(true));
  view_.SetFocusTarget(editor);
}

void PointWriter::showWriteFailed(const std::string& reason) {
  messages_.ShowMessage(Variant(messages_.FormatText(text(kMsgWriteFailed), Variant(reason))), 16, 0, Variant(true));
}

// Runs one write: whatever stops it before the send is reported, and nothing is sent.
bool PointWriter::attempt(const std::function<void()>& write) {
  // A Refused reason is shown as it is. For other errors the exception's description is used, or
  // the standard description of its number when the description is empty.
  std::string reason;
  try {
    write();
    return true;
  } catch (const Refused& r) {
    reason = r.reason;
  } catch (...) {
    auto e = com::errorFromCurrentException();
    reason = e.description().empty() ? com::vbErrorDescription(e.number()) : e.description();
  }
  showWriteFailed(reason);
  return false;
}

// Only the analog path checks a range. The binary value is 0 for option 0 and 1 for any other
// option. varType is 1 for analog and 3 for binary.
bool PointWriter::WriteVarRequest(bool analog, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  float value = 0.0f;
  if (analog) {
    if (!checkedValue(Editor::Analog, kMsgAnalogVariableRange, value)) return false;
  } else {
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

// Runs inside attempt, so an identifier outside 1 to 30 is reported before any variable is looked
// up.
static void checkOutput(std::int16_t identifier) {
  if (identifier < 1 || identifier > kOutputs)
    throw Refused{"Output " + std::to_string(identifier) + " does not exist (outputs are 1 to 30)."};
}

// A release skips the value check. Every element of the request is written: the chosen output, at
// the zero-based index identifier − 1 (output 5 is element 4), gets the value, or raw -32768 on
// release, and every other element gets raw 32767.
bool PointWriter::WriteAopRequest(bool release, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  float value = 0.0f;
  if (!release && !checkedValue(Editor::Analog, kMsgAnalogOutputRange, value)) return false;
  return attempt([&] {
    std::int16_t identifier = view_.Identifier();
    checkOutput(identifier);
    auto nv = requestVariable(connection, 1, "nviAOPRequest");
    field(nv, {Variant("priority")})->put_Value(0, Variant(std::int32_t(2)));
    for (std::int16_t i = 0; i < kOutputs; ++i) {
      auto element = field(nv, {Variant("aop"), Variant(i)});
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

// Nothing is checked before attempt. The chosen element gets state 128 and value 0 on release,
// otherwise state and value 1 when the binary option is 1 and 0 when it is not. Every other
// element gets state 255 and value 0.
bool PointWriter::WriteBopRequest(bool release, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  return attempt([&] {
    std::int16_t identifier = view_.Identifier();
    checkOutput(identifier);
    auto nv = requestVariable(connection, 1, "nviBOPRequest");
    field(nv, {Variant("priority")})->put_Value(0, Variant(std::int32_t(2)));
    std::uint8_t on = view_.BinaryOption() == 1 ? 1 : 0;
    for (std::int16_t i = 0; i < kOutputs; ++i) {
      auto state = field(nv, {Variant("bop"), Variant(i), Variant("state")});
      auto level = field(nv, {Variant("bop"), Variant(i), Variant("value")});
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

// The case is fixed from the view before anything is sent. With the enum frame shown, type 128
// writes the current_state field and other types write the whole value. Type 95 writes state and
// value by switch option. Anything else is analog. Only SwitchOn and Analog check a range.
bool PointWriter::WriteInputNv(std::int32_t kind, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  // Values are read and checked first, so a rejected value sends nothing and says why.
  enum class Case { EnumField, EnumWhole, SwitchOff, SwitchOn, SwitchNotUsed, Analog } what;
  float value = 0.0f;
  std::int16_t type = view_.TypeIndex();
  if (view_.EnumFrameShown()) {
    what = type == 128 ? Case::EnumField : Case::EnumWhole;
  } else if (type == 95) {
    switch (view_.SwitchOption()) {
      case OverrideView::SwitchOn:
        what = Case::SwitchOn;
        if (!checkedValue(Editor::Switch, kMsgNetworkVariableRange, value)) return false;
        break;
      case OverrideView::SwitchNotUsed: what = Case::SwitchNotUsed; break;
      default: what = Case::SwitchOff; break;
    }
  } else {
    what = Case::Analog;
    if (!checkedValue(Editor::Analog, kMsgNetworkVariableRange, value)) return false;
  }
  return attempt([&] {
    std::int16_t object = 0;
    // object starts at 0 and is set by LonMarkObjectIndex from the point kind. The variable is the
    // one named by the view's selected text.
    messages_.LonMarkObjectIndex(kind, object);
    auto nv = requestVariable(connection, object, view_.SelectedText());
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
        field(nv, {Variant("state")})->put_Value(0, Variant(std::int16_t(-1)));
        field(nv, {Variant("value")})->put_Value(0, Variant(std::int16_t(0)));
        break;
      case Case::Analog: nv->put_Value(Variant(value)); break;
    }
    nv->Send(127, true);
  });
}

// Writes the whole variable as 255 with no value check, to the same object and variable that
// WriteInputNv uses.
bool PointWriter::ReleaseInputNv(std::int32_t kind, const com::Ptr<qx740lib::DeviceConnection>& connection) {
  return attempt([&] {
    std::int16_t object = 0;
    messages_.LonMarkObjectIndex(kind, object);
    auto nv = requestVariable(connection, object, view_.SelectedText());
    nv->put_Value(Variant(std::int16_t(255)));
    nv->Send(127, true);
  });
}

}  // namespace LNS_CEA_QX740r03_CTL

#pragma once
// The writes of the point override dialog: local variables, analog and binary outputs and the
// controller's input network variables, each checked against the editor's limits and put
// together field by field before the one send.
//
// The dialog hands over what the user chose through OverrideView; the writer reads it at the
// moment of the write and keeps nothing between writes.
#include <cstdint>
#include <functional>
#include <string_view>
#include <string>

#include "com/com.h"
#include "maker/MessageHelper.h"
#include "maker/controls/QXCControl.h"

namespace qx740lib {
class DeviceConnection;
}

namespace LNS_CEA_QX740r03_CTL {

// The override dialog as the writes see it.
class OverrideView {
public:
  enum class Editor { Analog, Switch };
  enum SwitchOption : int { SwitchOff = 0, SwitchOn = 1, SwitchNotUsed = 2 };

  virtual ~OverrideView();
  // The point number of the selected point (1 to 30 for outputs).
  virtual std::int16_t Identifier() = 0;
  // The point's type index (95 switch, 128 tod event...).
  virtual std::int16_t TypeIndex() = 0;
  // The selected list entry: its text (a network variable's name for input kinds; empty when
  // no entry is selected) and word.
  virtual std::string SelectedText() = 0;
  virtual std::int32_t SelectedWord() = 0;
  virtual bool EnumFrameShown() = 0;
  // The index of the chosen binary option (0 inactive, 1 active) and switch option (-1 when
  // none is chosen).
  virtual int BinaryOption() = 0;
  virtual int SwitchOption() = 0;
  // The value editors; Nothing when the dialog has none.
  virtual com::Ptr<maker::QXCControl> EditorControl(Editor editor) = 0;
  // The ItemData of the chosen entry of the enumeration list.
  virtual std::int32_t EnumValue() = 0;
  // The control that takes the focus when the command ends.
  virtual void SetFocusTarget(Editor editor) = 0;
};

// Message numbers of the writes.
inline constexpr std::int32_t kMsgAnalogOutputRange = 5010;
inline constexpr std::int32_t kMsgNetworkVariableRange = 5030;
inline constexpr std::int32_t kMsgAnalogVariableRange = 5031;
inline constexpr std::int32_t kMsgWriteFailed = 5050;
// The reasons that go into 5050.
inline constexpr std::int32_t kMsgNoConnection = 5061;
inline constexpr std::int32_t kMsgNoController = 5062;
inline constexpr std::int32_t kMsgNoVariable = 5063;       // "%s" the variable's name
inline constexpr std::int32_t kMsgNoSuchOutput = 5064;     // "%0" the output's number
inline constexpr std::int32_t kMsgNoEntrySelected = 5065;
inline constexpr std::int32_t kMsgNoSwitchOption = 5066;

class PointWriter {
public:
  // messages: the library's helper (boxes, formats, LonMark object indexes); texts: the
  // library's string table, for the messages that are filled in before they are shown.
  PointWriter(OverrideView& view, maker::MessageHelper& messages, maker::StringLookup texts);
  // With the library's own helper and texts.
  explicit PointWriter(OverrideView& view);

  // Each answers True when the request was sent. A rejected value shows its range message; a
  // request that could not be made or sent (no connection, no selected entry, no switch
  // state chosen, a device-model failure) shows message 5050 with the reason. Nothing is sent
  // in either case.
  bool WriteVarRequest(bool analog, const com::Ptr<qx740lib::DeviceConnection>& connection);
  bool WriteAopRequest(bool release, const com::Ptr<qx740lib::DeviceConnection>& connection);
  bool WriteBopRequest(bool release, const com::Ptr<qx740lib::DeviceConnection>& connection);
  bool WriteInputNv(std::int32_t kind, const com::Ptr<qx740lib::DeviceConnection>& connection);
  bool ReleaseInputNv(std::int32_t kind, const com::Ptr<qx740lib::DeviceConnection>& connection);

  void ShowRangeError(std::int32_t messageId, OverrideView::Editor editor);

  // VB's Val: blanks, tabs and line breaks anywhere are skipped; then an optional sign,
  // digits with one "." and an exponent ("E" or "D"), or "&H"/"&O" with hex or octal digits
  // (16-bit when they fit in four hex or six octal digits, so "&HFFFF" is -1, else 32-bit);
  // the first character that cannot continue the number ends it. 0 when there is none.
  static double Val(std::string_view text);

private:
  using Editor = OverrideView::Editor;
  // Reads the editor's value; false (and the range message) when it lies outside the limits.
  bool checkedValue(Editor editor, std::int32_t messageId, float& value);
  void showWriteFailed(const std::string& reason);
  // Message 5050 with one of the library's reasons.
  void refuse(std::int32_t reasonId, const com::Variant& argument = com::Variant());
  // Runs one write; whatever stops it before the send is reported (5050) and nothing is sent.
  bool attempt(const std::function<void()>& write);
  std::string text(std::int32_t id);

  OverrideView& view_;
  maker::MessageHelper& messages_;
  maker::StringLookup texts_;
};

}  // namespace LNS_CEA_QX740r03_CTL

// The override dialog's editor side: the selected point's status and the editor that fits it,
// Override and Release, and what the point writer reads back from the dialog.
#include "DialogSupport.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "cfrmOverride.h"
#include "com/format.h"
#include "maker/controls/PIExtDataLine.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/UserLogin.h"
#include "ui/application.h"
#include "ui/seams.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

namespace {

// The four command buttons in the order Override, Release, Close, Help. beginBusy saves their
// enabled states into m_savedEnabled in this order, and endBusy restores them in the same order.
constexpr int kButtonCount = 4;

}  // namespace

// ---- The status of the selected point ----

std::string cfrmOverride::formatted(const Variant& value, const std::string& format) const {
  return com::Format(value, format);
}

// The combo is cleared first, so a list that fails to load leaves it empty instead of showing the
// previous point's choices.
void cfrmOverride::FillEnumList(std::int32_t listId) {
  cboEnumList.Clear();
  auto list = NewValueList();
  if (!list->Load(listId)) return;
  FillComboFromList(list.get(), &cboEnumList);
}

// Gets the selected point's data from the holder through NewSelection, shows its value, and sets
// up the buttons for an output, a non-unit point or the unit point. When layout is true it also
// shows the one editor frame that fits the kind. With nothing selected it returns at once.
void cfrmOverride::RefreshStatus(bool layout) {
  if (cboName.get_ListIndex() < 0) return;
  const std::int32_t word = cboName.get_ItemData(cboName.get_ListIndex());
  const std::int32_t kind = SelectionKind(word);
  const std::int32_t low = SelectionRow(word);

  OverridePoint point;
  point.iSNVTtype = m_iSNVTtype;
  point.iIdentifier = m_iIdentifier;
  // The point carries the current type and identifier into the handler, which may change them.
  // They are copied back even when the handler fails.
  const bool failed = com::guard([&] { NewSelection.raise(word, point); }).has_value();
  m_iSNVTtype = point.iSNVTtype;
  m_iIdentifier = point.iIdentifier;

  if (failed) {
    lblCurrentValue.put_Caption(kDataError);
  } else {
    // Kinds 6 and 7 are outputs, and any other kind on row 0 is the unit point. Example:
    // SelectionWord(8, 0) = 524288 decodes to kind 8, row 0, so unit is true.
    const bool output = kind == 6 || kind == 7;
    const bool unit = !output && low == 0;
    if (layout)
      for (ui::Frame* frame : {&fraBinaryOverride, &fraAnalogOverride, &fraEnumOverride, &fraSnvtSwitchOverride})
        frame->put_Visible(false);
    (void)com::guard([&] { lblCurrentValue.put_Caption(point.sValue); });

    std::string frameCaption;
    (void)com::guard([&] {
      // The unit point counts as released only when its value is 255. A value that cannot be
      // converted counts as not released.
      const bool notReleased = unit && com::guardOr(true, [&] { return point.vValue.toDouble() != 255; });
      if (output) {
        // Priority 1 disables Override and shows the minimum label. Priority 2 enables Release and
        // shows the override label.
        const bool minimum = point.bytPriority == 1, overridden = point.bytPriority == 2;
        cmdOverride.put_Enabled(!minimum);
        // m_savedEnabled is written as well because runCommand calls RefreshStatus between
        // beginBusy and endBusy. endBusy restores the buttons from this array, so without these
        // writes they would go back to their states from before the command.
        m_savedEnabled[0] = !minimum;
        cmdOverride.put_Caption(lblOverrideCmd.get_Caption());
        cmdRelease.put_Visible(true);
        cmdRelease.put_Enabled(overridden);
        m_savedEnabled[1] = overridden;
        lblOverride.put_Visible(overridden);
        lblMinOnOff.put_Visible(minimum);
        frameCaption = lblOverrideFrame.get_Caption();
        cmdOverride.put_WhatsThisHelpID(687);
      } else if (!unit) {
        cmdOverride.put_Caption(lblChangeCmd.get_Caption());
        cmdRelease.put_Visible(false);
        cmdRelease.put_Enabled(false);
        m_savedEnabled[1] = false;
        lblOverride.put_Visible(false);
        lblMinOnOff.put_Visible(false);
        frameCaption = lblChangeFrame.get_Caption();
        cmdOverride.put_WhatsThisHelpID(686);
      } else {
        cmdOverride.put_Caption(lblOverrideCmd.get_Caption());
        cmdRelease.put_Visible(true);
        cmdRelease.put_Enabled(notReleased);
        m_savedEnabled[1] = notReleased;
        lblOverride.put_Visible(notReleased);
        lblMinOnOff.put_Visible(false);
        frameCaption = lblOverrideFrame.get_Caption();
        cmdOverride.put_WhatsThisHelpID(716);
      }
    });

    if (layout) (void)com::guard([&] {
      enum class Shown { None, Analog, Binary, Enum, Switch } shown = Shown::None;
      std::int32_t listId = 0;
      // Kinds 1 and 6 take the analog editor, and kinds 3 and 7 the binary options. Kinds 8 to 13
      // choose by type: 95 takes the switch editor, 103, 108, 109 and 128 an enum list, and any
      // other type the analog editor. All other kinds show no frame.
      if (kind == 1 || kind == 6) shown = Shown::Analog;
      else if (kind == 3 || kind == 7) shown = Shown::Binary;
      else if (kind >= 8 && kind <= 13) {
        switch (m_iSNVTtype) {
          case 95: shown = Shown::Switch; break;
          case 109: case 128: shown = Shown::Enum; listId = 1501; break;
          case 108: shown = Shown::Enum; listId = 1502; break;
          case 103: shown = Shown::Enum; listId = 1503; break;
          default: shown = Shown::Analog; break;
        }
      }
      const std::string format = MessageHelper().PrecisionFormat(point.bytPrecision);
      // Puts the point's precision format and its minimum and maximum into an editor's limits. It
      // is shared by the analog and switch editors.
      auto setLimits = [&](maker::PIExtDataLine& editor) {
        auto limits = editor.get_Limits();
        limits->put_ValueFormat(format);
        limits->put_MinimumValue(Variant(point.sngMinValue).toString());
        limits->put_MaximumValue(Variant(point.sngMaxValue).toString());
      };
      switch (shown) {
        case Shown::None: break;
        case Shown::Binary:
          (void)com::guard([&] {
            // A value of 0 selects the first option and any other value the second. A value that
            // cannot be converted leaves the options as they were.
            const bool inactive = point.vValue.toDouble() == 0;
            optBinaryOverride[inactive ? 0 : 1]->put_Value(true);
          });
          optBinaryOverride[0]->put_Caption(point.sBinaryOffDescr);
          optBinaryOverride[1]->put_Caption(point.sBinaryOnDescr);
          fraBinaryOverride.put_Caption(frameCaption);
          fraBinaryOverride.put_Visible(true);
          break;
        case Shown::Analog: {
          analog_->put_HasDecimals(point.bytPrecision > 0);
          setLimits(*analog_);
          std::string units;
          // Units text is shown only when the point names a display unit (-1 means none) and
          // m_colUnits is set.
          if (point.iDisplayUnits != -1 && m_colUnits) units = m_colUnits->Text(point.iDisplayUnits);
          (void)com::guard([&] { analog_->get_DataValue()->SetText(formatted(point.vValue, format), units, maker::kKeepLabel); });
          fraAnalogOverride.put_Caption(frameCaption);
          fraAnalogOverride.put_Visible(true);
          break;
        }
        case Shown::Enum:
          FillEnumList(listId);
          (void)com::guard([&] {
            // An item is selected only when the list loaded, and it is the item whose data equals
            // the point's value.
            if (cboEnumList.get_ListCount() > 0)
              cboEnumList.put_ListIndex(FindComboItemByData(&cboEnumList, point.vValue.toInteger()));
          });
          fraEnumOverride.put_Caption(frameCaption);
          fraEnumOverride.put_Visible(true);
          break;
        case Shown::Switch: {
          setLimits(*level_);
          // A value of 0 selects option 0, and 0 < value ≤ 100 selects option 1. Anything else,
          // including a failed conversion, selects option 2 and becomes -1. Example: 50 selects
          // option 1, shows 50 and enables the editor. 150 selects option 2, shows 0 and disables
          // the editor.
          double value = com::guardOr(-1.0, [&] { return point.vValue.toDouble(); });
          int option = 2;
          if (value == 0) option = 0;
          else if (value > 0 && value <= 100) option = 1;
          else value = -1;
          optSwitchOverride[option]->put_Value(true);
          // Values that are not positive are shown as 0.
          const std::string text = formatted(Variant(value > 0 ? value : 0.0), format);
          level_->get_DataValue()->SetText(text, maker::kKeepUnits, maker::kKeepLabel);
          edlSwitchValue->put_Enabled(value > 0);
          fraSnvtSwitchOverride.put_Caption(frameCaption);
          fraSnvtSwitchOverride.put_Visible(true);
          break;
        }
      }
    });
  }

  (void)com::guard([&] {
    // Row 0 takes the title label keyed 0, and other rows the label keyed by kind. If no label
    // matches, the caption is left unchanged.
    auto it = lblTitle.find(low == 0 ? 0 : kind);
    if (it != lblTitle.end()) put_Caption(it->second->get_Caption());
  });
}

// Option 1 fills the level with the editor's maximum limit, and the other options fill it with 0.
// Only option 1 leaves the level editable.
void cfrmOverride::optSwitchOverride_Click(int index) {
  auto limits = level_->get_Limits();
  const std::string format = limits->get_ValueFormat();
  const Variant value = index == 1 ? Variant(PointWriter::Val(limits->get_MaximumValue())) : Variant(0.0);
  level_->get_DataValue()->SetText(formatted(value, format), maker::kKeepUnits, maker::kKeepLabel);
  edlSwitchValue->put_Enabled(index == 1);
  noteActivity();
}

// ---- Override and Release ----

void cfrmOverride::cmdOverride_Click() { runCommand(false); }
void cfrmOverride::cmdRelease_Click() { runCommand(true); }

// A target is stored only while m_recording is set, which runCommand does around its DoEvents.
void cfrmOverride::record(FocusTarget target) {
  if (m_recording) m_focusTarget = target;
}

// Saves the mouse pointer and the buttons' enabled states, then disables all the buttons. Calls
// must pair with endBusy, because a second beginBusy would save the disabled states.
void cfrmOverride::beginBusy() {
  m_busy = true;
  m_savedPointer = ui::ScreenMousePointer();
  ui::CommandButton* buttons[kButtonCount] = {&cmdOverride, &cmdRelease, &cmdClose, &cmdHelp};
  for (int i = 0; i < kButtonCount; ++i) m_savedEnabled[i] = buttons[i]->get_Enabled();
  ui::SetScreenMousePointer(ui::vbHourglass);
  for (auto* button : buttons) button->put_Enabled(false);
}

void cfrmOverride::endBusy() {
  ui::SetScreenMousePointer(m_savedPointer);
  ui::CommandButton* buttons[kButtonCount] = {&cmdOverride, &cmdRelease, &cmdClose, &cmdHelp};
  for (int i = 0; i < kButtonCount; ++i) buttons[i]->put_Enabled(m_savedEnabled[i]);
  m_busy = false;
}

void cfrmOverride::runCommand(bool release) {
  // A click that arrives while a command runs is ignored, since the DoEvents below can deliver
  // one.
  if (m_busy) return;
  // The buttons go off before pending messages run, so that a queued click cannot start the
  // command again; a logout (or a close) among those messages ends the command unwritten.
  m_recording = true;
  // The default focus after the command is the Override button, unless a focus change recorded
  // during DoEvents or a SetFocusTarget call replaces it.
  m_focusTarget = {&cmdOverride, nullptr};
  (void)com::guard([&] { cmdOverride.SetFocus(); });
  beginBusy();
  ui::DoEvents();
  m_recording = false;
  // Without security nobody is ever logged in: only a running logout check counts.
  const bool loggedOut =
      tmrLogout.get_Enabled() && com::guardOr(false, [&] { return m_oUser && m_oUser->get_IsLoggedOut(); });
  // If the form is closed or unloaded, the user is logged out, or nothing is selected, the buttons
  // come back and nothing is written.
  if (m_closed || !loaded() || loggedOut || cboName.get_ListIndex() < 0) {
    endBusy();
    return;
  }

  // The word is read after DoEvents, so the write uses the selection current at that point.
  const std::int32_t word = SelectedWord();
  const std::int32_t kind = SelectionKind(word);
  const std::int32_t low = SelectionRow(word);
  com::Ptr<qx740lib::DeviceConnection> connection;
  (void)com::guard([&] { GetConnection.raise(connection); });

  (void)com::guard([&] {
    // PointWriter reads the dialog back through the OverrideView methods below. Kinds 1 and 3 call
    // WriteVarRequest with true and false, 6 and 7 the output writes, and 8, 10 and 12
    // WriteInputNv. Any other kind gets the not-supported message.
    PointWriter writer(*this);
    if (!release) {
      switch (kind) {
        case 1: writer.WriteVarRequest(true, connection); break;
        case 3: writer.WriteVarRequest(false, connection); break;
        case 6: writer.WriteAopRequest(false, connection); break;
        case 7: writer.WriteBopRequest(false, connection); break;
        case 8: case 10: case 12: writer.WriteInputNv(kind, connection); break;
        default: ui::MsgBox(kNoOverride, ui::vbOKOnly); break;
      }
    } else {
      switch (kind) {
        case 6: writer.WriteAopRequest(true, connection); break;
        case 7: writer.WriteBopRequest(true, connection); break;
        // Release of kinds 8, 10 and 12 acts only on row 0. Other rows, and kinds 1 and 3, write
        // nothing on release.
        case 8: case 10: case 12:
          if (low == 0) writer.ReleaseInputNv(kind, connection);
          break;
        default: break;
      }
    }
  });

  (void)com::guard([&] { Updated.raise(kind, release ? low : static_cast<std::int32_t>(m_iIdentifier)); });
  (void)com::guard([&] { RefreshStatus(true); });
  endBusy();
  // A disabled target is skipped; one that cannot take the focus is ignored.
  (void)com::guard([&] {
    // The control is tried before the editor.
    if (auto* control = m_focusTarget.control; control && control->get_Enabled()) control->SetFocus();
    if (auto* editor = m_focusTarget.editor; editor && editor->get_Enabled()) editor->SetFocus();
  });
  noteActivity();
}

// ---- What the writes read ----

std::string cfrmOverride::SelectedText() {
  // When nothing is selected, the text is empty and the word is 0, which decodes to kind 0, row 0.
  const std::int32_t index = cboName.get_ListIndex();
  return index < 0 ? std::string() : cboName.get_List(index);
}

std::int32_t cfrmOverride::SelectedWord() {
  const std::int32_t index = cboName.get_ListIndex();
  return index < 0 ? 0 : cboName.get_ItemData(index);
}

// Returns 1 when the second option is set, otherwise 0.
int cfrmOverride::BinaryOption() { return optBinaryOverride[1]->get_Value() ? 1 : 0; }

// Returns the index of the first set switch option, or -1 when none is set.
int cfrmOverride::SwitchOption() {
  for (int i = 0; i < 3; ++i)
    if (optSwitchOverride[i]->get_Value()) return i;
  return -1;
}

com::Ptr<maker::QXCControl> cfrmOverride::EditorControl(Editor editor) {
  return com::query<maker::QXCControl>((editor == Editor::Analog ? edlAnalogValue : edlSwitchValue)->get_Object());
}

std::int32_t cfrmOverride::EnumValue() {
  const std::int32_t index = cboEnumList.get_ListIndex();
  // Instead of returning a value, this raises an invalid-call error when no enum item is chosen.
  if (index < 0) com::Raise(com::vbErrInvalidCall, "No value is chosen");
  return cboEnumList.get_ItemData(index);
}

// Replaces the default focus target, so that after the command the chosen editor gets the focus
// instead of the Override button.
void cfrmOverride::SetFocusTarget(Editor editor) {
  m_focusTarget = {nullptr, (editor == Editor::Analog ? edlAnalogValue : edlSwitchValue).get()};
}

}  // namespace LNS_CEA_QX740r03_CTL

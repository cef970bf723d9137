#pragma once
// The point override dialog: changes, overrides or releases one point of the controller at a
// time (the unit's occupancy command, a local variable, an output or an input network
// variable). Its holder fills the point list and answers NewSelection, GetConnection and
// Updated; the dialog lays itself out for the kind of point and writes through PointWriter.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OverrideDialog.h"
#include "PointWriter.h"
#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/timer.h"

namespace maker {
class PIExtDataLine;
}

namespace LNS_CEA_QX740r03_CTL {

// The selection word: the point kind in the high 16 bits, the point's grid row in the low 16.
inline constexpr std::int32_t SelectionWord(std::int32_t kind, std::int32_t row) { return kind * 65536 | row; }
inline constexpr std::int32_t SelectionKind(std::int32_t word) {
  return (word & ~std::int32_t{65535}) / 65536;
}
inline constexpr std::int32_t SelectionRow(std::int32_t word) { return word & 65535; }

class cfrmOverride : public ui::Form, public OverrideDialog, private OverrideView {
public:
  static constexpr const char* kSection = "DisplayQX";
  static constexpr const char* kPositionValue = "OverridePosition";
  static constexpr const char* kDataError = "* DATA ERROR *";
  static constexpr const char* kNoOverride = "Override support not available for the selected variable.";

  cfrmOverride();
  ~cfrmOverride() override;

  // OverrideDialog
  ui::ComboBox& SelectionBox() override;
  void SelectedPoint(const com::Ptr<qx740lib::DeviceCache>& oCache, std::int32_t lSelection, bool bFromCustom,
                     bool bUnitOverride) override;
  void StatusUpdate() override;
  void putref_UnitCol(const com::Ptr<qx740lib::ValueList>& colUnits) override;
  void ShowModal() override;

  ui::Label lblName;
  ui::ComboBox cboName;
  ui::Label lblCurrentStatus, lblCurrentValue, lblOverride, lblMinOnOff;
  ui::Frame fraBinaryOverride, fraAnalogOverride, fraEnumOverride, fraSnvtSwitchOverride;
  std::array<std::unique_ptr<ui::OptionButton>, 2> optBinaryOverride;
  com::Ptr<ui::ControlExtender> edlAnalogValue;
  ui::ComboBox cboEnumList;
  std::array<std::unique_ptr<ui::OptionButton>, 3> optSwitchOverride;
  com::Ptr<ui::ControlExtender> edlSwitchValue;
  ui::CommandButton cmdOverride, cmdRelease, cmdClose, cmdHelp;
  ui::Label lblOverrideFrame, lblChangeFrame, lblOverrideCmd, lblChangeCmd;
  std::map<int, std::unique_ptr<ui::Label>> lblTitle;
  ui::Timer tmrLogout;

  // The two value editors behind their extenders.
  maker::PIExtDataLine& analogEditor() const;
  maker::PIExtDataLine& switchEditor() const;

  // The commands of the Override and Release buttons.
  void cmdOverride_Click();
  void cmdRelease_Click();
  void cmdClose_Click();
  void cmdHelp_Click();
  void optSwitchOverride_Click(int index);
  void tmrLogout_Timer();

protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(bool& cancel) override;

private:
  // OverrideView
  std::int16_t Identifier() override { return m_iIdentifier; }
  std::int16_t TypeIndex() override { return m_iSNVTtype; }
  std::string SelectedText() override;
  std::int32_t SelectedWord() override;
  bool EnumFrameShown() override { return fraEnumOverride.get_Visible(); }
  int BinaryOption() override;
  int SwitchOption() override;
  com::Ptr<maker::QXCControl> EditorControl(Editor editor) override;
  std::int32_t EnumValue() override;
  void SetFocusTarget(Editor editor) override;

  void RefreshStatus(bool layout);
  void FillEnumList(std::int32_t listId);
  void runCommand(bool release);
  void beginBusy();
  void endBusy();
  // The control that receives the focus when a command ends: a control of the form or an editor.
  struct FocusTarget {
    ui::ControlBase* control = nullptr;
    ui::ControlExtender* editor = nullptr;
  };
  void record(FocusTarget target);
  void noteActivity();
  std::string formatted(const com::Variant& value, const std::string& format) const;

  com::Ptr<qx740lib::DeviceCache> m_oCache;
  com::Ptr<qx740lib::UserLogin> m_oUser;
  com::Ptr<qx740lib::ValueList> m_colUnits;
  std::int16_t m_iSNVTtype = 0;
  std::int16_t m_iIdentifier = 0;
  int m_savedPointer = 0;
  std::array<bool, 4> m_savedEnabled{};
  FocusTarget m_focusTarget;
  bool m_recording = false;
  bool m_firstActivate = true;
  bool m_busy = false;
  bool m_closed = false;
  std::int16_t m_iLeft = 0, m_iTop = 0;
  com::Ptr<maker::PIExtDataLine> analog_, level_;
  std::vector<com::ScopedConnection> links_;
  com::ScopedConnection userLink_;
};

}  // namespace LNS_CEA_QX740r03_CTL

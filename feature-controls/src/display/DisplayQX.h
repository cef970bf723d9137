#pragma once
// The status display: the control library's live view of the programmable controller, nine
// tabs over the device model, driven by its host through I709DevicePluginDisplay.
//
// The procedures keep their documented names and are reachable by the library's own code and
// its tests; hosts see only the two interfaces.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"
#include "interfaces/qxrevision.h"
#include "OverrideDialog.h"
#include "lns_cea_qx740r03_ctl/DisplayQX.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/Points.h"
#include "qx740lib/Status.h"
#include "qx740lib/StatusManager.h"
#include "qx740lib/UserLogin.h"
#include "qx740lib/ValueList.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/hosting.h"
#include "ui/sstab.h"
#include "ui/usercontrol.h"
#include "ui/vsflexgrid.h"

namespace maker {
class PIShowDateTime;
}
namespace qx740 {
class DaxNetworkVariable;
}

namespace LNS_CEA_QX740r03_CTL {

struct RowTexts;

// A control array whose elements sit in different containers (the frames of the tabs).
template <class T>
class ControlSet {
public:
  T& operator()(int index) const {
    auto it = items_.find(index);
    if (it == items_.end())
      com::Raise(ui::errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second;
  }
  T& add(int index, std::unique_ptr<T> item) {
    T& ref = *item;
    items_[index] = std::move(item);
    return ref;
  }
  bool Exists(int index) const { return items_.count(index) != 0; }
  std::vector<int> Indices() const {
    std::vector<int> r;
    for (auto& [i, _] : items_) r.push_back(i);
    return r;
  }
  void clear() { items_.clear(); }

private:
  std::map<int, std::unique_ptr<T>> items_;
};

// The clock dialog of the Set Date/Time button: prepared with the device model, then shown
// modally (ShowModal returns when it has closed).
class SetDateTimeDialog : public virtual com::Object {
public:
  ~SetDateTimeDialog() override;
  virtual void Initialize(const com::Ptr<qx740lib::DeviceCache>& cache) = 0;
  virtual void ShowModal() = 0;
};

// An object the code goes on to use: Nothing raises 91, as a call on Nothing does.
template <class T>
T& Need(const com::Ptr<T>& object) {
  if (!object) com::Raise(com::vbErrObjectNotSet, "Object variable or With block variable not set");
  return *object;
}

// The module state number of an expansion module's status element: the number at the start of
// its text, rounded.
std::int16_t ModuleStatusNumber(const com::Variant& value);
// The self-documentation string as a label shows it: the part after the first ";" (all of it
// without one), with "&" doubled.
std::string SelfDocCaption(const std::string& selfDoc);

class DisplayQX : public ui::UserControl, public _DisplayQX, public I709DevicePluginDisplay {
public:
  // Makes the clock dialog (Nothing: no dialog). The default makes the library's clock dialog.
  using SetDateTimeFactory = std::function<com::Ptr<SetDateTimeDialog>()>;
  // Answers the previous factory.
  static SetDateTimeFactory setSetDateTimeFactory(SetDateTimeFactory factory);
  // What a click of an Override button (index 0, 1, 3 or 4) does. The default is OverrideCommand.
  using OverrideClickHandler = std::function<void(DisplayQX& display, std::int16_t index)>;
  static OverrideClickHandler setOverrideClickHandler(OverrideClickHandler handler);

  DisplayQX();
  ~DisplayQX() override;

  // _DisplayQX
  void ResizeInputsTab() override;

  // I709DevicePluginDisplay
  com::Variant get_ActiveDevice() override;
  com::Variant get_AllDevices() override;
  bool get_SupportsUpload() override { return true; }
  bool get_SupportsDownload() override { return false; }
  bool get_SupportsCompare() override { return false; }
  bool get_SupportsPersistence() override { return false; }
  void SetActiveDevice(com::Variant& vActiveDevice, com::Variant& vAllDevices) override;
  bool Upload() override;
  bool Download() override { return false; }
  void Compare(com::Variant&) override {}

  // ---- Life cycle and binding ----
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Hide() override;
  void UserControl_Terminate() override;
  void InitControl();
  // Empties what the tabs show of the bound device: grid rows unread and blank, values blank.
  void ClearShownDevice();
  // The pointer routines of every tab refresh.
  std::int16_t SetBusyCursor();
  void RestoreCursor(std::int16_t pointer);
  // The connection answer of the objects the control holds.
  void AnswerConnection(com::Ptr<qx740lib::DeviceConnection>& oConn);
  // Holds the open override dialog (Nothing when it closed), answering its connection requests.
  void putref_frmOverride(const com::Ptr<OverrideDialog>& dialog);
  void cmdOverride_Click(std::int16_t Index);
  void cmdSetDateTime_Click();

  // ---- Tabs, refresh and layout ----
  void SSTabDisplay_Click(std::int16_t PreviousTab);
  bool UploadRefresh();
  void RefreshCurrentTab(std::int16_t tab);
  // Shows the current tab (step 3 of the tab change) with the reset flag for tabs 2 to 7.
  void ShowCurrentTab(bool bReset);
  void m_vsfgGrid_AfterScroll();
  void m_vsfgGrid_BeforeUserResize(std::int32_t Row, std::int32_t Col, bool& Cancel);
  void m_vsfgGrid_AfterUserResize(std::int32_t Row, std::int32_t Col);
  void RestoreGridLayouts();
  void SaveGridLayouts();
  static std::string GridLayoutKey(std::int16_t tab);
  void ClearColsChanged();
  // The grid of tab 1 to 7 (null for any other tab).
  ui::VSFlexGrid* GridOfTab(int tab) const;
  void LayoutGridTab(std::int16_t tab, ui::VSFlexGrid& grid);
  void LayoutUnitTab();
  void LayoutDisplaysTab();
  void LayoutBOsTab();
  void LayoutAOsTab();
  void LayoutBVsTab();
  void LayoutAVsTab();
  void LayoutApplicationTab();
  void LayoutGeneralTab();

  // ---- Status objects, value lists, grid set-up and help ----
  void CreateStatusObjects();
  void CreateValueLists();
  bool SetupGrid(ui::VSFlexGrid* grid, bool bReset, std::int16_t rows, const std::string& columns);
  static void ResetRowMarks(ui::VSFlexGrid* grid);
  void AssignHelpIDs();

  // ---- Unit and General tabs ----
  void RefreshUnitTab();
  void RefreshGeneralTab();
  // A network variable of the bound device by LonMark object and name; Nothing when the device
  // has no such variable. Without a device model or node it raises.
  com::Ptr<qx740::DaxNetworkVariable> NetworkVariable(std::int16_t object, const std::string& name) const;

  // Displays, point grids and Application tab
  // (members of these tabs may be added in this section)
  // DisplayQX_Displays.cpp
  void RefreshDisplaysTab();
  void cboDisplay_Click();
  bool LoadCustomDisplay(std::int16_t index);
  void SetupDisplayRows(const com::Ptr<qx740lib::CustomDisplay>& display);
  void FillDisplayRows(const com::Ptr<qx740lib::CustomDisplay>& display);
  void FillDisplayRow(const com::Ptr<qx740lib::DisplayLine>& line, std::int32_t row);
  void UpdateDisplayOverrideButton();
  void vsfgDisplay_DblClick();
  void vsfgDisplay_SelChange();
  void vsfgDisplay_BeforeEdit(std::int32_t Row, std::int32_t Col, bool& Cancel);
  void vsfgDisplay_StartEdit(std::int32_t Row, std::int32_t Col, bool& Cancel);
  // The index of the display last chosen in the list (kept per control).
  std::int16_t CurrentDisplayIndex = 0;
  // DisplayQX_Points.cpp
  void ShowInputsTab(bool bForce);
  void ShowBinaryOutputsTab(bool bForce);
  void ShowAnalogOutputsTab(bool bForce);
  void ShowBinaryVariablesTab(bool bForce);
  void ShowAnalogVariablesTab(bool bForce);
  void FillInputsGrid();
  void FillBinaryOutputsGrid();
  void FillAnalogOutputsGrid();
  void FillBinaryVariablesGrid();
  void FillAnalogVariablesGrid();
  void optBVGroup_Click(std::int16_t Index);
  void optAVGroup_Click(std::int16_t Index);
  void vsfgInputs_SelChange();
  void vsfgBOs_SelChange();
  void vsfgBOs_DblClick();
  void vsfgAOs_DblClick();
  void vsfgAOs_Click();
  void vsfgBVs_Click();
  void vsfgAVs_Click();
  // DisplayQX_Application.cpp
  void ShowApplicationTab(bool bForce);
  void RefreshScheduleState();
  void FillCalculationsGrid();
  void UpdateClearCalcButton();
  void cmdClearCalc_Click();
  // The lists and texts the grid rows show values with.
  RowTexts rowTexts() const;
  // The controller's counts: the bound revision, else one made for the purpose.
  IQXRevision& Counts();
  com::Ptr<IQXRevision> m_oCounts;
  bool m_bInDisplayClick = false;
  // Ended, possibly while a click waits in a dialog or box: the click then stops.
  bool m_bTerminated = false;
  // (end of the Displays, point grids and Application tab section)

  // ---- Point override (DisplayQX_Override.cpp) ----
  // The Override command of button Index: the access check, the point list, the modal dialog.
  void OverrideCommand(std::int16_t Index);
  void frmOverride_NewSelection(std::int32_t lSelection, OverridePoint& point);
  void frmOverride_Updated(std::int32_t lType, std::int32_t lIOPoint);
  // "On" and "Off" of network-variable lines, loaded on first use.
  std::string m_sNvOnText, m_sNvOffText;

  // ---- State ----
  com::Ptr<qx740lib::DeviceCache> m_oCache;
  com::Ptr<qx740lib::DeviceCache> m_oCacheMode1;
  com::Ptr<IQXRevision> m_oRevision;
  bool m_bCacheOK = false;
  com::Ptr<com::Collection> m_colStatus;
  com::Ptr<qx740lib::InputStatus> m_oStatusInputs;
  com::Ptr<qx740lib::BinaryOutputStatus> m_oStatusBOs;
  com::Ptr<qx740lib::AnalogOutputStatus> m_oStatusAOs;
  com::Ptr<qx740lib::BasBinaryStatus> m_oStatusBVTs;
  com::Ptr<qx740lib::BasAnalogStatus> m_oStatusAVTs;
  com::Ptr<qx740lib::PressureInputStatus> m_oStatusPSI;
  com::Ptr<qx740lib::CalculationStatus> m_oStatusCalc;
  com::Ptr<qx740lib::UserLogin> m_oUser;
  com::Ptr<OverrideDialog> m_frmOverride;
  // The grid of the current tab; null on tabs without one and after Hide.
  ui::VSFlexGrid* m_vsfgGrid = nullptr;
  com::Ptr<SetDateTimeDialog> m_frmSetDateTime;
  bool m_bUserMode = false;
  bool m_bTabsEnabled = false;
  std::array<bool, 10> m_bColsChanged{};
  std::string m_sExceptionCaption;
  com::Ptr<qx740lib::ValueList> m_vlUnits, m_vlInputTypes, m_vlOverrideSources, m_vlOccupancy, m_vlCalcTypes,
      m_vlModuleStatus;
  std::array<std::string, 2> m_sBinState;
  std::string m_sFailText, m_sOnText, m_sCancelText;
  // The manual occupancy command as the Unit tab last read it (the override selection reads it).
  std::uint8_t m_bytOccManCmd = 0;
  // The two diagnostic texts, loaded on first use.
  std::string m_sNoDiagSincePowerUp, m_sNoDiag;
  bool m_bDiagTextsLoaded = false;

  // ---- The form ----
  std::unique_ptr<ui::SSTab> SSTabDisplay;
  ControlSet<ui::Frame> fraBase;
  ControlSet<ui::Frame> fraInner;
  ControlSet<ui::CommandButton> cmdOverride;
  // Unit
  std::unique_ptr<ui::Frame> fraName;
  std::unique_ptr<ui::Label> lblOpStatus, lblOpStatusText, lblAlarmMsg, lblAlarmMsgText, lblDeviceName;
  com::Ptr<ui::ControlExtender> pisdtDate, pisdtTime;
  ControlSet<ui::Label> lblModuleHdr, lblModuleStatus;
  std::unique_ptr<ui::CommandButton> cmdSetDateTime;
  // Displays
  std::unique_ptr<ui::Label> lblDisplay, lblDspOverride, lblDspChange;
  std::unique_ptr<ui::ComboBox> cboDisplay;
  com::Ptr<ui::VSFlexGrid> vsfgDisplay;
  // Point grids
  com::Ptr<ui::VSFlexGrid> vsfgInputs, vsfgBOs, vsfgAOs, vsfgBVs, vsfgAVs;
  ControlSet<ui::OptionButton> optBVGroup, optAVGroup;
  // Application
  std::unique_ptr<ui::Label> lblSchedState, lblSchedStateText, lblSchedException;
  com::Ptr<ui::ControlExtender> pisdtDayTime;
  std::unique_ptr<ui::CommandButton> cmdClearCalc;
  com::Ptr<ui::VSFlexGrid> vsfgCalculations;
  // General
  std::unique_ptr<ui::Label> lblName, lblNameText, lblNID, lblNIDText, lblState, lblStateText, lblMfgID,
      lblMfgIDText, lblFirmware, lblFirmwareText, lblSelfDoc, lblSelfDocText;

  // Runs a handler of a control's event: model errors are dropped (nothing reaches Qt).
  template <class F>
  void quietly(F&& f) {
    (void)com::guard(std::forward<F>(f));
  }

  // The maker's date and time displays behind their extenders.
  maker::PIShowDateTime* DateTimeDisplay(const com::Ptr<ui::ControlExtender>& extender) const;

private:
  void buildForm();
  void connectEvents();
  // Places one of the maker's controls, made here, as a designed control of the form.
  com::Ptr<ui::ControlExtender> placeMakerControl(const com::Ptr<ui::IControl>& control, const std::string& name,
                                                  QWidget* container, double left, double top, double width,
                                                  double height);
  std::vector<com::ScopedConnection> links_;
  std::vector<com::ScopedConnection> gridLinks_;  // events of m_vsfgGrid
  std::vector<com::ScopedConnection> objectLinks_;  // GetConnection of the held objects
  com::ScopedConnection overrideLink_;
  std::vector<com::ScopedConnection> overrideLinks_;  // NewSelection and Updated of the dialog
  std::vector<com::Ptr<ui::ControlExtender>> hosted_;
};

}  // namespace LNS_CEA_QX740r03_CTL

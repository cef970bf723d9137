#pragma once
// The main window's smaller duties: its reactions to the Object Server's events, the log
// commands of its menu, the monitor (a table of one empty record in this build) and the
// resource-file look-up of a device's LonMark objects, DrfLookUp (ready, not called).
#include <array>
#include <cstdint>
#include <vector>

#include "com/com.h"
#include "plugin_program/ResourceCatalog.h"
#include "plugin_program/fMain.h"
#include "ui/controls.h"
#include "ui/controls_common.h"

namespace plugin_program {

struct MonitorRecord {
  ui::TextBox* DisplayBox = nullptr;  // the text box that shows the monitored value
};
// Nothing in the program fills it.
extern std::array<MonitorRecord, 1> g_MonitorTable;

// The plug-in's resource files for the catalog: none in this build.
extern std::vector<ResourceEntry> ResourceTable;

// Connects the window's menu commands (once per window) and the Object Server control's events
// (at each load, the control being new).
void ConnectMenuCommands(fMain& form);
void ConnectServerEvents(fMain& form);

void lcaOS_OnSessionChange();
void lcaOS_OnMonitorPointUpdate(std::int32_t tag, const com::Variant& value);
bool ShowMonitorValue(MonitorRecord& rec, com::Variant value);
bool SetMonitorState(bool state);

void mnuClearLog_Click(fMain& form);
void mnuSaveLog_Click(fMain& form);
void mnuSaveLogAs_Click(fMain& form);
void smnuMonitor_Click(std::int16_t index);

// Sets each LonMark object of the window's device to the scope of the resource files its
// profile was found in; False after a failure.
bool DrfLookUp(fMain& form);
bool DrfLookUp(const com::Ptr<com::Object>& appDevice);
// Adds the plug-in's resource files to the catalog; False after a failure.
bool AddResourceFiles();

}  // namespace plugin_program

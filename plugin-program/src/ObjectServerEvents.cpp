/*
 * Connects the main form's log menu, monitor submenu and object-server events to their handlers,
 * and holds two routines that work on the resource catalog. Event handlers run inside guards, so
 * their failures never leave them, and monitor updates reach g_MonitorTable by tag. DrfLookUp goes
 * through an application device's LonMark objects and gives each one the first scope, from 6 down
 * to 3, whose resource file holds a matching profile. AddResourceFiles adds the file of each
 * ResourceTable entry that the catalog answers with status 4 for, then refreshes the catalog. In
 * both routines every step goes through attempt, and an Abort closes any open catalog and returns
 * false.
 */
#include "plugin_program/ObjectServerEvents.h"

#include <optional>

#include "com/classes.h"
#include "com/error.h"
#include "com/text.h"
#include "lns/lns.h"
#include "plugin_program/CRegistry.h"
#include "plugin_program/Xif.h"
#include "plugin_program/fProgress.h"
#include "ui/application.h"
#include "ui/guard.h"
#include "ui/seams.h"

namespace plugin_program {

IResourceCatalog::~IResourceCatalog() = default;
IResourceFile::~IResourceFile() = default;
IResourceProfile::~IResourceProfile() = default;

// A single record: only tag 1 reaches it.
std::array<MonitorRecord, 1> g_MonitorTable;
std::vector<ResourceEntry> ResourceTable;

namespace {

// Dispatch identifiers of the log control's commands.
constexpr std::int32_t kLogClear = 0x60030005;
constexpr std::int32_t kLogSave = 0x60030006;
constexpr std::int32_t kLogSaveAs = 0x60030007;

// Any error while finding the log control or invoking the command is dropped by the guard, so a
// menu click never fails.
void callLog(fMain& form, std::int32_t dispid) {
  com::guard([&] {
    auto log = com::cast<com::IDispatch>(form.EchLog->get_Object());
    com::Args none;
    log->Invoke(dispid, com::DispKind::Method, none);
  });
}

// AddResourceFiles treats an empty answer as a failure; DrfLookUp does not check it.
std::string lonWorksFolder() {
  std::string section = "SOFTWARE\\LonWorks", name = "LonWorks Path";
  return CRegistry().get_MachineSetting(section, name);
}

// One step of a routine whose errors go to an Abort, Retry, Ignore box: Retry runs the step
// again, Ignore goes on after it, Abort answers false (the routine's failure exit).
template <class F>
bool attempt(const std::string& title, int icon, F&& step) {
  // Retry runs the same step again over the same captured variables; Ignore returns true even
  // though the step's results may be unset, which is why later steps read objects through use.
  for (;;) {
    try {
      step();
      return true;
    } catch (...) {
      const com::Error e = com::errorFromCurrentException();
      const int answer = ui::MsgBox(e.description(), ui::vbAbortRetryIgnore | icon, title);
      if (answer == ui::vbRetry) continue;
      return answer != ui::vbAbort;
    }
  }
}

// The object a step works on; a missing one (its own step was ignored) fails this step into the
// error box instead of calling through nothing.
template <class T>
T& use(const com::Ptr<T>& object) {
  // Raising here sends an ignored earlier step's null object into this step's own error box.
  if (!object) com::Raise(com::vbErrObjectNotSet);
  return *object;
}

}  // namespace

// Each handler keeps a raw pointer to the form, so the form must outlive its menu signals.
void ConnectMenuCommands(fMain& form) {
  fMain* f = &form;
  form.mnuClearLog.Click.connect([f] { ui::runHandler([&] { mnuClearLog_Click(*f); }); });
  form.mnuSaveLog.Click.connect([f] { ui::runHandler([&] { mnuSaveLog_Click(*f); }); });
  form.mnuSaveLogAs.Click.connect([f] { ui::runHandler([&] { mnuSaveLogAs_Click(*f); }); });
  // Index 0 turns monitoring on and 1 turns it off; other indexes do nothing.
  form.smnuMonitor.Click.connect([](std::int16_t index) { ui::runHandler([&] { smnuMonitor_Click(index); }); });
}

void ConnectServerEvents(fMain& form) {
  // The event name is matched without regard to case; a monitor update needs at least two
  // arguments, the tag and then the value.
  form.lcaOS->ObjectEvent.connect([](const std::string& name, com::Args& args) {
    // Events never end the program: whatever fails inside them is passed over.
    com::guard([&] {
      if (com::iequals(name, "OnSessionChange"))
        lcaOS_OnSessionChange();
      else if (com::iequals(name, "OnMonitorPointUpdate") && args.size() >= 2)
        lcaOS_OnMonitorPointUpdate(args[0].toLong(), args[1]);
      // OnSystemNotify: nothing to do.
    });
  });
}

void lcaOS_OnSessionChange() { ui::RefreshActiveWindow(); }

void lcaOS_OnMonitorPointUpdate(std::int32_t tag, const com::Variant& value) {
  // Tags count from 1: tag 1 gives entry 0, and tag 0 or 2 fall outside and are ignored. The
  // 64-bit sum keeps tag minus 1 from overflowing at the lowest 32-bit tag.
  const std::int64_t entry = static_cast<std::int64_t>(tag) - 1;
  if (entry < 0 || entry >= static_cast<std::int64_t>(g_MonitorTable.size())) return;
  ShowMonitorValue(g_MonitorTable[static_cast<std::size_t>(entry)], value);
}

// True when no error was raised; a record without a display box also counts as success.
bool ShowMonitorValue(MonitorRecord& rec, com::Variant value) {
  return !com::guard([&] {
    if (rec.DisplayBox) rec.DisplayBox->put_Text(value.toString());
  });
}

// Returns its argument and changes no state.
bool SetMonitorState(bool state) { return state; }

void mnuClearLog_Click(fMain& form) { callLog(form, kLogClear); }
void mnuSaveLog_Click(fMain& form) { callLog(form, kLogSave); }
void mnuSaveLogAs_Click(fMain& form) { callLog(form, kLogSaveAs); }

void smnuMonitor_Click(std::int16_t index) {
  if (index == 0)
    SetMonitorState(true);
  else if (index == 1)
    SetMonitorState(false);
}

bool DrfLookUp(fMain& form) { return DrfLookUp(form.get_AppDevice()); }

bool DrfLookUp(const com::Ptr<com::Object>& appDevice) {
  const std::string title = "fMain DrfLookUp";
  const int icon = ui::vbCritical;
  com::Ptr<lns::AppDevice> device;
  std::string programId;
  com::Ptr<lns::LonMarkObjects> objects;
  com::Ptr<IResourceCatalog> catalog;
  com::Ptr<IResourceProfile> profile;
  com::Ptr<IResourceFile> file;
  std::string lonWorks;
  std::int32_t handle = 0;

  // The status stays -1 when the call throws, so a failed close always shows its message.
  auto closeCatalog = [&] {
    std::int32_t status = -1;
    com::guard([&] { status = use(catalog).CloseCatalog(handle); });
    if (status != 0) ui::MsgBox("Error closing the catalog", ui::vbOKOnly | ui::vbCritical, ui::AppTitle());
  };
  auto release = [&] {
    objects.reset();
    catalog.reset();
    profile.reset();
    file.reset();
  };
  // The catalog is closed before the references are dropped, while its handle can still be used.
  auto failureExit = [&] {
    if (catalog) closeCatalog();
    ReleaseProgress();
    release();
    return false;
  };

  if (!attempt(title, icon, [&] { Progress().put_DisplayStatus("Complete DRF look-up in progress..."); }))
    return failureExit();
  if (!attempt(title, icon, [&] {
        device = com::cast<lns::AppDevice>(appDevice);
        programId = use(device).get_ProgramId();
      }))
    return failureExit();
  if (!attempt(title, icon, [&] { objects = use(device).get_Interface()->get_LonMarkObjects(); })) return failureExit();
  if (!attempt(title, icon, [&] {
        catalog = com::cast<IResourceCatalog>(com::CreateObject(kResourceCatalogProgId));
        profile = com::cast<IResourceProfile>(com::CreateObject(kResourceProfileProgId));
        file = com::cast<IResourceFile>(com::CreateObject(kResourceFileProgId));
      }))
    return failureExit();
  if (!attempt(title, icon, [&] { lonWorks = lonWorksFolder(); })) return failureExit();
  std::int32_t status = -1;
  if (!attempt(title, icon, [&] { status = use(catalog).OpenCatalog(lonWorks + "/Types", 1, handle); }))
    return failureExit();
  // A nonzero open status ends the routine with no error box.
  if (status != 0) return failureExit();

  std::int32_t count = 0;
  if (!attempt(title, icon, [&] { count = use(objects).get_Count(); })) return failureExit();
  // Collection positions count from 1.
  for (std::int32_t position = 1; position <= count; ++position) {
    com::Ptr<lns::LonMarkObject> object;
    std::int16_t type = 0;
    if (!attempt(title, icon, [&] {
          object = use(objects).Item(com::Variant(position));
          type = object->get_Type();
        }))
      return failureExit();
    // The object can be null here only after its step was ignored; that object is then skipped.
    if (!object) continue;
    // Scopes are tried from 6 down to 3, and the first with a profile that matches the object's
    // type wins.
    for (std::int16_t scope : {6, 5, 4, 3}) {
      std::string fileName;
      std::int32_t fileValue = 0, fileHandle = 0;
      com::Variant detail;
      status = -1;
      if (!attempt(title, icon, [&] {
            status = use(catalog).GetResourceFile(handle, programId, scope, 4, 0, fileName, fileValue, detail);
          }))
        return failureExit();
      // A nonzero status means no file was named at this scope, so the next scope is tried.
      if (status != 0) continue;
      // A named file that cannot be opened: the next scope may have one that can.
      status = -1;
      if (!attempt(title, icon, [&] { status = use(file).OpenFile(fileName, 4, fileValue, 0, fileHandle); }))
        return failureExit();
      if (status != 0) continue;
      bool found = false;
      const bool ok = attempt(title, icon, [&] {
        if (use(profile).LookUpProfile(fileHandle, type) == 0) {
          object->put_Scope(scope);
          found = true;
          Progress().put_DisplayStatus("Set " + object->get_Name() + " mode = " + std::to_string(scope));
        }
      });
      auto closeFile = [&] { use(file).CloseFile(fileHandle); };
      // After an Abort in the look-up the file is still closed, quietly, before the routine fails.
      if (!ok) {
        com::guard(closeFile);
        return failureExit();
      }
      // Closing is a step of its own: its error is shown like any other.
      if (!attempt(title, icon, closeFile)) return failureExit();
      // A match stops the search, so later, lower scopes never overwrite the scope just set.
      if (found) break;
    }
  }

  closeCatalog();
  release();
  return true;
}

bool AddResourceFiles() {
  const std::string title = ui::AppTitle();
  const int icon = ui::vbCritical;
  com::Ptr<IResourceCatalog> catalog;
  std::int32_t handle = 0;
  auto failureEnd = [&] {
    if (catalog) com::guard([&] { catalog->CloseCatalog(handle); });
    catalog.reset();
    return false;
  };

  std::string lonWorks;
  if (!attempt(title, icon, [&] {
        lonWorks = lonWorksFolder();
        // Error 76 reaches the box; choosing Ignore goes on with an empty folder.
        if (lonWorks.empty()) com::Raise(76, "The LonWorks folder is not known");
      }))
    return failureEnd();
  std::int32_t status = -1;
  if (!attempt(title, icon, [&] {
        catalog = com::cast<IResourceCatalog>(com::CreateObject(kResourceCatalogProgId));
        status = catalog->OpenCatalog(lonWorks + "/Types", 0, handle);
      }))
    return failureEnd();
  if (status != 0) return failureEnd();

  for (const ResourceEntry& entry : ResourceTable) {
    bool ended = false;
    if (!attempt(title, icon, [&] {
          std::string fileName;
          std::int32_t fileValue = 0;
          com::Variant detail;
          status = catalog->GetResourceFile(handle, entry.programId, entry.scope, 3, 0, fileName, fileValue, detail);
          // On status 4 only the file-name part of the entry's path is added and the catalog
          // refreshed; any other nonzero status ends the routine.
          if (status == 4) {
            status = catalog->AddFile(handle, com::splitPath(entry.path).second);
            if (status == 0) status = catalog->RefreshCatalog(handle);
          }
          ended = status != 0;
        }))
      return failureEnd();
    // A nonzero status ends the routine without a box, leaving the remaining entries unprocessed.
    if (ended) return failureEnd();
  }
  if (!attempt(title, icon, [&] { status = catalog->CloseCatalog(handle); })) return failureEnd();
  if (status != 0) return failureEnd();
  catalog.reset();

  // A remote client is reminded once, after the catalog is closed, that the server needs the same
  // files.
  if (g_bRemoteClient)
    ui::MsgBox(
        "Register this Plug-In on the LNS Server computer to ensure all resource files required by this Plug-In "
        "are available to the server. Failure to do so may cause unexpected errors.",
        ui::vbOKOnly | ui::vbExclamation, title);
  return true;
}

}  // namespace plugin_program

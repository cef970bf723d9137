/*
 * Registers and deregisters the plug-in's commands as component applications, in the collection
 * that each command record's scope names. It also gives display names for object classes and
 * commands. RegisterCommands finds or imports the device template for the first record's program
 * ID. For every record it then finds or adds the matching application, sets its fields and asks
 * once per record name about the default action. UnregisterCommands uses RemoveComponentApps to
 * take them out again, optionally with unused templates. A RemovalFailures object in scope
 * collects what stayed; between steps, progress text and StopIfEnding let an ending program stop
 * early.
 */
#include "plugin_program/Install.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "com/error.h"
#include "com/text.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"
#include "plugin_program/ObjectServerEvents.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/Xif.h"
#include "plugin_program/fMain.h"
#include "plugin_program/fProgress.h"
#include "ui/application.h"
#include "ui/seams.h"

namespace plugin_program {

// Read by RemoveComponentApps and UnregisterCommands: when false, deregistration shows no status
// text and removes unused templates without asking.
bool g_bShowProgress = false;

namespace {

// The plug-in's own version, written into each of its component applications.
constexpr const char* kPlugInVersion = "1.0.0";

// Switch of the resource-file step of RegisterCommands: off in this build.
bool g_addResourceFilesEnabled = false;

// What a removal could not take out, for the deregistration to report: collected only while
// one runs, as nobody reads them otherwise and a served process would keep them for its life.
std::vector<std::string>* g_removalFailures = nullptr;
// Does nothing unless a RemovalFailures object is alive, because only then does g_removalFailures
// point at its list.
void noteRemovalFailure(const std::string& what, const com::Error& e) {
  if (g_removalFailures) g_removalFailures->push_back(what + ": " + e.description());
}

// Profile() raises when no profile is installed, so every step that compares ProgIDs needs
// SetProfile to have run first.
const std::string& progId() { return Profile().progId; }

// The progress window's status text, then pending window messages run.
void status(const std::string& text) {
  // StopIfEnding runs after DoEvents because handling the pending messages may start the program's
  // end.
  Progress().Status.put_Caption(text);
  ui::DoEvents();
  StopIfEnding();
}

// Raises when no system is open, so registration and template clean-up need networkName to have
// opened one.
com::Ptr<lns::DeviceTemplates> deviceTemplates() {
  if (!g_System) com::Raise(com::vbErrObjectNotSet);
  return g_System->get_TemplateLibrary()->get_DeviceTemplates();
}

com::Ptr<lns::ComponentApps> objectServerApps() { return MainForm().ObjectServer()->get_ComponentApps(); }

// The collection a record's scope names, for one device template; null for an unknown scope.
com::Ptr<lns::ComponentApps> appsByScope(std::int32_t scope, const com::Ptr<lns::DeviceTemplate>& tmpl,
                                         const std::string& lonMarkObjectName) {
  // Scopes 1 and 2 ignore the template, so RemoveComponentApps can pass null for them. Scopes 3
  // and 4 dereference it.
  switch (scope) {
    case 1: return objectServerApps();
    case 2:
      if (!g_System) com::Raise(com::vbErrObjectNotSet);
      return g_System->get_ComponentApps();
    case 3: return tmpl->get_ComponentApps();
    case 4:
      // Scope 4 looks up the named LonMark object on the template's interface and raises if the
      // name is unknown.
      return tmpl->get_DeviceInterface()
          ->get_LonMarkObjects()
          ->Item(com::Variant(lonMarkObjectName))
          ->get_ComponentApps();
    default: return nullptr;
  }
}

// name, or name + " (n)" for the first n not taken among at most 1000 look-ups.
template <class Exists>
std::string uniqueName(const std::string& name, Exists exists) {
  // A look-up that throws counts as free, so that candidate is returned. With "Foo" and "Foo (1)"
  // taken, the loop checks "Foo", then "Foo (1)", then "Foo (2)", and returns "Foo (2)".
  std::string candidate = name;
  for (int n = 1; n <= 1000; ++n) {
    if (!com::guardOr(false, [&] { return exists(candidate); })) return candidate;
    candidate = name + " (" + std::to_string(n) + ")";
  }
  return candidate;
}

}  // namespace

// Returns the previous setting, so a caller can restore it afterwards.
bool setAddResourceFilesEnabled(bool enabled) { return std::exchange(g_addResourceFilesEnabled, enabled); }

std::string ObjectClassName(std::int16_t classId) {
  static const char* const kNames[] = {"Object Server",
                                       "Network",
                                       "Networks",
                                       "System",
                                       "Systems",
                                       "Subsystem",
                                       "Subsystems",
                                       "Application Device",
                                       "Application Devices",
                                       "Router",
                                       "Routers",
                                       "Router Side",
                                       "Channel",
                                       "Channels",
                                       "Network Interface",
                                       "Network Interfaces",
                                       "Subnet",
                                       "Subnets",
                                       "Connections",
                                       "Interface",
                                       "Interfaces",
                                       "Template Library",
                                       "Network Variable",
                                       "Network Variables",
                                       "Message Tag",
                                       "Message Tags",
                                       "Configuration Property",
                                       "Configuration Properties",
                                       "LonMark Object",
                                       "LonMark Objects",
                                       "Component Application",
                                       "Component Applications",
                                       "Hardware Template",
                                       "Hardware Templates",
                                       "Build Template",
                                       "Build Templates",
                                       "Device Template",
                                       "Device Templates",
                                       "Program Template",
                                       "Program Templates",
                                       "Network Service Device",
                                       "Network Service Devices",
                                       "Connection Description Template",
                                       "Connection Description Templates",
                                       "Error",
                                       "LonMark Alarm",
                                       "Object Status",
                                       "Network Variable Field",
                                       "Detail Info",
                                       nullptr,  // 49: none
                                       "Extension",
                                       "Extensions",
                                       "Recovery Status"};
  // kCount is 53, so IDs 0 to 52 have names except 49. ID 49, negative IDs and IDs from 53 up give
  // "Custom ID = n", for example "Custom ID = 49".
  constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  if (classId >= 0 && classId < kCount && kNames[classId]) return kNames[classId];
  return "Custom ID = " + std::to_string(classId);
}

std::string CommandName(std::int32_t commandId) {
  static const std::pair<std::int32_t, const char*> kNames[] = {
      {1, "New"},      {2, "Edit Source"},       {10, "Build Image"},   {11, "Commission"},
      {12, "Load"},    {13, "Configure"},        {14, "Calibrate"},     {15, "Connect"},
      {20, "Browse"},  {21, "Monitor"},          {22, "Control"},       {23, "Report"},
      {30, "Online"},  {31, "Offline"},          {32, "Reset"},         {33, "Test"},
      {34, "Wink"},    {40, "Uninstall"},        {41, "Replace"},       {50, "Register"},
      {60, "Recover"}, {61, "Monitor Recovery"}, {70, "Security Level"}};
  // Linear search of the table: 50 gives "Register", and an absent ID such as 51 gives "Custom
  // command 51".
  for (const auto& [id, name] : kNames)
    if (id == commandId) return name;
  return "Custom command " + std::to_string(commandId);
}

std::string UniqueTemplateName(const std::string& base, const com::Ptr<lns::DeviceTemplates>& templates) {
  // An empty base returns empty without any look-up, and RegisterCommands treats that as failure.
  if (base.empty()) return {};
  return uniqueName(base, [&](const std::string& name) { return templates->tryItem(com::Variant(name)) != nullptr; });
}

com::Ptr<lns::ComponentApp> AddComponentApp(const com::Ptr<lns::ComponentApps>& collection, std::int16_t index) {
  // at() throws std::out_of_range for an index outside the records, so a bad index never reads
  // past the table.
  const CommandRecord& record = g_CommandRecords.at(static_cast<std::size_t>(index));
  com::Ptr<lns::ComponentApp> app;
  std::string name = record.name;
  com::guard([&] {
    // If the uniqueness search itself throws, the record's own name is used unchanged.
    name =
        uniqueName(record.name, [&](const std::string& n) { return collection->tryItem(com::Variant(n)) != nullptr; });
  });
  if (auto failed =
          com::guard([&] { app = collection->Add(name, progId(), static_cast<std::int16_t>(record.objectClassId)); })) {
    // The error number and description are shown run together. The null return leads the caller to
    // raise "object not set".
    ui::MsgBox(std::to_string(failed->number()) + failed->description(), ui::vbOKOnly, ui::AppTitle());
    return nullptr;
  }
  return app;
}

bool RegisterCommands() {
  // The pointer saved here is restored on every exit: success, abort and the catch block.
  const int pointer = ui::ScreenMousePointer();
  ui::SetScreenMousePointer(ui::vbHourglass);

  std::string errorText;
  try {
    // Stored globally for other code. Here it only stops a remote client from adding a template.
    g_bRemoteClient = MainForm().ObjectServer()->get_Remote();
    auto templates = deviceTemplates();

    // The template list: the records' program ID when a template has it.
    std::vector<std::string> templateList;
    // Only the first record's program ID, cut to 16 characters, is looked up. If ItemByProgramId
    // throws, templateList stays empty, so the list holds at most one ID.
    std::string wanted = g_CommandRecords[0].programId.substr(0, 16);
    com::guard([&] {
      templates->ItemByProgramId(wanted);
      templateList.push_back(wanted);
    });

    if (templateList.empty()) {
      if (g_bRemoteClient) {
        errorText = "Remote client cannot add a template.";
        // The Error carries no text; the message the user sees comes from errorText, appended in
        // the catch block.
        throw com::Error();
      }
      // If FindXifFile finds nothing, LocateXifFile is asked next, which may fill xif.
      std::string xif = FindXifFile(wanted);
      if (xif.empty()) {
        StopIfEnding();  // nobody is asked for the file
        LocateXifFile(xif, wanted);
      }
      if (xif.empty()) {
        errorText = "Unable to find XIF file/create a template.";
        throw com::Error();
      }
      std::string base = com::splitPath(xif).second;
      // Keeps the file name up to its first dot: "Dev.v2.xif" gives "Dev". A name without a dot
      // stays whole.
      base = base.substr(0, base.find('.'));
      const std::string name = UniqueTemplateName(base, templates);
      if (name.empty()) {
        errorText = "Could not create a unique template name.";
        throw com::Error();
      }
      auto added = templates->Add(name, 1);
      if (com::guard([&] { added->Import(xif); })) {
        errorText = "Could not import the external interface file " + xif + ".";
        // The new template that failed to import is removed again, and its own removal failure is
        // swallowed. This is done before throwing, so nothing half-created stays.
        com::guard([&] { templates->Remove(name); });
        throw com::Error();
      }
      // The program ID is read from the imported template rather than reusing wanted, so the later
      // look-up uses what the template reports.
      templateList.push_back(added->get_ProgramId());
    }

    std::vector<std::pair<std::string, bool>> answers;
    for (const std::string& programId : templateList) {
      auto tmpl = templates->ItemByProgramId(programId);
      const std::string templateName = tmpl->get_Name();
      for (std::int16_t index = 0; index < static_cast<std::int16_t>(g_CommandRecords.size()); ++index) {
        const CommandRecord& record = g_CommandRecords[static_cast<std::size_t>(index)];
        // A scope other than 1 to 4 gives null. That record is reported in the status line and
        // skipped, and the rest go on.
        auto apps = appsByScope(record.scope, tmpl, record.lonMarkObjectName);
        if (!apps) {
          errorText = "ComponentApp was not created.";
          status("Error adding command " + CommandName(record.commandId) + " for Device Template" + " " + templateName +
                 ". " + "\r\n" + errorText);
          continue;
        }
        status(templateName + "\r\n" + "Adding command " + CommandName(record.commandId) + " for " +
               ObjectClassName(static_cast<std::int16_t>(record.objectClassId)) + " objects...");

        com::Ptr<lns::ComponentApp> app;
        // Scans the 1-based collection until the first application of this ProgID with the same
        // command ID and object class. A rerun reuses that application instead of adding a
        // duplicate.
        for (std::int32_t i = 1; i <= apps->get_Count() && !app; ++i) {
          auto candidate = apps->Item(com::Variant(i));
          if (candidate->get_ProgId() == progId() && candidate->get_CommandId() == record.commandId &&
              candidate->get_ObjectClassId() == record.objectClassId)
            app = candidate;
        }
        if (!app) app = AddComponentApp(apps, index);
        // Reached when AddComponentApp failed after its message box, so registration stops in the
        // catch block.
        if (!app) com::Raise(com::vbErrObjectNotSet);
        app->put_CommandId(record.commandId);
        app->put_Description(record.description);
        app->put_Version(kPlugInVersion);
        // Fields are rewritten even on a reused application, so a rerun also refreshes its
        // description and version.
        app->put_Option("0");

        bool answer = false;
        // Answers are keyed by record name. A later record with the same name takes the first
        // answer without asking, and a record that does not ask stores false.
        auto known =
            std::find_if(answers.begin(), answers.end(), [&](const auto& a) { return a.first == record.name; });
        if (known != answers.end()) {
          answer = known->second;
        } else {
          if (record.askDefaultAction) {
            StopIfEnding();  // an ending program asks nobody
            const std::string command = CommandName(record.commandId);
            std::string question;
            // Scope 3 asks about the template's devices and scope 4 about one LonMark object on
            // them. Other scopes ask about the object class.
            if (record.scope == 3)
              question = "Do you wish to make " + command + " the default action for " + templateName + " devices?";
            else if (record.scope == 4)
              question = "Do you wish to make " + command + " the default action for the LonMark object " +
                         record.lonMarkObjectName + " on " + templateName + " devices?";
            else
              question = "Do you wish to make " + command + " the default action for " +
                         ObjectClassName(static_cast<std::int16_t>(record.objectClassId)) + " objects?";
            answer = ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, Profile().plugInName) == ui::vbYes;
          }
          answers.emplace_back(record.name, answer);
        }
        if (answer) {
          app->put_DefaultAction(true);
          // Every application in the collection that belongs to another ProgID loses the default
          // action; this plug-in's own applications keep theirs.
          for (std::int32_t i = apps->get_Count(); i >= 1; --i) {
            auto other = apps->Item(com::Variant(i));
            if (other->get_ProgId() != progId()) other->put_DefaultAction(false);
          }
        } else {
          // A No answer actively clears the flag, so a default set on an earlier run is undone.
          app->put_DefaultAction(false);
        }
        ui::DoEvents();
        StopIfEnding();
      }
    }

    if (g_addResourceFilesEnabled) {
      // Retry repeats AddResourceFiles, Ignore goes on to success, and Abort returns false.
      while (!AddResourceFiles()) {
        const int answer = ui::MsgBox("Unable to add the resources listed in the ResourceTable to the catalog",
                                      ui::vbAbortRetryIgnore | ui::vbInformation, ui::AppTitle());
        if (answer == ui::vbIgnore) break;
        if (answer == ui::vbAbort) {
          // The user has been told; no hourglass is left behind.
          ui::SetScreenMousePointer(pointer);
          return false;
        }
      }
    }
    ui::SetScreenMousePointer(pointer);
    return true;
  } catch (...) {
    // The error is captured before anything else runs, so the pointer change and Ending() cannot
    // replace it.
    const com::Error e = com::errorFromCurrentException();
    ui::SetScreenMousePointer(pointer);
    // Stopped by the program's end: the director hears that, nobody is shown anything.
    if (Ending()) throw;
    // The captured description comes first, then errorText, which holds the step's own explanation
    // if one was set.
    ui::MsgBox(e.description() + "\r\n" + errorText, ui::vbOKOnly | ui::vbCritical, ui::AppTitle());
    return false;
  }
}

// Removes every application of this ProgID with the given command ID from the scope's collection,
// whatever its object class. Look-up failures end the call quietly.
void RemoveComponentApps(std::int16_t scope, std::int32_t commandId, const std::string& templateProgramId,
                         const std::string& lonMarkObjectName) {
  com::Ptr<lns::ComponentApps> apps;
  // Scopes outside 1 to 4, and a template look-up that throws, leave apps null, and the call
  // returns.
  com::guard([&] {
    if (scope == 1 || scope == 2) {
      apps = appsByScope(scope, nullptr, {});
    } else if (scope == 3 || scope == 4) {
      auto tmpl = deviceTemplates()->ItemByProgramId(templateProgramId);
      apps = appsByScope(scope, tmpl, lonMarkObjectName);
    }
  });
  if (!apps) return;
  std::int32_t count = 0;
  com::guard([&] { count = apps->get_Count(); });
  // Walks from the last index down, so removing item i leaves the items still to be visited at
  // their indexes.
  for (std::int32_t i = count; i >= 1; --i) {
    bool ours = false;
    // Only a failure after the application was found to be ours is recorded, such as the status
    // update or Remove throwing. A failed Item or property read is skipped without a record.
    if (auto failed = com::guard([&] {
          auto app = apps->Item(com::Variant(i));
          if (app->get_ProgId() != progId() || app->get_CommandId() != commandId) return;
          ours = true;
          if (g_bShowProgress)
            status(templateProgramId + "\r\n" + "Deregister Command " + std::to_string(commandId) + "...");
          apps->Remove(com::Variant(i));
        });
        failed && ours)
      noteRemovalFailure("command " + std::to_string(commandId) + " stays", *failed);
  }
}

// Installs this object's list as the sink and saves the one it replaces, so nested scopes restore
// the outer list on destruction.
RemovalFailures::RemovalFailures() : outer_(std::exchange(g_removalFailures, &lines_)) {}
RemovalFailures::~RemovalFailures() { g_removalFailures = outer_; }
// Hands over the lines gathered so far and leaves the list empty for further failures.
std::vector<std::string> RemovalFailures::take() { return std::exchange(lines_, {}); }

// exhaustive also removes templates no device uses; firstNetwork includes the scope-1 records.
void UnregisterCommands(bool exhaustive, bool firstNetwork) {
  const int pointer = ui::ScreenMousePointer();
  ui::SetScreenMousePointer(ui::vbHourglass);

  com::Ptr<lns::DeviceTemplates> templates;
  std::vector<std::string> templateList;
  // If the template look-up throws, templateList stays empty and only the system-level removal
  // below runs.
  com::guard([&] {
    templates = deviceTemplates();
    const std::string programId = g_CommandRecords[0].programId.substr(0, 16);
    templates->ItemByProgramId(programId);
    templateList.push_back(programId);
  });

  // An error escaping the loop stops the remaining removals and is recorded. It also makes removed
  // false, which skips the template clean-up.
  const auto removalFailed = com::guard([&] {
    for (const std::string& programId : templateList) {
      templates->ItemByProgramId(programId);
      for (const CommandRecord& record : g_CommandRecords) {
        // Object-Server-level registrations go with the first network only.
        if (!firstNetwork && record.scope == 1) continue;
        RemoveComponentApps(static_cast<std::int16_t>(record.scope), record.commandId, programId,
                            record.lonMarkObjectName);
      }
    }
    // Takes out the system-level Register applications (command 50) of this ProgID, whether or not
    // a template was found.
    RemoveComponentApps(2, 50, {}, {});
  });
  if (removalFailed) noteRemovalFailure("the removal of the commands stopped", *removalFailed);
  const bool removed = !removalFailed;

  if (removed && exhaustive) {
    for (const std::string& programId : templateList) {
      std::string name;
      com::Ptr<lns::DeviceTemplate> tmpl;
      // A template that cannot be read is skipped, not counted as a failure.
      if (com::guard([&] {
            tmpl = templates->ItemByProgramId(programId);
            name = tmpl->get_Name();
          }))
        continue;
      // A template whose devices cannot be counted counts as used: it stays.
      const std::int32_t devices = com::guardOr(std::int32_t(-1), [&] { return tmpl->get_AppDevices()->get_Count(); });
      // Only a count of exactly zero lets the template go: -1 and any positive count keep it.
      if (devices != 0) continue;
      ui::DoEvents();
      if (Ending()) break;  // nobody is asked, nothing more removed
      // Without progress display nobody is asked, and the unused template is removed.
      bool yes = true;
      if (g_bShowProgress) {
        yes = ui::MsgBox("The device template '" + name +
                             "' is no longer referenced by any device in the current network. Do you want to remove "
                             "the device template from the template library?",
                         ui::vbYesNo | ui::vbExclamation, ui::AppTitle()) == ui::vbYes;
      }
      if (!yes) continue;
      // A failed removal is recorded in every case, but it is shown to the user only when progress
      // display is on.
      if (auto failed = com::guard([&] { templates->Remove(name); })) {
        noteRemovalFailure("the device template " + name + " stays", *failed);
        if (g_bShowProgress)
          ui::MsgBox("Unable to remove the device template: " + name, ui::vbOKOnly | ui::vbCritical, ui::AppTitle());
      }
    }
  }
  ui::SetScreenMousePointer(pointer);
}

}  // namespace plugin_program

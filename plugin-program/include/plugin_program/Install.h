#pragma once
// The plug-in in an LNS network's database: its device template (imported from the device's
// XIF when the network has none) and one component application per command record, put in by a
// director's command 50 and taken out by 51 and by the deregistration.
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"
#include "lns/lns.h"

namespace plugin_program {

// Puts the plug-in's template and component applications into the open system; False after the
// user was told why not.
bool RegisterCommands();
// Takes them out again; Object-Server-level ones only with firstNetwork, and with exhaustive also
// the template when no device uses it.
void UnregisterCommands(bool exhaustive, bool firstNetwork);

// Progress texts, the template question and its failure message of the removal; set by
// DeregisterPlugIn from its show-messages flag and kept for the rest of the process.
extern bool g_bShowProgress;

// Removes this program's component applications of the command ID from the collection the scope
// names (1 Object Server, 2 system, 3 the template, 4 its LonMark object of that name).
void RemoveComponentApps(std::int16_t scope, std::int32_t commandId, const std::string& templateProgramId,
                         const std::string& lonMarkObjectName);
// While one lives: what the removals could not take out (a command of this program that stays, a
// template that stays), each with its reason. Outside one nothing is kept.
class RemovalFailures {
public:
  RemovalFailures();
  ~RemovalFailures();
  RemovalFailures(const RemovalFailures&) = delete;
  RemovalFailures& operator=(const RemovalFailures&) = delete;
  // What was noted since the last take; the list is emptied.
  std::vector<std::string> take();

private:
  std::vector<std::string> lines_;
  std::vector<std::string>* outer_;
};
// A new component application for the command record, named uniquely in the collection; null
// after the user was told that the add failed.
com::Ptr<lns::ComponentApp> AddComponentApp(const com::Ptr<lns::ComponentApps>& collection, std::int16_t index);
// base, or base + " (n)" for the first n not taken; "" only for an empty base.
std::string UniqueTemplateName(const std::string& base, const com::Ptr<lns::DeviceTemplates>& templates);

// The resource-file step of RegisterCommands (off in this build), switched on by tests; answers
// the previous setting.
bool setAddResourceFilesEnabled(bool enabled);

// Texts of LNS object class IDs and command IDs.
std::string ObjectClassName(std::int16_t classId);
std::string CommandName(std::int32_t commandId);

}  // namespace plugin_program

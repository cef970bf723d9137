/*
 * Implements the device plug-in object and the module-wide helpers it relies on: version-derived
 * texts, the shared message and plug-in helpers, and the help-file path. Identity strings come
 * from the version resource each time they are read, and the program ID comes from the revision
 * object once, at construction. The command list is created lazily by EnsureCommands, which
 * get_PluginCommands and get_ConfigCOMProgID call first. Device-name calls and the help file go
 * through the one process-wide plug-in helper.
 */
#include "Mod.h"

#include "CCmds.h"
#include "ModuleObjects.h"
#include "qxrevision/Revision.h"
#include "res/res.h"

namespace LNS_CEA_QX740r03_PI {

namespace {
// The version resource is read on every call; when it is missing, default-constructed info is used
// instead of raising.
res::VersionInfo version() { return res::LoadResVersion().value_or(res::VersionInfo{}); }
}  // namespace

maker::MessageHelper& moduleMessageHelper() {
  // Created on the first call and kept for the process; the product name is read at that moment
  // and reused in every later message.
  static auto helper = com::make<maker::MessageHelper>([](int id) { return res::LoadResString(id); },
                                                       moduleProductName());
  return *helper;
}

maker::PluginHelper& modulePluginHelper() {
  static auto helper = com::make<maker::PluginHelper>();
  return *helper;
}

std::string moduleProductName() { return version().ProductName; }

std::string PluginHelpFile(const std::string& helpPath) {
  if (!com::hasPathSeparator(helpPath)) {
    com::Raise(com::vbErrSubscript, "The help file path \"" + helpPath + "\" names no folder");
  }
  auto [folder, file] = com::splitPath(helpPath);
  // The separator is the character that follows the folder; for example "C:\Tools\Help\x.chm"
  // splits into "C:\Tools\Help" and "x.chm" and becomes "C:\Tools\Help\LNS Plug-ins\x.chm".
  const char separator = helpPath[folder.size()];
  return folder + separator + "LNS Plug-ins" + separator + file;
}

Mod::Mod() {
  // If the revision object cannot be made, m_programId stays empty and get_ProgramID returns an
  // empty string.
  com::guard([&] {
    auto revision = com::make<qxrevision::Revision>();
    m_programId = revision->get_ProgramID();
  });
}

Mod::~Mod() { m_commands.reset(); }

void Mod::UpdateActiveDevice(com::Variant&) {}

std::string Mod::get_Company() { return version().CompanyName; }
std::string Mod::get_PlugInComment() { return version().Comments; }
std::string Mod::get_PlugInDescription() { return version().FileDescription; }
std::int16_t Mod::get_MajorVersion() { return static_cast<std::int16_t>(version().major()); }
std::int16_t Mod::get_MinorVersion() { return static_cast<std::int16_t>(version().minor()); }

void Mod::EnsureCommands() {
  com::guard([&] {
    // A non-empty list, once made, is kept for the life of this object.
    if (m_commands) return;
    m_commands = com::make<CCmds>();
    // An empty list is made again on the next request, so its loader messages show again.
    if (m_commands->get_Count() <= 0) m_commands.reset();
  });
}

com::Ptr<I709PluginCommands> Mod::get_PluginCommands() {
  EnsureCommands();
  return m_commands;
}

com::Variant Mod::get_ConfigCOMProgID() {
  EnsureCommands();
  std::string first;
  // Uses position 2 of the 1-based list, which with the shipped resource is the report generator;
  // with no commands loaded the string stays empty.
  if (m_commands) first = m_commands->Item(std::int32_t(2))->get_COMProgID();
  // Always a two-element variant array whose second element is an empty string.
  return com::Variant(com::Array::variants({com::Variant(first), com::Variant(std::string())}, 0));
}

bool Mod::GetDeviceName(com::Variant& vntDevice, std::string& sDeviceName) {
  auto node = vntDevice.as<I709Node>();
  if (!node) return false;
  std::int32_t reserved = 0;
  bool ok = false;
  modulePluginHelper().GetDeviceName(node, sDeviceName, reserved, ok);
  // The helper's result is trimmed before it reaches the caller.
  sDeviceName = com::Trim(sDeviceName);
  return ok;
}

bool Mod::SetDeviceName(com::Variant vntDevice, std::string sDeviceName) {
  auto node = vntDevice.as<I709Node>();
  if (!node) return false;
  std::int32_t reserved = 0;
  bool ok = false;
  // The name is trimmed before the helper sees it.
  modulePluginHelper().SetDeviceName(node, com::Trim(sDeviceName), reserved, ok);
  return ok;
}

std::string Mod::get_WorkspaceHelpFile() {
  return PluginHelpFile(modulePluginHelper().HelpFilePath(kHelpFileName));
}

const com::DispatchTable<Mod>& Mod::dispatchTable() {
  // Late-bound calls are resolved by name through this table, built once; only UpdateActiveDevice
  // is exposed, taking the first argument by position.
  static const auto table = [] {
    com::DispatchTable<Mod> t;
    t.method("UpdateActiveDevice", [](Mod& m, com::Args& args) {
      m.UpdateActiveDevice(com::argAt(args, 0));
      return com::Variant();
    });
    return t;
  }();
  return table;
}

}  // namespace LNS_CEA_QX740r03_PI

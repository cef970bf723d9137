#include "QX740Ctl.h"

#include "qx740lib/UserLogin.h"
#include "qx740lib/frmLogin.h"

#include <mutex>

#include "qx740lib/ModuleResources.h"
#include "res/res.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

StringTable& overrides() {
  static StringTable table;
  return table;
}

ModuleState& rawState() {
  static ModuleState state;
  return state;
}

std::once_flag started;

// Main expects its texts to exist; a missing one reaches the caller as the table's error.
std::string requiredString(int id) {
  auto text = LoadString(id);
  if (!text) com::Raise(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
  return *text;
}

}  // namespace

StringTable setResourceLookups(StringTable lookups) {
  std::swap(overrides(), lookups);
  return lookups;
}

qx740lib::ResourceLookups Resources() {
  // Forwarders, so that objects made before a test's table still read the table in force.
  return qx740lib::ResourceLookups{
      [](int id, std::string_view type) {
        auto& o = overrides();
        return o.data ? o.data(id, type) : res::LoadResData(id, type);
      },
      [](int id) { return LoadString(id); }};
}

std::optional<std::string> LoadString(int id) {
  auto& o = overrides();
  return o.text ? o.text(id) : res::LoadResString(id);
}

std::string HelpPathBelowPlugins(std::string_view helpPath) {
  auto cut = helpPath.find_last_of("/\\");
  if (cut == std::string_view::npos) return maker::PluginHelper::HelpFolder() + "/" + kPluginsFolder + "/" + std::string(helpPath);
  // Join with the separator the path uses.
  auto [folder, file] = com::splitPath(helpPath);
  std::string sep(1, helpPath[cut]);
  return folder + sep + kPluginsFolder + sep + file;
}

void Main() {
  auto& s = rawState();
  s.pendingSuffix = requiredString(2173);
  s.releasePending = requiredString(2174);
  s.timeRemaining = requiredString(2175);
  s.helpFile = HelpPathBelowPlugins(PluginHelper().HelpFilePath(kHelpFileName));
  // The controller's security asks for a login through the login form, unless a prompt of the
  // host's (or a test's) is in place already.
  if (auto* previous = qx740lib::setLoginPrompt(&qx740lib::LoginFormPrompt())) qx740lib::setLoginPrompt(previous);
}

void EnsureStarted() { std::call_once(started, Main); }

ModuleState& State() {
  EnsureStarted();
  return rawState();
}

void ClearZcfFileName() {
  auto& s = rawState();
  s.zcfFileName.clear();
  s.zcfNodeKey.clear();
}

const std::string& HelpFile() { return State().helpFile; }

maker::MessageHelper& MessageHelper() {
  static auto helper = com::make<maker::MessageHelper>([](int id) { return LoadString(id); },
                                                       [] {
                                                         auto v = res::LoadResVersion();
                                                         return v ? v->ProductName : std::string();
                                                       }());
  return *helper;
}

maker::PluginHelper& PluginHelper() {
  static auto helper = com::make<maker::PluginHelper>();
  return *helper;
}

maker::WindowHelper& WindowHelper() {
  static auto helper = com::make<maker::WindowHelper>();
  return *helper;
}

qx740lib::CacheManager& CacheManager() {
  static auto manager = com::make<qx740lib::CacheManager>(Resources());
  return *manager;
}

com::Ptr<qx740lib::ValueList> NewValueList() { return com::make<qx740lib::ValueList>(Resources()); }

}  // namespace LNS_CEA_QX740r03_CTL

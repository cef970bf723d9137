/*
 * Feature getters read their command on every call, so a feature reflects the command's current
 * values. LoadFeatures rebuilds the collection in one pass over the plug-in's commands, diverting
 * the workspace command and skipping repeated IDs. In Pindle mode it announces the workspace
 * ProgID through HasWorkspace, falling back to the default when the plug-in names none.
 */
#include "lnsplughost/CPIFeatures.h"

namespace LnsPlugHost {

// ---- CPIFeature -----------------------------------------------------------------------------

std::int16_t CPIFeature::get_ID() { return m_command->get_CommandID(); }
std::string CPIFeature::get_Name() { return m_command->get_Name(); }
std::string CPIFeature::get_MenuText() { return m_command->get_MenuText(); }
std::string CPIFeature::get_StatusBarPrompt() { return m_command->get_StatusBarPrompt(); }
com::Ptr<com::Object> CPIFeature::get_ToolBarPic() { return m_command->get_ToolbarPic(); }
std::string CPIFeature::get_ToolTip() { return m_command->get_ToolTip(); }

void CPIFeature::SetCommand(com::Ptr<I709PlugInCommand> command) { m_command = std::move(command); }
std::string CPIFeature::CommandProgID() { return m_command->get_COMProgID(); }

com::Variant CPIFeature::ExecuteCommand(std::int32_t& hWnd, com::Variant& device) {
  m_command->Execute(hWnd, device);
  // The command's own result is not passed on: callers always get an empty Variant and read any
  // replaced device back through the reference.
  return com::Variant();
}

// ---- CPIFeatures ----------------------------------------------------------------------------

CPIFeatures::~CPIFeatures() { m_features->Clear(); }

com::Ptr<com::IEnumVARIANT> CPIFeatures::get_NewEnum() { return m_features->NewEnum(); }

std::int16_t CPIFeatures::get_Count() { return m_count; }

com::Ptr<CPIFeature> CPIFeatures::Item(std::int16_t& iFeatureID) {
  // The key is the ID as decimal text, so feature 7 is found under "7". An unknown ID gets
  // whatever the collection does for a missing key.
  return m_features->Item(com::Variant(std::to_string(iFeatureID))).as<CPIFeature>();
}

void CPIFeatures::ClearFeatures() {
  m_features->Clear();
  m_features = com::make<com::Collection>();
}

void CPIFeatures::LoadFeatures(com::Ptr<I709PluginCommands>& commands, bool bToolIsPindle) {
  ClearFeatures();
  m_toolIsPindle = bToolIsPindle;
  bool defaultWorkspaceNeeded = true;
  std::int16_t count = 0;
  m_count = 0;
  if (commands) {
    auto items = commands->get_NewEnum();
    com::forEach(items, [&](const com::Variant& item) {
      auto feature = com::make<CPIFeature>();
      feature->SetCommand(com::cast<I709PlugInCommand>(item.toObject()));
      // A workspace command with an empty ProgID is dropped without an announcement, which leaves
      // the default to be announced after the loop.
      if (m_toolIsPindle && feature->get_Name() == kWorkspaceCommandName) {
        std::string progId = feature->CommandProgID();
        if (!progId.empty()) {
          defaultWorkspaceNeeded = false;
          HasWorkspace.raise(progId);
        }
        return;
      }
      // A repeated ID could never be reached by its ID: the first keeps it, and the rest of
      // the list and the workspace announcement still load.
      const com::Variant key(std::to_string(feature->get_ID()));
      if (m_features->Contains(key)) return;
      m_features->Add(com::Variant(feature), key);
      // Guards the 16-bit counter. A raise here leaves m_count at the 0 set above, since m_count
      // is written only after the pass.
      if (count == INT16_MAX) com::Raise(com::vbErrOverflow);
      ++count;
    });
  }
  m_count = count;
  if (defaultWorkspaceNeeded && m_toolIsPindle) {
    std::string progId = kDefaultWorkspace;
    HasWorkspace.raise(progId);
  }
}

}  // namespace LnsPlugHost

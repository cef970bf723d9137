/*
 * Builds the plug-in's command collection from the 16-byte records of the command resource and
 * serves it through count, enumeration and lookup. All resource access goes through the
 * CommandResources callbacks, so tests can substitute fixtures for the module's own data. Only
 * records whose trimmed ProgID exactly equals the display or report control's ProgID become
 * commands. Loading problems appear as message boxes titled with the resource title; each record
 * is loaded under its own guard, so one bad record does not stop the others.
 */
#include "CCmds.h"

#include "CCmd.h"
#include "CommandRecord.h"
#include "ModuleObjects.h"
#include "res/res.h"
#include "ui/seams.h"

namespace LNS_CEA_QX740r03_PI {

CommandResources moduleResources() {
  CommandResources r;
  r.commandData = [] { return res::LoadResData(1000, "CMDDATA"); };
  r.string = [](int id) { return res::LoadResString(id); };
  r.bitmap = [](int id) -> com::Ptr<com::Object> { return res::LoadResPicture(id, res::vbResBitmap); };
  r.title = moduleProductName();
  return r;
}

CCmds::CCmds() : CCmds(moduleResources()) {}

CCmds::CCmds(CommandResources resources) : m_res(std::move(resources)) {
  // If the collection cannot be made, m_col stays null: get_Count then answers 0, while
  // enumeration and lookup raise "object not set".
  com::guard([&] { m_col = com::make<com::Collection>(); });
  // Errors raised while loading stay inside the constructor, so a half-loaded list is still
  // usable.
  if (m_col) com::guard([&] { LoadCommands(); });
}

CCmds::~CCmds() {
  if (!m_col) return;
  // Always removes the first element; positions are 1-based, so this empties the collection from
  // the front.
  com::guard([&] {
    while (m_col->Count() > 0) m_col->Remove(std::int32_t(1));
  });
  m_col.reset();
}

std::int32_t CCmds::get_Count() { return m_col ? m_col->Count() : 0; }

com::Ptr<com::IEnumVARIANT> CCmds::get_NewEnum() {
  if (!m_col) com::Raise(com::vbErrObjectNotSet);
  return m_col->NewEnum();
}

com::Ptr<I709PlugInCommand> CCmds::Item(const com::Variant& vItem) {
  if (!m_col) com::Raise(com::vbErrObjectNotSet);
  return m_col->Item(vItem).as<I709PlugInCommand>();
}

std::string CCmds::LoadResText(int id, bool& found) {
  found = true;
  // An ID of 0 or below means "no text": found stays true and an empty string is returned, so a
  // field with ID 0 raises no message.
  if (id < 1) return {};
  std::optional<std::string> text = m_res.string ? m_res.string(id) : std::nullopt;
  if (!text) {
    found = false;
    return {};
  }
  // Surrounding blanks are removed; for example "  &Report  " becomes "&Report".
  return com::Trim(*text);
}

void CCmds::Complain(const std::string& text) {
  ui::MsgBox("Internal Programming Error: " + text, ui::vbOKOnly, m_res.title);
}

void CCmds::LoadCommands() {
  // The list loads only once: a collection that already has items is left as it is.
  if (!m_col || m_col->Count() > 0) return;
  std::optional<std::vector<std::uint8_t>> data;
  com::guard([&] { data = m_res.commandData ? m_res.commandData() : std::nullopt; });
  // A missing resource counts as one of a bad size.
  if (!data || data->size() % CommandRecord::kSize != 0) {
    com::guard([&] { Complain("Command Resource size not a multiple of the Command Structure Size"); });
    return;
  }
  // Steps through whole records; the size check above guarantees the last record is complete.
  for (std::size_t offset = 0; offset < data->size(); offset += CommandRecord::kSize) {
    // Each record on its own: a step that fails skips the rest of its record only.
    com::guard([&] {
      const CommandRecord rec = CommandRecord::fromBytes(data->data() + offset);
      // Records with an ID of 0 or below are skipped without a message.
      if (rec.CommandID <= 0) return;
      bool found = false;
      const std::string progId = LoadResText(rec.ProgIdTextId, found);
      if (!found) {
        Complain("Missing COMProgID resource for command (ID=" + std::to_string(rec.ProgIdTextId) + ")");
        return;
      }
      // The comparison is exact and case-sensitive; any other control's record is dropped before
      // its name is read, so a missing name there raises no message.
      if (progId != kDisplayProgID && progId != kReportProgID) return;
      const std::string name = LoadResText(rec.NameTextId, found);
      if (!found) {
        Complain("Command Name resource (" + std::to_string(rec.NameTextId) + ") missing!");
        return;
      }
      const std::string menuText = LoadResText(rec.MenuTextId, found);
      // Missing menu, prompt or tooltip texts become empty strings without a message; found is
      // overwritten here and not checked.
      const std::string prompt = LoadResText(rec.PromptTextId, found);
      const std::string toolTip = LoadResText(rec.ToolTipTextId, found);
      com::Ptr<com::Object> picture;
      // A bitmap call that fails or finds nothing leaves the picture null.
      if (m_res.bitmap) com::guard([&] { picture = m_res.bitmap(rec.BitmapId); });

      auto command = com::make<CCmd>();
      command->put_CommandID(rec.CommandID);
      command->put_COMProgID(progId);
      command->put_Name(name);
      command->put_MenuText(menuText);
      command->put_StatusBarPrompt(prompt);
      command->put_ToolTip(toolTip);
      command->putref_ToolbarPic(picture);
      // The item is first added keyed by name; guard returns the error when that keyed Add fails,
      // and the same item is then added without a key at the end.
      const com::Variant item{com::Ptr<I709PlugInCommand>(command)};
      // A second command of the same name can still be reached by position.
      if (com::guard([&] { m_col->Add(item, com::Variant(name)); })) m_col->Add(item);
    });
  }
}

}  // namespace LNS_CEA_QX740r03_PI

/*
 * Replaces design captions of the form "number:default" with the library's string of that number.
 * LoadControlResStrings picks the work by the control's kind. Each standard kind is cast to its
 * class, and each of its caption-like texts goes through localise: the caption, list-view column
 * headers, status-bar panel tips, tab captions and the fixed rows of a grid. localise parses the
 * number with ResIDFromCaption and raises on an oversized or missing number. Any other kind is a
 * hosted control, whose properties are read and written by name under guards, so no error reaches
 * the caller. LoadResStringSafe and ShowHtmlHelpTopic are thin wrappers over the string table and
 * HTML Help.
 */
#include "MCommonCEAPI.h"

#include "QX740Ctl.h"
#include "maker/controls/QXCControl.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/hosting.h"
#include "ui/listview.h"
#include "ui/menu.h"
#include "ui/seams.h"
#include "ui/sstab.h"
#include "ui/statusbar.h"
#include "ui/vsflexgrid.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

std::string resourceText(std::int32_t id) {
  auto text = LoadString(id);
  // A missing string raises 326 with the number in its text. Since the raise comes before put, the
  // control keeps its design caption.
  if (!text) com::Raise(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
  return *text;
}

// The caption's number as the 16-bit resource number the standard kinds use.
std::int32_t captionNumber(std::string_view text) {
  std::int32_t id = ResIDFromCaption(text);
  // Only 16-bit numbers pass: "70000:Text" raises overflow (6). A -1 from a text with no colon
  // passes through, and localise skips it.
  if (id > 32767) com::Raise(com::vbErrOverflow);
  return id;
}

// One text of a standard kind: replaced when it names a resource.
template <class Get, class Put>
void localise(Get get, Put put) {
  std::int32_t id = captionNumber(get());
  // Any negative number, for example from "-5:Text", leaves the text as it is.
  if (id >= 0) put(resourceText(id));
}

template <class T>
T* as(const ui::ControlEntry& c) {
  // A kind whose control is not of the expected class raises type mismatch (13) rather than
  // touching the object as the wrong type.
  auto* t = dynamic_cast<T*>(c.control);
  if (!t) com::Raise(com::vbErrTypeMismatch);
  return t;
}

template <class T>
void localiseCaption(const ui::ControlEntry& c) {
  auto* t = as<T>(c);
  localise([&] { return t->get_Caption(); }, [&](const std::string& s) { t->put_Caption(s); });
}

// A hosted control: Caption, else Description, else its value's label; nothing reaches the caller.
void localiseHosted(ui::ControlExtender* hosted) {
  if (!hosted) return;
  auto object = hosted->get_Object();
  std::int32_t id = -1;
  // Description is tried both when Caption cannot be read and when the caption holds no number.
  auto err = com::guard([&] { id = ResIDFromCaption(com::getProperty(object, "Caption").toString()); });
  if (err || id == -1) {
    err = com::guard([&] { id = ResIDFromCaption(com::getProperty(object, "Description").toString()); });
  }
  // A failed Description read, or any negative number, ends the work silently.
  if (err || id < 0) return;
  std::string text;
  // Unlike the standard kinds, a number beyond 32767 or missing from the table is dropped here
  // without an error.
  if (id > 32767 || com::guard([&] { text = resourceText(id); })) return;
  // Caption is written first, then Description; a failed write stops before the later ones.
  if (!com::guard([&] { com::putProperty(object, "Caption", text); })) return;
  if (!com::guard([&] { com::putProperty(object, "Description", text); })) return;
  // Only a maker control with a data value gets the text as its label, and its current text is
  // written back unchanged with its units kept.
  com::guard([&] {
    auto control = com::query<maker::QXCControl>(object);
    if (control && control->get_HasDataValue()) {
      auto value = control->get_DataValue();
      if (value) value->SetText(value->get_Text(), maker::kKeepUnits, text);
    }
  });
}

}  // namespace

std::int32_t ResIDFromCaption(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return -1;
  // Example: " 12 :OK" trims to "12", which is numeric, so the id is 12; "abc:OK" is not numeric
  // and gives -1.
  com::Variant number(com::Trim(text.substr(0, colon)));
  if (!number.isNumeric()) return -1;
  std::int32_t id = -1;
  // A numeric text whose conversion fails yields -1 instead of an error.
  if (com::guard([&] { id = number.toLong(); })) return -1;
  return id;
}

void LoadControlResStrings(const ui::ControlEntry& c) {
  using K = ui::ControlKind;
  switch (c.kind) {
    case K::Label:
      localiseCaption<ui::Label>(c);
      return;
    case K::CommandButton:
      localiseCaption<ui::CommandButton>(c);
      return;
    case K::Frame:
      localiseCaption<ui::Frame>(c);
      return;
    case K::Menu:
      // A menu entry without a menu object is left alone.
      if (c.menu) localise([&] { return c.menu->get_Caption(); }, [&](const std::string& s) { c.menu->put_Caption(s); });
      return;
    case K::OptionButton:
      localiseCaption<ui::OptionButton>(c);
      return;
    case K::CheckBox:
      localiseCaption<ui::CheckBox>(c);
      return;
    case K::ListView: {
      auto* list = as<ui::ListView>(c);
      // List-view columns and status-bar panels are numbered from 1.
      for (int i = 1; i <= list->ColumnCount(); ++i) {
        auto& column = list->Column(i);
        localise([&] { return column.get_Text(); }, [&](const std::string& s) { column.put_Text(s); });
      }
      return;
    }
    case K::StatusBar: {
      auto* bar = as<ui::StatusBar>(c);
      for (int i = 1; i <= bar->PanelCount(); ++i) {
        auto& panel = bar->Panels(i);
        localise([&] { return panel.get_ToolTipText(); }, [&](const std::string& s) { panel.put_ToolTipText(s); });
      }
      return;
    }
    case K::SSTab: {
      auto* tab = as<ui::SSTab>(c);
      // Tabs are numbered from 0.
      for (int i = 0; i < tab->get_Tabs(); ++i)
        localise([&] { return tab->get_TabCaption(i); }, [&](const std::string& s) { tab->put_TabCaption(i, s); });
      return;
    }
    case K::VSFlexGrid: {
      auto* grid = as<ui::VSFlexGrid>(c);
      // Only the fixed header rows are scanned, each of their columns.
      for (std::int32_t r = 0; r < grid->get_FixedRows(); ++r)
        for (std::int32_t col = 0; col < grid->get_Cols(); ++col)
          localise([&] { return grid->get_TextMatrix(r, col); },
                   [&](const std::string& s) { grid->put_TextMatrix(r, col, s); });
      return;
    }
    default:
      // A null hosted pointer is handled inside localiseHosted.
      localiseHosted(c.hosted);
      return;
  }
}

void LoadControlResStrings(const ui::ControlList& controls) {
  // A copy: a control's handler might add or remove controls while we walk.
  auto entries = controls.entries();
  for (const auto& c : entries) LoadControlResStrings(c);
}

std::string LoadResStringSafe(std::int16_t id) {
  // Numbers below 1, such as 0, give an empty string. A number missing from the table gives "Error
  // ResID #42" for 42, not an error.
  if (id < 1) return {};
  auto text = LoadString(id);
  return text ? *text : "Error ResID #" + std::to_string(id);
}

// HelpFile() goes through State(), so the first help call starts the module if it has not run.
void ShowHtmlHelpTopic(std::int32_t window, std::int32_t topic) { ui::HtmlHelpA(window, HelpFile(), kHelpContext, topic); }

}  // namespace LNS_CEA_QX740r03_CTL

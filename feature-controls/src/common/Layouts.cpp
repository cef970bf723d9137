/*
 * Keeps dialog layouts between sessions and sets help numbers on controls. A grid's column widths
 * and data row height are saved as one text, "w0,...,wN-1,h", under a name in a store the caller
 * supplies. A form position is saved as "x,y" in a section opened through MessageHelper. Each
 * restore checks the stored text and otherwise applies minimums or centres the form. Screen bounds
 * come from ui::ScreenAt unless setScreenLookup installs another lookup.
 */
#include "Layouts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "QX740Ctl.h"
#include "maker/SettingsStore.h"
#include "maker/controls/QXCControl.h"
#include "qxrevision/Revision.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/twips.h"
#include "ui/vsflexgrid.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// The largest size or coordinate a window can take (the widget layer's limit of 2^24 - 1
// pixels), in twips.
constexpr double kMaxTwips = static_cast<double>((1 << 24) - 1) * ui::kTwipsPerPixel;

// A function-local static holding the installed lookup; when it is empty, screenAt falls back to
// ui::ScreenAt.
ScreenLookup& screenLookup() {
  static ScreenLookup lookup;
  return lookup;
}

ui::TwipRect screenAt(double x, double y) {
  auto& l = screenLookup();
  return l ? l(x, y) : ui::ScreenAt(x, y);
}

// A stored piece as a whole number of twips a window or grid can take; nullopt otherwise.
std::optional<std::int32_t> usableTwips(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v);
  // The int32 range is checked before the cast, so the conversion is always defined.
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  if (std::fabs(r) > kMaxTwips) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// The leading number of a text, a full stop as decimal point, the rest ignored (VB's Val for
// plain decimals); 0 when it does not start with one.
double leadingNumber(std::string_view s) {
  // Handles plain decimals only. " 120.5abc" gives 120.5, and "abc" gives 0.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  double sign = 1;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) sign = s[i++] == '-' ? -1 : 1;
  double v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) v += (s[i] - '0') * scale;
  }
  return sign * v;
}

// Fixed rows keep their height, and a grid with no data rows is left unchanged.
void setDataRowHeights(ui::VSFlexGrid& grid, std::int32_t height) {
  for (std::int32_t r = grid.get_FixedRows(); r < grid.get_Rows(); ++r) grid.put_RowHeight(r, height);
}

void widenColumns(ui::VSFlexGrid& grid, std::int32_t colMin) {
  for (std::int32_t c = 0; c < grid.get_Cols(); ++c)
    if (grid.get_ColWidth(c) < colMin) grid.put_ColWidth(c, colMin);
}

// The first data row's height is applied to every data row unless it is below minHeight, in which
// case rowMin is used. With minHeight 240, a first row of 300 sets all data rows to 300, and a
// first row of 150 sets them to rowMin.
void applyMinimums(ui::VSFlexGrid& grid, std::int32_t minHeight, std::int32_t rowMin, std::int32_t colMin) {
  if (grid.get_FixedRows() < grid.get_Rows()) {
    std::int32_t h = grid.get_RowHeight(grid.get_FixedRows());
    if (h < minHeight) h = rowMin;
    setDataRowHeights(grid, h);
  }
  widenColumns(grid, colMin);
}

// Answers null when OpenSettings reports failure. A caller that gets a store must Close it.
com::Ptr<maker::SettingsStore> openSection(std::string_view section, bool write) {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  com::Ptr<IQXRevision> revision = com::make<qxrevision::Revision>();
  MessageHelper().OpenSettings(store, revision, section, write, ok);
  return ok ? store : nullptr;
}

// Only a text value with exactly two pieces, both usable as twips, gives a position: "1200,900"
// gives (1200, 900), and "1200" gives nullopt. The store is closed on every path after it opens.
std::optional<std::pair<double, double>> storedPosition(std::string_view section, std::string_view name) {
  auto store = openSection(section, false);
  if (!store) return std::nullopt;
  std::int32_t type = 0, result = -1;
  com::Variant value;
  store->GetValue(name, type, value, result);
  std::optional<std::pair<double, double>> position;
  if (result == 0 && type == maker::SettingsStore::kText) {
    auto pieces = com::Split(value.toString(), ",");
    if (pieces.size() == 2) {
      auto x = usableTwips(leadingNumber(pieces[0]));
      auto y = usableTwips(leadingNumber(pieces[1]));
      if (x && y) position = std::make_pair(double(*x), double(*y));
    }
  }
  store->Close();
  return position;
}

}  // namespace

// Answers the previous lookup, so a caller can put it back by passing it to setScreenLookup again.
ScreenLookup setScreenLookup(ScreenLookup lookup) {
  std::swap(screenLookup(), lookup);
  return lookup;
}

void SetHelpIDs(const com::Ptr<com::Object>& control, std::int32_t contextId, std::int32_t whatsThisId) {
  // The host's extender holds the help numbers of a hosted control.
  if (auto extender = com::query<ui::ControlExtender>(control)) {
    extender->put_HelpContextID(contextId);
    extender->put_WhatsThisHelpID(whatsThisId);
    return;
  }
  // Without an extender, each property is set by name in its own guard.
  com::guard([&] { com::putProperty(control, "HelpContextID", contextId); });
  com::guard([&] { com::putProperty(control, "WhatsThisHelpID", whatsThisId); });
}

void SetHelpIDs(ui::ControlBase& control, std::int32_t contextId, std::int32_t whatsThisId) {
  control.put_HelpContextID(contextId);
  control.put_WhatsThisHelpID(whatsThisId);
}

// When help2 is -1, only help1 is set as a single id. Otherwise help1, help2 and help3 (unless
// help3 is -1) go in as part ids. The help file is set only when it is not empty, and nothing
// happens for a null control or one without help.
void SetControlHelp(const com::Ptr<maker::QXCControl>& control, std::int32_t contextId, std::int32_t help1,
                    std::int32_t help2, std::int32_t help3, std::string_view helpFile) {
  com::guard([&] {
    if (!control || !control->get_HasHelp()) return;
    auto help = control->get_HelpInfo();
    if (!help) return;
    help->put_ContextID(contextId);
    if (help2 == -1) {
      help->put_HelpID(help1);
    } else {
      std::vector<com::Variant> ids{help1, help2};
      if (help3 != -1) ids.push_back(help3);
      help->SetPartHelpIDs(com::Variant(com::Array::variants(std::move(ids))));
    }
    if (!helpFile.empty()) help->put_HelpFile(helpFile);
  });
}

// A row inside the fixed rows changes no heights. halve rounds to the nearest integer (375 becomes
// 188), and the largest of that, minHeight and kMinRowHeight is applied to every data row. A
// column of -1 leaves widths alone.
void FitGridRows(ui::VSFlexGrid* grid, std::int32_t row, std::int32_t column, std::int32_t minHeight,
                 std::int32_t minWidth, bool halve) {
  if (!grid) return;
  if (row >= grid->get_FixedRows()) {
    std::int32_t h = grid->get_RowHeight(row);
    if (halve) h = static_cast<std::int32_t>(std::nearbyint(h / 2.0));
    setDataRowHeights(*grid, std::max({h, minHeight, kMinRowHeight}));
  }
  if (column != -1) {
    std::int32_t colMin = std::max(minWidth, kMinColWidth);
    if (grid->get_ColWidth(column) < colMin) grid->put_ColWidth(column, colMin);
  }
}

void RestoreGridLayout(ui::VSFlexGrid* grid, maker::SettingsStore* store, std::string_view name,
                       std::int32_t minHeight, std::int32_t minWidth) {
  if (!grid) return;
  const std::int32_t rowMin = std::max(minHeight, kMinRowHeight);
  const std::int32_t colMin = std::max(minWidth, kMinColWidth);
  com::guard([&] {
    if (store) {
      std::int32_t type = 0, result = -1;
      com::Variant value;
      store->GetValue(name, type, value, result);
      if (result == 0 && type == maker::SettingsStore::kText) {
        auto pieces = com::Split(value.toString(), ",");
        // The stored text must have one piece per column plus the row height. With 3 columns,
        // "1000,1500,800,300" sets those widths, each raised to at least colMin, and a row height
        // of max(300, rowMin).
        if (static_cast<std::int32_t>(pieces.size()) == grid->get_Cols() + 1) {
          std::vector<std::int32_t> sizes;
          bool usable = true;
          for (const auto& p : pieces) {
            com::Variant piece(p);
            if (!piece.isNumeric()) return;  // the grid stays as it is
            auto twips = usableTwips(piece.toDouble());
            // A numeric piece outside the usable range discards the whole stored layout, and the
            // minimums are applied instead.
            if (!twips) usable = false;
            sizes.push_back(twips.value_or(0));
          }
          if (usable) {
            for (std::int32_t c = 0; c < grid->get_Cols(); ++c)
              grid->put_ColWidth(c, std::max(sizes[static_cast<std::size_t>(c)], colMin));
            setDataRowHeights(*grid, std::max(sizes.back(), rowMin));
            return;
          }
        }
      }
    }
    applyMinimums(*grid, minHeight, rowMin, colMin);
  });
}

void SaveGridLayout(ui::VSFlexGrid* grid, maker::SettingsStore* store, std::string_view name) {
  if (!grid || !store) return;
  com::guard([&] {
    std::string layout;
    for (std::int32_t c = 0; c < grid->get_Cols(); ++c) layout += std::to_string(grid->get_ColWidth(c)) + ",";
    // Saves the height of the first data row, the value RestoreGridLayout applies to every data
    // row. The SetValue result is not checked.
    layout += std::to_string(grid->get_RowHeight(grid->get_FixedRows()));
    std::int32_t result = 0;
    store->SetValue(name, maker::SettingsStore::kText, layout, result);
  });
}

void RestoreFormPosition(ui::Form& form, std::string_view section, std::string_view name) {
  bool placed = false;
  com::guard([&] {
    auto position = storedPosition(section, name);
    if (!position) return;
    auto [x, y] = *position;
    ui::TwipRect screen = screenAt(x, y);
    double w = form.get_Width(), h = form.get_Height();
    // The right and bottom edges are clamped first and the left and top edges last, so a form
    // larger than the screen keeps its left and top on screen. With a screen at 0 of width 19200,
    // x 18000 and width 4000, x becomes 15200.
    if (x + w > screen.left + screen.width) x = screen.left + screen.width - w;
    if (y + h > screen.top + screen.height) y = screen.top + screen.height - h;
    x = std::max(x, screen.left);
    y = std::max(y, screen.top);
    form.Move(x, y);
    placed = true;
  });
  // Also centres the form when nothing usable is stored.
  if (!placed) com::guard([&] { WindowHelper().CenterForm(form); });
}

void SaveFormPosition(ui::Form& form, std::string_view section, std::string_view name) {
  com::guard([&] {
    auto store = openSection(section, true);
    if (!store) return;
    // Saved as single-precision text in the "x,y" form that storedPosition reads back.
    std::string value = com::formatSingle(static_cast<float>(form.get_Left())) + "," +
                        com::formatSingle(static_cast<float>(form.get_Top()));
    std::int32_t result = 0;
    store->SetValue(name, maker::SettingsStore::kText, value, result);
    store->Close();
  });
}

}  // namespace LNS_CEA_QX740r03_CTL

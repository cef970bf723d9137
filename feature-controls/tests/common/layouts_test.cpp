// Help numbers, grid layouts and window positions kept in the plug-in settings.
#include <gtest/gtest.h>

#include <QLabel>

#include "Layouts.h"
#include "QX740Ctl.h"
#include "com/scoped_seam.h"
#include "maker/SettingsStore.h"
#include "maker/controls/QXCControl.h"
#include "qxrevision/Revision.h"
#include "registry/registry.h"
#include "ui/form.h"
#include "ui/vsflexgrid.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

// Opens the named settings section through MessageHelper, for writing or for reading as the flag
// says, and returns null when OpenSettings reports failure; a caller that gets a store must Close
// it itself.
com::Ptr<maker::SettingsStore> section(const char* name, bool write) {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  com::Ptr<IQXRevision> revision = com::make<qxrevision::Revision>();
  MessageHelper().OpenSettings(store, revision, name, write, ok);
  return ok ? store : nullptr;
}

// Writes one value with the given type (1 by default, as the text values here use; the number
// cases pass 4) and stops the test unless SetValue reports result 0.
void store(const char* sect, const char* name, const com::Variant& value, std::int32_t type = 1) {
  auto s = section(sect, true);
  ASSERT_TRUE(s);
  std::int32_t result = -1;
  s->SetValue(name, type, value, result);
  ASSERT_EQ(result, 0);
  s->Close();
}

// Reads a value back as text and returns a different marker for a section that cannot be opened
// and for a name that is missing, so a failed expectation shows which one happened.
std::string stored(const char* sect, const char* name) {
  auto s = section(sect, false);
  if (!s) return "<no section>";
  std::int32_t type = 0, result = -1;
  com::Variant value;
  s->GetValue(name, type, value, result);
  s->Close();
  return result == 0 ? value.toString() : "<missing>";
}

// A minimal hosted control whose HasHelp answer can be switched; a bare label is its widget
// because only its help information is checked.
class HelpControl : public maker::QXCControlBase {
public:
  bool hasHelp = true;
  bool get_HasHelp() override { return hasHelp; }

protected:
  QWidget* createWidget() override { return new QLabel; }
};

// With h2 at -1 the single number h1 becomes the help ID and h3 (5) is ignored; with two or three
// numbers the help ID is 0 and the numbers become part IDs in order. Only the third case passes a
// help file, and it must come back unchanged; the context ID is 600 every time.
TEST(SetControlHelp, OneNumberOrPartNumbers) {
  struct Case {
    std::int32_t h1, h2, h3;
    std::int32_t helpId;
    std::vector<std::int32_t> parts;
  } cases[] = {
      {627, -1, 5, 627, {}},
      {627, 628, -1, 0, {627, 628}},
      {627, 628, 629, 0, {627, 628, 629}},
  };
  for (const auto& c : cases) {
    auto control = com::make<HelpControl>();
    SetControlHelp(control, 600, c.h1, c.h2, c.h3, c.h3 == 629 ? "/x/other.chm" : "");
    auto help = control->get_HelpInfo();
    EXPECT_EQ(help->get_ContextID(), 600);
    EXPECT_EQ(help->get_HelpID(), c.helpId) << c.h1 << "," << c.h2 << "," << c.h3;
    EXPECT_EQ(help->PartHelpIDs(), c.parts) << c.h1 << "," << c.h2 << "," << c.h3;
    EXPECT_EQ(help->get_HelpFile(), c.h3 == 629 ? "/x/other.chm" : "");
  }
  // A control that reports no help is left without a context (0), and a null control must pass
  // without raising.
  auto without = com::make<HelpControl>();
  without->hasHelp = false;
  SetControlHelp(without, 600, 627, -1, -1, "f.chm");
  EXPECT_EQ(without->get_HelpInfo()->get_ContextID(), 0);
  SetControlHelp(nullptr, 600, 627, -1, -1, "f.chm");  // no control: nothing, no error
}

// A control with a what's-this number but no help context.
class WhatsThisOnly : public com::Dispatchable<WhatsThisOnly> {
public:
  std::int32_t whatsThis = 0;
  // Only a WhatsThisHelpID put is exposed, so SetHelpIDs has to set the number this control
  // supports and skip the context it lacks without failing.
  static const com::DispatchTable<WhatsThisOnly>& dispatchTable() {
    return com::DispatchTable<WhatsThisOnly>::once([](auto& t) {
      t.put("WhatsThisHelpID", [](WhatsThisOnly& o, com::Args& a) {
        // A property put receives the assigned value as its last argument.
        o.whatsThis = a.back().toLong();
        return com::Variant();
      });
    });
  }
};

TEST(SetHelpIDs, AControlWithOnlyOneNumberStillGetsIt) {
  auto control = com::make<WhatsThisOnly>();
  SetHelpIDs(control, 700, 701);
  EXPECT_EQ(control->whatsThis, 701);
}

// A grid of 3 columns: a fixed row and 3 data rows.
struct Grid {
  ui::VSFlexGrid grid;
  // Four rows, the first of them fixed, and three columns, all of one height and width, so each
  // case starts from a known layout.
  Grid(std::int32_t rowHeight = 255, std::int32_t colWidth = 960) {
    grid.put_Cols(3);
    grid.put_Rows(4);
    grid.put_FixedRows(1);
    for (int r = 0; r < 4; ++r) grid.put_RowHeight(r, rowHeight);
    for (int c = 0; c < 3; ++c) grid.put_ColWidth(c, colWidth);
  }
  std::vector<std::int32_t> heights() {
    std::vector<std::int32_t> h;
    for (int r = 0; r < grid.get_Rows(); ++r) h.push_back(grid.get_RowHeight(r));
    return h;
  }
  std::vector<std::int32_t> widths() {
    std::vector<std::int32_t> w;
    for (int c = 0; c < grid.get_Cols(); ++c) w.push_back(grid.get_ColWidth(c));
    return w;
  }
};

// Halving 500 for row 1 gives 250 on every data row, and the fixed row keeps its height; 300
// halves to 150 but comes out as 195, so 195 acts as the lowest height. 501 halves to 250.5, which
// rounds to the even 250. A minimum height of 400 without halving lifts the data rows to 400. A
// fixed row leaves the rows as they are, and column 1 widens to the minimum width of 1000.
TEST(FitGridRows, HalvesRaisesAndWidens) {
  struct Case {
    std::int32_t height, row, column, minHeight, minWidth;
    bool halve;
    std::vector<std::int32_t> heights, widths;
  } cases[] = {
      {500, 1, -1, -1, -1, true, {500, 250, 250, 250}, {960, 960, 960}},
      {300, 2, -1, -1, -1, true, {300, 195, 195, 195}, {960, 960, 960}},
      {501, 1, -1, -1, -1, true, {501, 250, 250, 250}, {960, 960, 960}},  // 250.5 to even
      {300, 1, -1, 400, -1, false, {300, 400, 400, 400}, {960, 960, 960}},
      {500, 0, -1, -1, -1, true, {500, 500, 500, 500}, {960, 960, 960}},  // a fixed row: rows alone
      {500, 0, 1, -1, 1000, false, {500, 500, 500, 500}, {960, 1000, 960}},
  };
  for (const auto& c : cases) {
    Grid g(c.height);
    FitGridRows(&g.grid, c.row, c.column, c.minHeight, c.minWidth, c.halve);
    EXPECT_EQ(g.heights(), c.heights) << c.height << " row " << c.row;
    EXPECT_EQ(g.widths(), c.widths) << c.height << " row " << c.row;
  }
  Grid narrow(255, 100);
  // With no minimum width given, a 100-wide column grows to 405, the same width the restore cases
  // reach.
  FitGridRows(&narrow.grid, 0, 2, -1, -1, false);
  EXPECT_EQ(narrow.widths(), (std::vector<std::int32_t>{100, 100, 405}));
  // A null grid must pass without raising.
  FitGridRows(nullptr, 1, 1, -1, -1, true);
}

// A stored value holds the column widths and then a single data-row height. For "Applied", widths
// 100,2000,500 become 405,2000,500, and height 120 becomes 195 on the data rows while the fixed
// row keeps 100. Values that are too few, too many, of a number type, beyond 32 bits or larger
// than any window leave the heights alone and set widths of 405. A non-numeric value leaves the
// whole grid at 100.
TEST(RestoreGridLayout, SavedLayoutMinimumsAndBadValues) {
  const std::vector<std::int32_t> unchanged{100, 100, 100, 100};
  struct Case {
    const char* name;
    com::Variant value;  // Empty: not stored
    std::int32_t type;
    std::int32_t minHeight;
    std::vector<std::int32_t> heights, widths;
  } cases[] = {
      {"Applied", "100,2000,500,120", 1, -1, {100, 195, 195, 195}, {405, 2000, 500}},
      {"AppliedTall", "800,900,1000,300", 1, -1, {100, 300, 300, 300}, {800, 900, 1000}},
      {"TooFew", "800,900,300", 1, -1, unchanged, {405, 405, 405}},
      {"TooMany", "800,900,1000,300,1", 1, -1, unchanged, {405, 405, 405}},
      {"Missing", com::Variant(), 1, 250, {100, 250, 250, 250}, {405, 405, 405}},
      {"NotText", std::int32_t(800), 4, -1, unchanged, {405, 405, 405}},
      {"NotNumeric", "800,abc,1000,300", 1, 250, unchanged, {100, 100, 100}},
      {"Beyond32Bits", "800,99999999999,1000,300", 1, -1, unchanged, {405, 405, 405}},
      {"BeyondAWindow", "800,900,1000,300000000", 1, -1, unchanged, {405, 405, 405}},
  };
  for (const auto& c : cases) {
    // An empty value means the case stores nothing; each case has its own name, so no earlier
    // value is read.
    if (!c.value.isEmpty()) store("DisplayQX", c.name, c.value, c.type);
    auto s = section("DisplayQX", false);
    ASSERT_TRUE(s);
    Grid g(100, 100);
    RestoreGridLayout(&g.grid, s.get(), c.name, c.minHeight, -1);
    s->Close();
    EXPECT_EQ(g.heights(), c.heights) << c.name;
    EXPECT_EQ(g.widths(), c.widths) << c.name;
  }
  // No store: the minimums.
  Grid g(100, 100);
  // Without a store, minimum height 300 goes to the data rows and minimum width 500 goes to every
  // column.
  RestoreGridLayout(&g.grid, nullptr, "Applied", 300, 500);
  EXPECT_EQ(g.heights(), (std::vector<std::int32_t>{100, 300, 300, 300}));
  EXPECT_EQ(g.widths(), (std::vector<std::int32_t>{500, 500, 500}));
}

TEST(SaveGridLayout, WritesWidthsAndTheFirstDataRowHeight) {
  Grid g(255, 960);
  g.grid.put_ColWidth(1, 1500);
  g.grid.put_RowHeight(1, 300);
  {
    auto s = section("DisplayQX", true);
    ASSERT_TRUE(s);
    SaveGridLayout(&g.grid, s.get(), "GridUnit");
    s->Close();
  }
  // The three widths come first, then the height of the first data row (300), not the fixed row's
  // 255.
  EXPECT_EQ(stored("DisplayQX", "GridUnit"), "960,1500,960,300");
  Grid back(100, 100);
  auto s = section("DisplayQX", false);
  RestoreGridLayout(&back.grid, s.get(), "GridUnit", -1, -1);
  EXPECT_EQ(back.widths(), (std::vector<std::int32_t>{960, 1500, 960}));
}

// A wide screen (two side by side, 4000 pixels) as the one that holds every point.
ui::TwipRect wideScreen(double, double) { return ui::TwipRect{0, 0, 60000, 15000}; }

// Each position test starts without a stored position: the settings live in the data folder,
// which a whole run of the program shares.
void forgetPositions() {
  // Removes the SetDateTime key under the current user's base key, so no position stored by an
  // earlier test is read.
  reg::DeleteKeyTree("HKEY_CURRENT_USER\\" + com::make<qxrevision::Revision>()->get_BaseRegKey() + "\\SetDateTime");
}

// The seam makes one 60000 by 15000 twip screen hold every point. 58000 plus the form's width runs
// past 60000, so the left edge is pulled back to 60000 minus the width; 14000 moves up in the same
// way to 15000 minus the height. Negative values are clamped to 0, and "1500.6abc" keeps its
// leading number, rounded to 1501.
TEST(RestoreFormPosition, KeptOnTheScreenThatHoldsThePoint) {
  forgetPositions();
  com::ScopedSeam<ScreenLookup> screen(setScreenLookup, wideScreen);
  ui::Form form("frmPos");
  form.Move(0, 0, 4500, 3000);
  const double w = form.get_Width(), h = form.get_Height();
  struct Case {
    const char* value;
    double x, y;
  } cases[] = {
      {"40000,1000", 40000, 1000},
      {"58000,1000", 60000 - w, 1000},
      {"1000,14000", 1000, 15000 - h},
      {"-300,-20", 0, 0},
      {"1500.6abc,300", 1501, 300},
  };
  for (const auto& c : cases) {
    store("SetDateTime", "Position", c.value);
    RestoreFormPosition(form, "SetDateTime", "Position");
    EXPECT_DOUBLE_EQ(form.get_Left(), c.x) << c.value;
    EXPECT_DOUBLE_EQ(form.get_Top(), c.y) << c.value;
  }
}

TEST(RestoreFormPosition, NoUsablePositionCentres) {
  forgetPositions();
  ui::Form form("frmPos");
  form.Move(0, 0, 4500, 3000);
  // The centred place is measured first, so each check can compare against it.
  WindowHelper().CenterForm(form);
  const double cx = form.get_Left(), cy = form.get_Top();
  auto check = [&](const char* what) {
    // The form is moved away first, so a restore that does nothing still fails the check.
    form.Move(15, 15);
    RestoreFormPosition(form, "SetDateTime", "Position");
    EXPECT_DOUBLE_EQ(form.get_Left(), cx) << what;
    EXPECT_DOUBLE_EQ(form.get_Top(), cy) << what;
  };
  check("section never written");
  // One number, three numbers, or a number beyond 32 bits each count as unusable.
  for (const char* value : {"1500", "1500,300,7", "99999999999,300"}) {
    store("SetDateTime", "Position", value);
    check(value);
  }
  store("SetDateTime", "Position", std::int32_t(1500), 4);
  check("a number, not a text");
}

TEST(SaveFormPosition, WritesLeftAndTop) {
  ui::Form form("frmPos");
  form.Move(1500, 2250, 4500, 3000);
  SaveFormPosition(form, "DisplayQX", "OverridePosition");
  // The position is stored as left and top joined by a comma.
  EXPECT_EQ(stored("DisplayQX", "OverridePosition"), "1500,2250");
}

}  // namespace

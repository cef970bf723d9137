// Hosting through the real class registry: a registered component library, loaded on demand.
#include <QAbstractButton>
#include <gtest/gtest.h>

#include "com/classes.h"
#include "ui/ui.h"

namespace {

TEST(HostingByRegistry, RegisteredControlIsCreatedByProgIdAndRaisesByName) {
  com::registerServer(REGISTERED_CONTROL_LIB);
  ui::Form f("frmHost");
  f.Load();
  auto ext = f.controls().Add("LonplugUiTest.Control", "ctlPIFeature");
  // The object came from another library: its interfaces still resolve.
  auto ctl = com::query<ui::IControl>(ext->get_Object());
  ASSERT_TRUE(ctl);
  std::vector<std::string> names;
  ext->ObjectEvent.connect([&](const std::string& name, com::Args&) { names.push_back(name); });
  auto* button = ext->widget()->findChild<QAbstractButton*>();
  if (!button) button = qobject_cast<QAbstractButton*>(ext->widget());
  ASSERT_TRUE(button);
  button->click();
  EXPECT_EQ(names, std::vector<std::string>{"RequestUpload"});
  EXPECT_EQ(ext->get_Width(), 600);

  try {
    f.controls().Add("LonplugUiTest.Missing", "ctlOther");
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), com::REGDB_E_CLASSNOTREG);
  }
}

}  // namespace

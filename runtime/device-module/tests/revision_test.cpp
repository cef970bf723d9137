/*
 * Tests qxrevision::Revision. Every object reports the same fixed program ID, plug-in type,
 * registry key and object counts. Each get_Dax5Revision call builds a new Dax5Revision object, yet
 * all of them carry the same 117 NCI names and the same family and layout.
 */
#include <gtest/gtest.h>

#include "qx740/Dax5Revision.h"
#include "qxrevision/Revision.h"

namespace {

TEST(Revision, ConstantsAreTheSameForEveryObject) {
  com::Ptr<IQXRevision> a = com::make<qxrevision::Revision>(), b = com::make<qxrevision::Revision>();
  // Every value is gathered as a string, so a single vector comparison covers all fourteen.
  auto all = [](IQXRevision& r) {
    return std::vector<std::string>{r.get_ProgramID(), r.get_PluginType(), r.get_BaseRegKey(),
                                    std::to_string(r.get_AOs()), std::to_string(r.get_AVs()),
                                    std::to_string(r.get_AVTs()), std::to_string(r.get_BOs()),
                                    std::to_string(r.get_BVs()), std::to_string(r.get_BVTs()),
                                    std::to_string(r.get_Calcs()), std::to_string(r.get_CDs()),
                                    std::to_string(r.get_NCIs()), std::to_string(r.get_UIs()),
                                    std::to_string(r.get_Users())};
  };
  EXPECT_EQ(all(*a), (std::vector<std::string>{"80009C5200030403", "1Model", "SOFTWARE\\EIA709\\CEAPel Plug-ins", "30",
                                                "120", "30", "30", "120", "30", "6", "7", "135", "36", "8"}));
  // Two separately made objects must agree on every value.
  EXPECT_EQ(all(*a), all(*b));
}

TEST(Revision, Dax5RevisionIsBuiltAfreshFromTheSameNames) {
  qxrevision::Revision revision;
  auto first = std::dynamic_pointer_cast<qx740::Dax5Revision>(revision.get_Dax5Revision());
  auto second = std::dynamic_pointer_cast<qx740::Dax5Revision>(revision.get_Dax5Revision());
  ASSERT_TRUE(first && second);
  // Different pointers show that a new object is built on each call rather than cached.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->NciNames(), second->NciNames());
  // The list's first, middle (65) and last (116) entries are checked against known names.
  ASSERT_EQ(first->NciNames().size(), 117u);
  EXPECT_EQ(first->NciNames()[0], "nciAOP01_06");
  EXPECT_EQ(first->NciNames()[65], "nciQXC_cfg");
  EXPECT_EQ(first->NciNames()[116], "nciRemoteIOCnfg");
  EXPECT_EQ(first->get_Family(), 1);
  EXPECT_EQ(first->get_Layout(), 2);
}

}  // namespace

/*
 * Defines the controller's ordered list of configuration-variable names and turns it into a
 * description object on request. get_Dax5Revision asks the qx740 factory for a fresh builder,
 * hands it every name from kNciNames wrapped as variants in one array, and returns what the
 * builder produces. Nothing is cached between calls, and no error is caught here.
 */
#include "qxrevision/Revision.h"

#include <vector>

#include "qx740/Dax5Revision.h"

namespace qxrevision {

// The element count 117 comes from the header's declaration; more initializers than that fail to
// compile. The order here is the save order the header describes.
const std::array<const char*, 117> Revision::kNciNames = {
    "nciAOP01_06", "nciAOP07_12", "nciAOP13_18", "nciAOP19_24", "nciAOP25_30", "nciAV001_006", "nciAV007_012",
    "nciAV013_018", "nciAV019_024", "nciAV025_030", "nciAV031_036", "nciAV037_042", "nciAV043_048", "nciAV049_054",
    "nciAV055_060", "nciAV061_066", "nciAV067_072", "nciAV073_078", "nciAV079_084", "nciAV085_090", "nciAV091_096",
    "nciAV097_102", "nciAV103_108", "nciAV109_114", "nciAV115_120", "nciBOP01_04", "nciBOP05_08", "nciBOP09_12",
    "nciBOP13_16", "nciBOP17_20", "nciBOP21_24", "nciBOP25_28", "nciBOP29_32", "nciBV001_004", "nciBV005_008",
    "nciBV009_012", "nciBV013_016", "nciBV017_020", "nciBV021_024", "nciBV025_028", "nciBV029_032", "nciBV033_036",
    "nciBV037_040", "nciBV041_044", "nciBV045_048", "nciBV049_052", "nciBV053_056", "nciBV057_060", "nciBV061_064",
    "nciBV065_068", "nciBV069_072", "nciBV073_076", "nciBV077_080", "nciBV081_084", "nciBV085_088", "nciBV089_092",
    "nciBV093_096", "nciBV097_100", "nciBV101_104", "nciBV105_108", "nciBV109_112", "nciBV113_116", "nciBV117_120",
    "nciBypassTime", "nciCalcCfg", "nciQXC_cfg", "nciQXC_cfg2", "nciTimeSchedule", "nciHomeDisplay", "nciDisplay1",
    "nciDisplay2", "nciDisplay3", "nciDisplay4", "nciDisplay5", "nciDisplay6", "nciExSched01_04", "nciExSched05_08",
    "nciExSched09_12", "nciExSched13_16", "nciExSched17_20", "nciSentorAv01_06", "nciSentorAv07_12",
    "nciSentorAv13_18", "nciSentorAv19_24", "nciSentorAv25_30", "nciSentorBv01_04", "nciSentorBv05_08",
    "nciSentorBv09_12", "nciSentorBv13_16", "nciSentorBv17_20", "nciSentorBv21_24", "nciSentorBv25_28",
    "nciSentorBv29_32", "nciUIP01_03", "nciUIP04_06", "nciUIP07_09", "nciUIP10_12", "nciUIP13_15", "nciUIP16_18",
    "nciUIP19_21", "nciUIP22_24", "nciUIP25_27", "nciUIP28_30", "nciUIP31_33", "nciUIP34_36", "nciUserCfgIn1",
    "nciUserCfgIn2", "nciUserCfgIn3", "nciUserCfgIn4", "nciUserCfgOut1", "nciUserCfgOut2", "nciUserCfgOut3",
    "nciUserCfgOut4", "nciUserCfgOut5", "nciUserNames", "nciCodeInfo", "nciRemoteIOCnfg",
};

// Defined out of line so the destructor belongs to this translation unit; it adds no cleanup of
// its own.
Revision::~Revision() = default;

com::Ptr<com::Object> Revision::get_Dax5Revision() {
  auto builder = qx740::Dax5GlobalFactory()->NewBuilder();
  std::vector<com::Variant> names;
  // Reserving the full count up front avoids reallocation while the 117 names are copied in.
  names.reserve(kNciNames.size());
  // Each C string becomes its own variant, so the vector holds copies independent of the static
  // array.
  for (const char* name : kNciNames) names.emplace_back(name);
  com::Variant list(com::Array::variants(std::move(names), 0));
  // Setup receives the names in exactly the order of kNciNames.
  builder->Setup(std::int32_t(1), std::int32_t(2), list);
  // Drops this function's copy of the list; the builder already received it through Setup.
  list = com::Variant();
  return builder->Revision();
}

}  // namespace qxrevision

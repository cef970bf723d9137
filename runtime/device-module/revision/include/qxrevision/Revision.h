#pragma once
// The programmable controller's revision data: constants, and the network-variable library's
// description of its configuration network variables.
#include <array>
#include <cstdint>
#include <string>

#include "interfaces/qxrevision.h"

namespace qxrevision {

class Revision : public IQXRevision {
public:
  // The configuration network variables, in save order.
  static const std::array<const char*, 117> kNciNames;

  ~Revision() override;
  std::string get_ProgramID() override { return "80009C5200030403"; }
  std::string get_PluginType() override { return "1Model"; }
  // A new description on every read; errors of the network-variable library reach the caller.
  com::Ptr<com::Object> get_Dax5Revision() override;
  std::string get_BaseRegKey() override { return "SOFTWARE\\EIA709\\CEAPel Plug-ins"; }
  std::int16_t get_AOs() override { return 30; }
  std::int16_t get_AVs() override { return 120; }
  std::int16_t get_AVTs() override { return 30; }
  std::int16_t get_BOs() override { return 30; }
  std::int16_t get_BVs() override { return 120; }
  std::int16_t get_BVTs() override { return 30; }
  std::int16_t get_Calcs() override { return 6; }
  std::int16_t get_CDs() override { return 7; }
  // Independent of the length of kNciNames.
  std::int16_t get_NCIs() override { return 135; }
  std::int16_t get_UIs() override { return 36; }
  std::int16_t get_Users() override { return 8; }
};

}  // namespace qxrevision

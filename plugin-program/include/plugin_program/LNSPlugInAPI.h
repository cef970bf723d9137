#pragma once
// The object through which an LNS director drives the program: one per director, served over
// D-Bus. Its properties open the Object Server, the network and its system for the whole
// process; SendCommand registers, removes or launches the plug-in.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "com/dispatch.h"

namespace plugin_program {

class LNSPlugInAPI : public com::Dispatchable<LNSPlugInAPI> {
public:
  LNSPlugInAPI();            // Class_Initialize
  ~LNSPlugInAPI() override;  // Class_Terminate

  // _LNSPlugInAPI, in slot order.
  void SendCommand(std::int32_t commandId, std::int16_t objectClassId, std::string objectName);
  bool get_Visible();
  void put_Visible(bool bNewValue);
  std::string get_networkName();
  void put_networkName(std::string sNetworkName);
  std::string get_NetworkInterfaceName();
  void put_NetworkInterfaceName(std::string sNetworkInterface);
  bool get_Remote();
  void put_Remote(bool bNewValue);
  void put_Height(std::int32_t lHeight);
  std::int32_t get_Height();
  void put_Width(std::int32_t lWidth);
  std::int32_t get_Width();
  void put_Left(std::int32_t lLeft);
  std::int32_t get_Left();
  void put_Minimized(bool bMinimized);
  bool get_Minimized();
  std::string get_ManufacturerID();
  void put_ManufacturerID(std::string newval);
  std::string get_ManufacturerName();
  void put_ManufacturerName(std::string newval);
  std::string get_LcaVersion();
  void put_LcaVersion(std::string newval);
  std::string get_Version();
  void put_Version(std::string newval);
  void put_Top(std::int32_t lTop);
  std::int32_t get_Top();
  std::string get_name();
  void put_name(std::string newval);
  void put_DevelopmentProgramId(std::string newval);
  std::string get_DevelopmentProgramId();

  static const com::DispatchTable<LNSPlugInAPI>& dispatchTable();

private:
  std::string m_NetworkInterfaceName;
};

// The errors this class raises to directors.
constexpr std::int32_t errRegisterCommands = 20000;
constexpr std::int32_t errReadOnly = 20002;
constexpr std::int32_t errCommandNotSupported = 20003;
constexpr std::int32_t errObjectTypeNotSupported = 20004;
constexpr std::int32_t errNetwork = 20006;

}  // namespace plugin_program

#pragma once
// The node adapter: one LNS application device presented as the framework's node object model.
//
// A caller creates a CPelNetNode (directly or as "LnsNetLink.CPelNetNode"), calls InitDevice
// with the LNS objects of the open system and device, and hands the node on as an I709Node.
// The values of the last InitDevice (device, system, server version, file-type-2 flag and the
// referenced configuration properties) are kept once per process for every object of the
// library.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/i709.h"
#include "interfaces/readscope.h"

namespace lns {
class AppDevice;
class System;
}  // namespace lns

namespace LnsNetLink {

class INodeLMCol;
class INodeNVCol;
class INodeCPCol;

class CPelNetNode : public virtual I709Node, public virtual I709NodeCommStatus, public virtual INodeReadScope {
public:
  static constexpr const char* kProgID = "LnsNetLink.CPelNetNode";
  static constexpr const char* kCLSID = "{B02FF987-02A8-4062-B058-60AED75B1C9A}";

  CPelNetNode();
  ~CPelNetNode() override;

  // _CPelNetNode. InitDevice never reports an error; cCPsRefNVsCol holds lns::ConfigProperty
  // objects (or is Nothing).
  void InitDevice(com::Ptr<lns::AppDevice>& oLnsAppDevice, com::Ptr<lns::System>& oLnsSystem, float& sLnsObjSvrVersion,
                  bool& bSupportsFileType2Config, com::Ptr<com::Collection>& cCPsRefNVsCol);
  void put_ServerConnected(bool value);
  bool UploadFromDevice();
  bool DownloadToDevice();
  std::int32_t get_DeviceID() { return 0; }
  com::Ptr<lns::AppDevice> get_TolvanDevice();
  // One snapshot of the device's network database for the reads of a set of values.
  std::shared_ptr<void> BeginRead() override;

  // __CPelNetNode: declared for holders; the node itself never raises them.
  com::Event<bool> ListenerModeChange;
  com::Event<const std::string&> RegisterXM;
  com::Event<const std::string&> UnregisterXM;

  // I709Node
  std::int16_t get_Channel() override;
  std::string get_Comment() override;
  com::Ptr<I709ConfigurationProperties> get_ConfigurationProperties() override;
  com::Ptr<I709NetworkVariables> get_NetworkVariables() override;
  std::int16_t get_MajorVersion() override;
  std::int16_t get_MinorVersion() override;
  std::int16_t get_Mode() override;
  void put_Mode(std::int16_t) override {}
  std::string get_UniqueNodeNum() override;
  std::int16_t get_ObjectCount() override;
  std::string get_ProgramID() override;
  std::string get_SelfDocumentation() override;
  std::int16_t get_State() override;
  void put_State(std::int16_t) override {}
  bool get_SendExplicitMessages() override { return false; }
  void put_SendExplicitMessages(bool) override {}
  std::string GetDomain(std::int16_t) override { return {}; }
  bool GetNode(std::int16_t&, std::int16_t&) override { return true; }
  com::Variant GetObject(std::int16_t nIndex, std::string& sName, std::int16_t& iType, std::int32_t& lResourceIdx) override;
  bool GetSubnet(std::int16_t) override { return true; }
  void Reset() override {}
  void Wink() override;
  bool RespondToRequest(std::string& MsgCode, std::string& MsgData) override;
  bool SendMessageWait(std::string& MsgCode, std::string& MsgData, std::int32_t& MsgLength) override;

  // I709NodeCommStatus
  bool get_AuthenticationEnabled() override;
  std::int32_t get_ErrorLog() override;
  std::int32_t get_LostMessages() override;
  std::int32_t get_MissedMessages() override;
  std::int32_t get_NeuronChipModelNo() override;
  std::int32_t get_NeuronChipVerNo() override;
  std::int32_t get_ReceiveTxFull() override;
  std::int32_t get_ResetCause() override;
  std::int32_t get_TransactionTimeouts() override;
  std::int32_t get_XmitErrors() override;

  // Library-internal: the maker-device flag of the last InitDevice, and whether the node has
  // built its LonMark object collection.
  bool isMakerDevice() const { return m_bMakerDevice; }
  bool hasLonMarkObjects() const { return m_lmCol != nullptr; }

private:
  std::int16_t ReadDeviceState();
  bool IsDeviceReachable();
  void BuildLonMarkObjects();
  com::Ptr<INodeCPCol> ConfigPropertyCollection();
  bool IsRecognisedMessage(const std::string& code) const;

  com::Ptr<INodeLMCol> m_lmCol;
  com::Ptr<INodeNVCol> m_nvCol;
  com::Ptr<INodeCPCol> m_cpCol;
  bool m_bMakerDevice = false;
  bool m_bServerConnected = false;
};

}  // namespace LnsNetLink

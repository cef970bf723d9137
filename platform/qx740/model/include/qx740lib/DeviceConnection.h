#pragma once
// The device model's connection to one controller: a live node, or configuration data bound
// from a ZCF file. Also what the ZCF writer saves from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"
#include "interfaces/qxrevision.h"
#include "maker/ZcfWriter.h"

namespace qx740 {
class DaxNode;
}

namespace qx740lib {

class DeviceConnection : public maker::IZcfConnection {
public:
  // Over a live node.
  DeviceConnection(com::Ptr<I709Node> node, com::Ptr<IQXRevision> revision);
  // Over ZCF data (a file's contents; fileName may be empty).
  DeviceConnection(const maker::ZcfContents& contents, std::string fileName, com::Ptr<IQXRevision> revision);
  ~DeviceConnection() override;

  // ZCF data is bound, or the node's device answers.
  bool get_IsConnected();
  com::Ptr<I709Node> get_ActiveNode() { return node_; }
  // Nothing when no device is active.
  com::Ptr<qx740::DaxNode> get_DaxNode() { return dax_; }
  com::Ptr<IQXRevision> get_Revision() { return revision_; }

  bool IsZcf() const { return zcf_; }
  const std::string& ZcfFileName() const { return fileName_; }
  // Which device this is: the node's Neuron ID, or "zcf:" and the file name.
  std::string DeviceKey();
  // The device name ("nciLocation"), or empty.
  std::string LocationText();

  // A network variable by name, searched on the LonMark objects that hold configuration and
  // status (1, 0, 2, 3, then the device level); Nothing when none has it.
  com::Ptr<com::Object> FindVariable(const std::string& name);

  // maker::IZcfConnection
  std::string get_ProgramID() override;
  std::vector<std::string> ConfigurationNames() override;
  std::vector<std::uint8_t> ReadConfiguration(const std::string& name) override;

private:
  com::Ptr<I709Node> node_;
  com::Ptr<IQXRevision> revision_;
  std::optional<std::vector<std::string>> configurationNames_;
  com::Ptr<qx740::DaxNode> dax_;
  bool zcf_ = false;
  std::string fileName_;
};

}  // namespace qx740lib

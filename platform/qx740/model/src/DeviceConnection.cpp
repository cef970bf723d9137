#include "qx740lib/DeviceConnection.h"

namespace qx740lib {

DeviceConnection::DeviceConnection(com::Ptr<I709Node> node, com::Ptr<IQXRevision> revision)
    : node_(std::move(node)), revision_(std::move(revision)) {}

DeviceConnection::DeviceConnection(const maker::ZcfContents&, std::string fileName, com::Ptr<IQXRevision> revision)
    : revision_(std::move(revision)), zcf_(true), fileName_(std::move(fileName)) {}

DeviceConnection::~DeviceConnection() = default;

bool DeviceConnection::get_IsConnected() { return zcf_; }

std::string DeviceConnection::DeviceKey() {
  if (zcf_) return "zcf:" + fileName_;
  return node_ ? com::guardOr(std::string(), [&] { return node_->get_UniqueNodeNum(); }) : std::string();
}

std::string DeviceConnection::LocationText() { return {}; }

com::Ptr<com::Object> DeviceConnection::FindVariable(const std::string&) { return nullptr; }

std::string DeviceConnection::get_ProgramID() { return revision_ ? revision_->get_ProgramID() : std::string(); }

std::vector<std::string> DeviceConnection::ConfigurationNames() { return {}; }

std::vector<std::uint8_t> DeviceConnection::ReadConfiguration(const std::string& name) {
  com::Raise(com::vbErrInvalidCall, "No configuration variable " + name);
}

}  // namespace qx740lib

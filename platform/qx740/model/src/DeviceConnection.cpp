/*
 * Wraps either a live node or ZCF data behind one Dax node for the model. The ZCF form answers
 * from the stored values without device reads, while the live form reads network variables before
 * returning their bytes or value. The configuration name list is built once per connection.
 */
#include "qx740lib/DeviceConnection.h"

#include "qx740/Dax.h"
#include "qx740/Dax5Revision.h"
#include "qx740/layout/table.h"

namespace qx740lib {

DeviceConnection::DeviceConnection(com::Ptr<I709Node> node, com::Ptr<IQXRevision> revision)
    : node_(std::move(node)), revision_(std::move(revision)) {
  // A failure to create the Dax node is swallowed, leaving dax_ null, which callers check through
  // get_DaxNode.
  if (node_) com::guard([&] { dax_ = qx740::NewDaxNode(node_); });
}

// Bad ZCF data (a variable of another controller, bytes of the wrong length) raises error 5.
DeviceConnection::DeviceConnection(const maker::ZcfContents& contents, std::string fileName,
                                   com::Ptr<IQXRevision> revision)
    : revision_(std::move(revision)), zcf_(true), fileName_(std::move(fileName)) {
  dax_ = qx740::NewDaxNode(contents.programId, contents.values);
}

DeviceConnection::~DeviceConnection() = default;

bool DeviceConnection::get_IsConnected() {
  // ZCF data counts as connected, while a live device counts only when reading nciQXC_cfg
  // succeeds.
  if (zcf_) return true;
  if (!dax_) return false;
  // The device answers when a read of its unit configuration does.
  auto nv = dax_->LonMarkObject(1)->NetworkVariable("nciQXC_cfg");
  if (!nv) return false;
  return !com::guard([&] { nv->Read(); });
}

std::string DeviceConnection::DeviceKey() {
  if (zcf_) return "zcf:" + fileName_;
  return node_ ? com::guardOr(std::string(), [&] { return node_->get_UniqueNodeNum(); }) : std::string();
}

std::string DeviceConnection::LocationText() {
  if (zcf_ || !dax_) return {};
  // The read here is not guarded, so a failing read raises to the caller.
  auto nv = dax_->LonMarkObject(-1)->NetworkVariable("nciLocation");
  if (!nv) return {};
  nv->Read();
  return nv->get_Value().toString();
}

com::Ptr<com::Object> DeviceConnection::FindVariable(const std::string& name) {
  if (!dax_) return nullptr;
  // The objects are searched in this order, and the first match wins.
  for (std::int16_t lm : {1, 0, 2, 3, -1}) {
    if (auto nv = dax_->LonMarkObject(lm)->NetworkVariable(name)) return nv;
  }
  return nullptr;
}

std::string DeviceConnection::get_ProgramID() {
  // The revision's program id takes precedence over the one the device reports.
  if (revision_) return revision_->get_ProgramID();
  return dax_ ? dax_->get_DeviceInfo()->get_ProgramID() : std::string();
}

std::vector<std::string> DeviceConnection::ConfigurationNames() {
  // The revision's list is asked for once per binding: it is built afresh on every request.
  if (!configurationNames_) {
    std::vector<std::string> names;
    bool fromRevision = false;
    if (revision_) {
      if (auto rev = com::query<qx740::Dax5Revision>(revision_->get_Dax5Revision())) {
        names = rev->NciNames();
        fromRevision = true;
      }
    }
    // Without a usable revision the layout's own configuration names are used.
    if (!fromRevision) names = qx740::layout::configurationNames();
    configurationNames_ = std::move(names);
  }
  return *configurationNames_;
}

std::vector<std::uint8_t> DeviceConnection::ReadConfiguration(const std::string& name) {
  if (!dax_) com::Raise(com::vbErrObjectNotSet, "No device is active");
  auto nv = dax_->LonMarkObject(1)->NetworkVariable(name);
  if (!nv) com::Raise(com::vbErrInvalidCall, "The device has no configuration variable " + name);
  // ZCF bytes are returned as stored, while a live variable is read first.
  if (!zcf_) nv->Read();
  return nv->Bytes();
}

}  // namespace qx740lib

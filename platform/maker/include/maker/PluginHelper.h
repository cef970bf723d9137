#pragma once
// Help files, device names and the choice of ZCF files.
#include <cstdint>
#include <string>
#include <string_view>

#include "com/com.h"
#include "interfaces/i709.h"

namespace maker {

class PluginHelper : public virtual com::Object {
public:
  // The device name lives in this network variable of the node.
  static constexpr const char* kDeviceNameVariable = "nciLocation";

  ~PluginHelper() override;

  // The help folder is "Help" in the data folder: <LONPLUG_HOME>/Help/<fileName>. The name must
  // be a bare file name (error 5 when empty or holding a path separator).
  std::string HelpFilePath(std::string_view fileName);
  static std::string HelpFolder();

  // The text of the node's "nciLocation" (a text, or bytes up to their first zero). A node
  // without that variable gives ok False and leaves name alone; Nothing is error 91; errors
  // of reading the value reach the caller. reserved is not used.
  void GetDeviceName(const com::Ptr<I709Node>& node, std::string& name, std::int32_t& reserved, bool& ok);
  // Writes the name into "nciLocation" as its ANSI bytes, zero-padded to the variable's
  // length. A name that leaves no room for the closing zero, or a node without the variable,
  // gives ok False and writes nothing.
  void SetDeviceName(const com::Ptr<I709Node>& node, std::string_view name, std::int32_t& reserved, bool& ok);

  // The file dialog of ZCF files for a model ("QX740/741"). mode 0: save, 1: open (other
  // values: error 5). fileName in: the proposal (not offered with saveAs); out: the choice.
  // ok False when cancelled, fileName then unchanged. fileDialog is handed back unchanged:
  // the dialog goes through the window layer's seam.
  void SelectZcfFile(com::Ptr<com::Object>& fileDialog, std::string_view model, bool saveAs, std::int32_t mode,
                     std::string& fileName, bool& ok);
};

}  // namespace maker

#pragma once
// ZCF files: the configuration of one controller, saved as readable text.
//
//   ZCF 1
//   ProgramID=80009C5200030403
//   ConfigurationVariables=117
//   nciAOP01_06=00 1A FF 00
//   ...
//
// One line per configuration network variable, in save order: its name, "=", its value bytes
// as two hexadecimal digits each, separated by single blanks (nothing for an empty value).
// Lines end with "\n"; a reader also takes "\r\n".
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/com.h"

namespace maker {

// What the writer needs of the device it saves: the device model's connection supplies it.
class IZcfConnection : public virtual com::Object {
public:
  ~IZcfConnection() override;
  virtual std::string get_ProgramID() = 0;
  // The configuration network variables, in save order.
  virtual std::vector<std::string> ConfigurationNames() = 0;
  // The current value of one of them; raises when it cannot be read.
  virtual std::vector<std::uint8_t> ReadConfiguration(const std::string& name) = 0;
};

struct ZcfContents {
  std::string programId;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> values;
};

class ZcfWriter : public virtual com::Object {
public:
  ~ZcfWriter() override;
  // Saves at most nciCount configuration variables of the connection (all of them when it has
  // fewer). result 0 on success, otherwise the error number; an existing file is replaced only
  // when the whole configuration was read and written, so a failure leaves it as it was.
  void SaveFile(com::Ptr<IZcfConnection>& connection, std::string_view fileName, std::int16_t nciCount,
                std::int32_t& result);
};

// Reads a file that SaveFile wrote. Errors: 53 no such file, 75 unreadable, 5 not a ZCF file
// of this format (the description names the line).
ZcfContents ReadZcfFile(const std::string& fileName);

}  // namespace maker

#pragma once
// The export file of the reg tool: its first line, and the parser that turns a file's text into
// keys with values, ready to be written in one batch.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "registry/registry.h"

namespace regfile {

inline constexpr const char* kExportHeader = "Lonplug Registry Export 1";

// A fault of the file, with the number of its line (0: the file as a whole).
class ParseError : public std::runtime_error {
public:
  ParseError(int line, const std::string& text) : std::runtime_error(text), line_(line) {}
  int line() const { return line_; }

private:
  int line_;
};

// Reads the whole text and checks every key and value name as the registry would, so that
// nothing is written when any of it is wrong. Raises ParseError.
std::vector<reg::BatchKey> ParseImport(std::string_view text);

}  // namespace regfile

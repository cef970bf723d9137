/*
 * Writes and reads ZCF configuration files. render builds the whole text in memory, reading each
 * configuration variable from the connection, and SaveFile passes it to files::WriteAtomically
 * only after every read succeeded; any raise becomes the numeric result. ReadZcfFile parses that
 * text back into ZcfContents, raising a numbered error that names the offending line.
 */
#include "maker/ZcfWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "files/files.h"

namespace maker {

namespace {

constexpr std::int32_t errFileNotFound = 53;
constexpr std::int32_t errPathFileAccess = 75;
const char* const kHeader = "ZCF 1";

// Only letters, digits and underscore pass, so a name cannot hold "=" or a line break that would
// break the line format.
bool validName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string render(com::Ptr<IZcfConnection>& connection, std::int16_t nciCount) {
  std::vector<std::string> names = connection->ConfigurationNames();
  // Keeps the first nciCount names; SaveFile refuses a negative count before this runs.
  if (names.size() > static_cast<std::size_t>(nciCount)) names.resize(static_cast<std::size_t>(nciCount));
  std::set<std::string> seen;
  std::ostringstream out;
  const std::string programId = connection->get_ProgramID();
  // A line break in the program ID would split its line, so it is refused.
  if (programId.find_first_of("\r\n") != std::string::npos) com::Raise(com::vbErrInvalidCall, "Bad program ID");
  out << kHeader << "\n" << "ProgramID=" << programId << "\n" << "ConfigurationVariables=" << names.size() << "\n";
  for (const auto& name : names) {
    if (!validName(name)) com::Raise(com::vbErrInvalidCall, "Bad configuration variable name \"" + name + "\"");
    // Duplicates are found ignoring case: "nciA" after "NCIA" raises.
    if (!seen.insert(com::LCase(name)).second) com::Raise(com::vbErrInvalidCall, name + " is named twice");
    out << name << "=" << com::HexBytes(connection->ReadConfiguration(name), " ") << "\n";
  }
  return out.str();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

IZcfConnection::~IZcfConnection() = default;
ZcfWriter::~ZcfWriter() = default;

void ZcfWriter::SaveFile(com::Ptr<IZcfConnection>& connection, std::string_view fileName, std::int16_t nciCount,
                         std::int32_t& result) {
  // Every raise inside, from the checks, the connection or the write, is caught and its number
  // stored in result; 0 means the file was replaced.
  auto error = com::guard([&] {
    if (!connection) com::Raise(com::vbErrObjectNotSet);
    if (fileName.empty()) com::Raise(com::vbErrInvalidCall, "No file name");
    if (nciCount < 0) com::Raise(com::vbErrInvalidCall, "Negative configuration variable count");
    // A failed save never leaves half a file.
    if (std::string why = files::WriteAtomically(std::string(fileName), render(connection, nciCount)); !why.empty())
      com::Raise(errPathFileAccess, why);
  });
  result = error ? error->number() : 0;
}

ZcfContents ReadZcfFile(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) com::Raise(errFileNotFound, "File not found: " + fileName);
  std::ifstream file(fileName, std::ios::binary);
  if (!file) com::Raise(errPathFileAccess, "Cannot read " + fileName);
  std::vector<std::string> lines;
  // Binary mode plus stripping one trailing carriage return per line makes "\r\n" files parse the
  // same as "\n" files.
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  auto bad = [&](std::size_t index, const std::string& why) {
    com::Raise(com::vbErrInvalidCall, fileName + ":" + std::to_string(index + 1) + ": " + why);
  };
  if (lines.empty() || lines[0] != kHeader) bad(0, "not a ZCF file of this format");
  ZcfContents contents;
  auto field = [&](std::size_t index, std::string_view key) {
    if (index >= lines.size() || lines[index].rfind(std::string(key) + "=", 0) != 0) bad(index, "expected " + std::string(key));
    return lines[index].substr(key.size() + 1);
  };
  contents.programId = field(1, "ProgramID");
  const std::string countText = field(2, "ConfigurationVariables");
  std::size_t count = 0;
  // At most five digits keeps stoul from overflowing, and the digit test rejects signs and blanks.
  if (countText.empty() || countText.size() > 5 || countText.find_first_not_of("0123456789") != std::string::npos) {
    bad(2, "bad count");
  }
  count = std::stoul(countText);
  // There must be exactly three lines plus count; too few names the first missing line, too many
  // the first extra one.
  if (lines.size() != 3 + count) bad(lines.size() < 3 + count ? lines.size() : 3 + count, "expected " + countText + " values");
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto eq = line.find('=');
    if (eq == std::string::npos || !validName(std::string_view(line).substr(0, eq))) bad(i, "expected name=bytes");
    std::vector<std::uint8_t> bytes;
    const std::string hex = line.substr(eq + 1);
    // Bytes are two hex digits each, three characters apart: "00 1A FF" reads 0x00, 0x1A, 0xFF;
    // each pair must be followed by a blank or end the text.
    for (std::size_t k = 0; k < hex.size(); k += 3) {
      if (k + 2 > hex.size() || (k + 2 < hex.size() && hex[k + 2] != ' ')) bad(i, "bad byte list");
      const int hi = hexDigit(hex[k]), lo = hexDigit(hex[k + 1]);
      if (hi < 0 || lo < 0) bad(i, "bad byte list");
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    // A trailing blank passes the loop, so it is checked separately.
    if (!hex.empty() && hex.back() == ' ') bad(i, "bad byte list");
    contents.values.emplace_back(line.substr(0, eq), std::move(bytes));
  }
  return contents;
}

}  // namespace maker

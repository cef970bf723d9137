// XIF32BIN <xif> <xfb>: writes the binary form of an external interface file.
//
// The XFB is our own form: the eight bytes "LPXFB001", the eight bytes of the program ID (from
// the first line of the XIF that starts with eight hexadecimal pairs separated by one
// character each), then the XIF's text unchanged. It is written to a temporary file beside the
// target and renamed over it, so that a reader never sees half a file.
//
// LONPLUG_XIF32BIN makes it misbehave for tests: "fail" (exit 1, nothing written), "hang"
// (never ends), "no-output" (exit 0, nothing written).
//
// Exit status: 0 written, 1 the conversion failed, 2 usage.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "files/files.h"

namespace {

constexpr std::string_view kMagic = "LPXFB001";
constexpr std::string_view kUsage = "usage: XIF32BIN <xif file> <xfb file>\n";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The program ID's eight bytes from a line that starts with them (blanks before it allowed).
std::optional<std::string> programIdOf(std::string_view line) {
  std::size_t k = 0;
  while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
  std::string bytes;
  for (int pair = 0; pair < 8; ++pair, k += 3) {
    if (k + 2 > line.size()) return std::nullopt;
    int high = hexDigit(line[k]), low = hexDigit(line[k + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    if (pair < 7 && k + 2 >= line.size()) return std::nullopt;  // a separator must follow
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// The line of a conversion names both files whole (saying which files it made is the tool's
// job), with no control characters; errors show outside input as every tool does (files::Echo).
std::string shown(std::string_view text) {
  std::string r;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      r += buf;
    } else {
      r += c;
    }
  }
  return r;
}

int fail(const std::string& why) {
  std::cerr << "XIF32BIN: " << why << "\n";
  return 1;
}

int convert(const std::string& xif, const std::string& xfb) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(xif, ec)) return fail("cannot read " + files::Echo(xif) + ": not a file");
  if (std::filesystem::equivalent(xif, xfb, ec)) return fail("the XFB file " + files::Echo(xfb) + " would replace the XIF file");
  std::ifstream in(xif, std::ios::binary);
  if (!in) return fail("cannot read " + files::Echo(xif));
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) return fail("cannot read " + files::Echo(xif));

  std::optional<std::string> programId;
  for (std::size_t start = 0; start < text.size() && !programId;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    programId = programIdOf(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  if (!programId) return fail(files::Echo(xif) + " is not an external interface file: it names no program ID");

  std::string data(kMagic);
  data += *programId;
  data += text;
  std::string why = files::WriteAtomically(xfb, data);
  if (!why.empty()) return fail(shown(why));
  std::cout << "Converted " << shown(xif) << " to " << shown(xfb) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !*argv[1] || !*argv[2]) {
    std::cerr << kUsage;
    return 2;
  }
  std::string mode = std::getenv("LONPLUG_XIF32BIN") ? std::getenv("LONPLUG_XIF32BIN") : "";
  if (mode == "fail") return fail("conversion failed (LONPLUG_XIF32BIN=fail)");
  if (mode == "hang") {
    for (;;) pause();
  }
  if (mode == "no-output") return 0;
  if (!mode.empty()) {
    std::cerr << "XIF32BIN: LONPLUG_XIF32BIN is fail, hang or no-output, not " << files::Echo(mode) << "\n";
    return 2;
  }
  try {
    return convert(argv[1], argv[2]);
  } catch (const std::exception& e) {
    return fail(shown(e.what()));
  }
}

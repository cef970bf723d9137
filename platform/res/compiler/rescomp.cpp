// lp_rescomp: compiles a resource script into a C++ source that defines the module's
// resource table (see res/table.h).
//
//   lp_rescomp <script> <output.cpp> [--depfile <file>]
//
// Script format (UTF-8; "#" or "//" starts a comment that runs to the end of the line; commas
// between values are optional):
//
//   strings {                       string table, language 1033
//     1002 "LNS_CEA_QX740r03_CTL.DisplayQX"
//     1022 " "
//     2747 "Run Hours\nStarts"      escapes: \\ \" \n \r \t
//   }
//   data CMDDATA 1000 {             custom resource of a type and number
//     words 1 1002 1003 -1 0xC001   16-bit little-endian words (-32768 to 65535)
//     bytes 0x01 2 -3               bytes (-128 to 255)
//     string "text"                 the UTF-8 bytes of the text, without terminator
//   }
//   bitmap 1007 "cmd1.bmp"          BMP file, relative to the script's folder; kept byte for byte
//   icon 101 "app.ico"              ICO (or BMP) file, likewise
//   version {
//     FileVersion 2.1.0.0           four parts, each 0 to 65535
//     ProductVersion 2.1.0.0        defaults to FileVersion
//     CompanyName "..."             also FileDescription, ProductName, Comments,
//   }                               LegalCopyright, LegalTrademarks, InternalName, OriginalFilename
//
// Resource numbers run from 0 to 65535. Errors are reported as "<script>:<line>: error: ..."
// and the program exits with 1 and leaves the output files as they were: nothing is removed or
// replaced before the script has compiled, and an output that would replace an input is refused.
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "files/files.h"
#include "script.h"

namespace fs = std::filesystem;
using res::compiler::CompileError;

namespace {

std::string depPath(const std::string& p) {
  std::string out;
  for (char c : p) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// True when path names the same file as one of the inputs (the script or a picture).
bool isInput(const std::string& path, const std::string& script, const std::vector<std::string>& pictures) {
  std::error_code ec;
  if (fs::equivalent(path, script, ec)) return true;
  for (const auto& p : pictures) {
    if (fs::equivalent(path, p, ec)) return true;
  }
  return false;
}

int compile(const std::string& scriptName, const std::string& output, const std::string& depfile) {
  std::string src, why;
  if (!res::compiler::ReadFile(scriptName, src, why)) {
    std::cerr << scriptName << ": error: cannot read the resource script: " << why << "\n";
    return 1;
  }
  res::compiler::Compiled compiled;
  try {
    compiled = res::compiler::Compile(src, fs::path(scriptName).parent_path(), fs::path(scriptName).filename().string());
  } catch (const CompileError& e) {
    std::cerr << scriptName << ":" << e.line << ": error: " << e.message << "\n";
    return 1;
  }
  for (const auto& out : {output, depfile}) {
    if (!out.empty() && isInput(out, scriptName, compiled.files)) {
      std::cerr << out << ": error: the output would replace an input of the compile\n";
      return 1;
    }
  }
  if (std::string failed = files::WriteAtomically(output, compiled.source); !failed.empty()) {
    std::cerr << output << ": error: cannot write the output: " << failed << "\n";
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = depPath(output) + ": " + depPath(scriptName);
    for (const auto& f : compiled.files) deps += " \\\n  " + depPath(f);
    if (std::string failed = files::WriteAtomically(depfile, deps + "\n"); !failed.empty()) {
      std::cerr << depfile << ": error: cannot write the dependency file: " << failed << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string depfile;
  if (args.size() == 4 && args[2] == "--depfile") {
    depfile = args[3];
    args.resize(2);
  }
  if (args.size() != 2) {
    std::cerr << "usage: lp_rescomp <script> <output.cpp> [--depfile <file>]\n";
    return 2;
  }
  try {
    return compile(args[0], args[1], depfile);
  } catch (const std::exception& e) {
    std::cerr << args[0] << ": error: " << e.what() << "\n";
    return 1;
  }
}

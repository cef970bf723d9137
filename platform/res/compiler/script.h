#pragma once
// The resource script compiler as a function, for the lp_rescomp program and anything else that
// wants to run it on a text (see rescomp.cpp for the script format).
#include <filesystem>
#include <string>
#include <vector>

namespace res::compiler {

// A fault of the script, with its line.
struct CompileError {
  int line;
  std::string message;
};

struct Compiled {
  std::string source;               // the C++ source of the module's resource table
  std::vector<std::string> files;   // every picture file the script read
};

// Compiles a script's text; pictures are read relative to folder, scriptName goes into the
// source's heading. Raises CompileError; reads files and writes nothing.
Compiled Compile(const std::string& text, const std::filesystem::path& folder, const std::string& scriptName);

// Reads a whole regular file; false with the reason otherwise (a folder, a device, an error).
bool ReadFile(const std::string& path, std::string& bytes, std::string& why);

}  // namespace res::compiler

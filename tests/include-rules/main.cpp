// include_rules <source folder>: prints every breach of the include rules as "file:line:
// message" and fails when there is one.
#include <cstdio>

#include "rules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: include_rules <source folder>\n");
    return 2;
  }
  const auto findings = include_rules::check(argv[1]);
  for (const auto& f : findings) std::printf("%s:%d: %s\n", f.file.c_str(), f.line, f.message.c_str());
  if (!findings.empty()) {
    std::printf("%zu include rule breaches\n", findings.size());
    return 1;
  }
  std::printf("include rules kept\n");
  return 0;
}

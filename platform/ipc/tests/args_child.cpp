/*
 * Writes each argument after the first, NUL-terminated, into the file the first names.
 */
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 3;
  // The +1 keeps each terminating NUL, so empty arguments still show.
  for (int i = 2; i < argc; ++i) std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, f);
  return std::fclose(f) == 0 ? 0 : 4;
}

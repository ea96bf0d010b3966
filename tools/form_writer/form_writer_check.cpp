// Checks generated pieces against the description the writer wrote beside them: joined in
// order they must be the same bytes. Prints "1 passed, 0 failed" or the first difference.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

extern const std::string_view CheckPieces[];
extern const size_t CheckPieceCount;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::string joined;
  for (size_t i = 0; i < CheckPieceCount; ++i) joined += CheckPieces[i];
  if (expected.empty() || joined != expected) {
    size_t at = 0;
    while (at < joined.size() && at < expected.size() && joined[at] == expected[at]) ++at;
    std::printf("pieces differ from the description at byte %zu (%zu and %zu bytes)\n", at,
                joined.size(), expected.size());
    std::printf("0 passed, 1 failed\n");
    return 1;
  }
  std::printf("%zu bytes in %zu pieces match\n1 passed, 0 failed\n", joined.size(),
              CheckPieceCount);
  return 0;
}

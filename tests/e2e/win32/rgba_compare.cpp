// rgba_compare: checks a captured client area (raw RGBA, top row first) against what it should
// show.
//
//   rgba_compare expect ACTUAL AW AH IMAGE IW IH R,G,B
//     Every pixel (x, y) of the capture must equal the image's pixel (x, y) where the image
//     covers it and is opaque, and the colour R,G,B everywhere else (outside the image, and
//     under the image's transparent pixels). Prints the number of mismatches and the first
//     few; exits 0 only when there are none.
//   rgba_compare differs ACTUAL AW AH X0 Y0 X1 Y1 R,G,B
//     Prints how many pixels of the rectangle [X0, X1) x [Y0, Y1) differ from R,G,B.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;
  const unsigned char* At(int x, int y) const {
    return &bytes[(static_cast<size_t>(y) * width + x) * 4];
  }
};

bool Load(const char* path, int width, int height, Image& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in || width < 0 || height < 0) return false;
  image.width = width;
  image.height = height;
  image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (image.bytes.size() != static_cast<size_t>(width) * height * 4) {
    std::fprintf(stderr, "%s: %zu bytes, expected %dx%dx4\n", path, image.bytes.size(), width,
                 height);
    return false;
  }
  return true;
}

bool ParseColor(const char* text, int rgb[3]) {
  return std::sscanf(text, "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) == 3;
}

int Expect(char** argv) {
  Image actual;
  Image image;
  int background[3];
  if (!Load(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), actual) ||
      !Load(argv[5], std::atoi(argv[6]), std::atoi(argv[7]), image) ||
      !ParseColor(argv[8], background)) {
    return 2;
  }
  long mismatches = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      int want[3] = {background[0], background[1], background[2]};
      if (x < image.width && y < image.height && image.At(x, y)[3] != 0) {
        for (int c = 0; c < 3; ++c) want[c] = image.At(x, y)[c];
      }
      const unsigned char* got = actual.At(x, y);
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        if (mismatches < 5) {
          std::printf("mismatch at %d,%d: got %d,%d,%d want %d,%d,%d\n", x, y, got[0], got[1],
                      got[2], want[0], want[1], want[2]);
        }
        ++mismatches;
      }
    }
  }
  std::printf("mismatches=%ld of %ld\n", mismatches,
              static_cast<long>(actual.width) * actual.height);
  return mismatches == 0 ? 0 : 1;
}

int Differs(char** argv) {
  Image actual;
  int color[3];
  if (!Load(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), actual) ||
      !ParseColor(argv[9], color)) {
    return 2;
  }
  const int x0 = std::atoi(argv[5]);
  const int y0 = std::atoi(argv[6]);
  const int x1 = std::atoi(argv[7]);
  const int y1 = std::atoi(argv[8]);
  long count = 0;
  for (int y = y0; y < y1 && y < actual.height; ++y) {
    for (int x = x0; x < x1 && x < actual.width; ++x) {
      if (x < 0 || y < 0) continue;
      const unsigned char* p = actual.At(x, y);
      if (p[0] != color[0] || p[1] != color[1] || p[2] != color[2]) ++count;
    }
  }
  std::printf("%ld\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "expect" && argc == 9) return Expect(argv);
  if (command == "differs" && argc == 10) return Differs(argv);
  std::fprintf(stderr,
               "usage: rgba_compare expect ACTUAL AW AH IMAGE IW IH R,G,B\n"
               "       rgba_compare differs ACTUAL AW AH X0 Y0 X1 Y1 R,G,B\n");
  return 2;
}

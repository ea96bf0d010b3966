// Helpers for the graphics tests: XPM texts built from lines, and decoding through the
// bitmap's stream reader as the program does.
#pragma once

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "classes/streams.h"
#include "graphics/bitmap.h"

namespace xpm_test {

// Joins lines with `eol` after each one.
inline std::string Lines(std::initializer_list<std::string_view> lines,
                         std::string_view eol = "\n") {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += eol;
  }
  return text;
}

// Reads `text` into `bitmap` from a memory stream holding exactly the text.
inline void Decode(std::string_view text, TBitmap& bitmap) {
  TMemoryStream stream;
  stream.LoadFromBytes(text);
  bitmap.ReadStream(stream, true, static_cast<int64_t>(text.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string PicturePath() { return std::string(PW_SOURCE_DIR) + "/app/picture.xpm"; }

}  // namespace xpm_test

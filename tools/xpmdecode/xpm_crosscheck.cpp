// Cross-check of TReaderXPM against gdk-pixbuf's XPM loader: the picture named on the command
// line and a set of small texts must decode to the same pixels in both. Only texts on which
// both decoders must agree are used (key "c", six-digit hexadecimal colours, "None").
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classes/streams.h"
#include "graphics/bitmap.h"
#include "rtl/exceptions.h"

namespace {

// One decoded picture in a shape both decoders fill, so two results compare value by value with no
// further conversion.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, with 0 for every transparent pixel
};

// Wraps the text in a memory stream and decodes it through TBitmap::ReadStream, passing the text's
// length as the size to read. Any Exception becomes "ClassName: Message" in error, with false
// returned.
bool DecodeOurs(const std::string& text, Rgba& out, std::string& error) {
  try {
    TMemoryStream stream;
    stream.LoadFromBytes(text);
    TBitmap bitmap;
    bitmap.ReadStream(stream, true, static_cast<int64_t>(text.size()));
    const TBitmapImage& image = *bitmap.Image();
    out.width = image.Width();
    out.height = image.Height();
    const size_t n = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    out.pixels.assign(image.Pixels(), image.Pixels() + n);
    // An alpha byte of 0 zeroes the whole pixel, so a transparent pixel with leftover colour bits
    // still equals gdk-pixbuf's 0.
    for (uint32_t& p : out.pixels)
      if ((p >> 24) == 0) p = 0;
    return true;
  } catch (const Exception& e) {
    error = std::string(e.ClassName()) + ": " + e.Message();
    return false;
  }
}

// Forces gdk-pixbuf's "xpm" loader instead of sniffing the type, writes the whole text in one call
// and closes the loader, which finishes the decode.
bool DecodePeer(const std::string& text, Rgba& out, std::string& error) {
  GError* gerror = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("xpm", &gerror);
  if (!loader) {
    error = gerror ? gerror->message : "no xpm loader";
    return false;
  }
  const bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(text.data()),
                                          text.size(), &gerror) &&
                  gdk_pixbuf_loader_close(loader, &gerror);
  // The pixbuf belongs to the loader, so only the loader is unreferenced, and only after the
  // pixels have been copied out.
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    error = gerror ? gerror->message : "no pixbuf";
    g_object_unref(loader);
    return false;
  }
  out.width = gdk_pixbuf_get_width(pixbuf);
  out.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  out.pixels.clear();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // The rowstride is used rather than width * channels because gdk-pixbuf rows can carry
      // padding.
      const guchar* p = data + y * stride + x * channels;
      const uint32_t a = alpha ? p[3] : 255;
      // Packs bytes into 0xAARRGGBB, with alpha taken as 255 when the pixbuf has none. For
      // example, bytes 12 34 56 FF give 0xFF123456, and any alpha of 0 gives 0, matching
      // DecodeOurs.
      out.pixels.push_back(a == 0 ? 0
                                  : a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  g_object_unref(loader);
  return true;
}

// Builds a C-array XPM with the values string first, then each string quoted and comma-separated.
std::string Xpm(const std::string& values, const std::vector<std::string>& strings) {
  std::string text = "/* XPM */\nstatic char *x[] = {\n\"" + values + "\"";
  for (const std::string& s : strings) text += ",\n\"" + s + "\"";
  return text + "};\n";
}

std::vector<std::pair<std::string, std::string>> SmallTexts() {
  std::vector<std::pair<std::string, std::string>> texts;
  texts.push_back({"two colours", Xpm("2 2 2 1", {"a c #FF0000", "b c #0000FF", "ab", "ba"})});
  texts.push_back(
      {"lower-case hex and spacing", Xpm("3 1 2 1", {"a   c   #a0b1c2", "b c #0f0F0f", "aba"})});
  texts.push_back({"transparent", Xpm("2 1 2 1", {"  c None", ". c #123456", " ."})});
  // Two characters per pixel here, so "ab" is a single code and "abab" is two pixels.
  texts.push_back({"comments between strings",
                   "/* XPM */\nstatic char * x[] = {\n/* values */\n\"2 1 1 2\",\n"
                   "/* colours */\n\"ab c #00FF00\",\n/* pixels */\n\"abab\"};\n"});
  // Many colours with three characters per pixel, codes by the picture's alphabet rule.
  static const char alphabet[] =
      ".,-*abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#;:=+%$()[]";
  std::vector<std::string> strings;
  const int colours = 700;
  for (int i = 0; i < colours; ++i) {
    char line[32];
    // Codes are three digits in base 78: i / 6084 (78 * 78), i / 78 % 78 and i % 78. With fewer
    // than 700 colours the first is always '.'. For i = 100 this gives ".,s" and colour (100 *
    // 40503) & 0xFFFFFF = #3DCD7C.
    std::snprintf(line, sizeof line, "%c%c%c c #%06X", alphabet[i / 6084], alphabet[i / 78 % 78],
                  alphabet[i % 78], (i * 40503) & 0xFFFFFF);
    strings.push_back(line);
  }
  for (int y = 0; y < 20; ++y) {
    std::string row;
    for (int x = 0; x < 35; ++x) {
      // For example, x = 34 and y = 19 give (680 + 133) % 700 = 113.
      const int i = (x * 20 + y * 7) % colours;
      row += {alphabet[i / 6084], alphabet[i / 78 % 78], alphabet[i % 78]};
    }
    strings.push_back(row);
  }
  texts.push_back({"700 colours, three characters", Xpm("35 20 700 3", strings)});
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  // The built-in texts run first, then each file named on the command line, read whole in binary.
  std::vector<std::pair<std::string, std::string>> texts = SmallTexts();
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    texts.push_back(
        {argv[i], {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  int passed = 0, failed = 0;
  // Checks run in order: our decode, gdk-pixbuf's decode, size, then pixels. Only the first
  // failing check is reported.
  for (const auto& [name, text] : texts) {
    Rgba ours, peer;
    std::string error;
    bool same = false;
    if (!DecodeOurs(text, ours, error)) {
      std::printf("%s: ours failed: %s\n", name.c_str(), error.c_str());
    } else if (!DecodePeer(text, peer, error)) {
      std::printf("%s: gdk-pixbuf failed: %s\n", name.c_str(), error.c_str());
    } else if (ours.width != peer.width || ours.height != peer.height) {
      std::printf("%s: size %dx%d, gdk-pixbuf %dx%d\n", name.c_str(), ours.width, ours.height,
                  peer.width, peer.height);
    } else {
      same = true;
      // Stops at the first differing pixel and prints its index and both values.
      for (size_t k = 0; k < ours.pixels.size(); ++k)
        if (ours.pixels[k] != peer.pixels[k]) {
          std::printf("%s: pixel %zu is %08X, gdk-pixbuf %08X\n", name.c_str(), k, ours.pixels[k],
                      peer.pixels[k]);
          same = false;
          break;
        }
      // An empty result counts as a failure, so two decoders that agree on 0x0 still do not pass.
      if (same && ours.pixels.empty()) same = false;
    }
    (same ? passed : failed)++;
    if (same) std::printf("%s: %dx%d, same pixels\n", name.c_str(), ours.width, ours.height);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  // Exits 1 if any text failed.
  return failed == 0 ? 0 : 1;
}

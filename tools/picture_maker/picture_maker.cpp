// Makes the program's picture: a 1280 x 1024 desktop screen capture (windows with title bars,
// rows of text-like glyphs, gradients, a taskbar and a marked corner each), with exactly
// 9,593 distinct opaque colours, written as XPM text with three characters per pixel. Only
// integer arithmetic is used, so every build writes the same bytes.
//
// Usage: picture_maker OUT.xpm
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr size_t kColors = 9593;
constexpr char kAlphabet[] =
    ".,-*abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#;:=+%$()[]";

using Rgb = uint32_t;  // 0xRRGGBB

Rgb MakeRgb(int r, int g, int b) {
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  return static_cast<Rgb>(clamp(r) << 16 | clamp(g) << 8 | clamp(b));
}

// Linear blend of two colours, t out of n.
Rgb Mix(Rgb a, Rgb b, int t, int n) {
  auto ch = [&](int shift) {
    const int ca = static_cast<int>(a >> shift & 0xFF);
    const int cb = static_cast<int>(b >> shift & 0xFF);
    return ca + (cb - ca) * t / (n == 0 ? 1 : n);
  };
  return MakeRgb(ch(16), ch(8), ch(0));
}

class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}

  void Set(int x, int y, Rgb c) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
      pixels_[static_cast<size_t>(y) * kWidth + x] = c;
  }
  Rgb Get(int x, int y) const { return pixels_[static_cast<size_t>(y) * kWidth + x]; }
  void Fill(int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int w, int h, Rgb c) {
    Fill(x0, y0, w, 1, c);
    Fill(x0, y0 + h - 1, w, 1, c);
    Fill(x0, y0, 1, h, c);
    Fill(x0 + w - 1, y0, 1, h, c);
  }
  void HGradient(int x0, int y0, int w, int h, Rgb a, Rgb b) {
    for (int x = 0; x < w; ++x) Fill(x0 + x, y0, 1, h, Mix(a, b, x, w - 1));
  }
  void VGradient(int x0, int y0, int w, int h, Rgb a, Rgb b) {
    for (int y = 0; y < h; ++y) Fill(x0, y0 + y, w, 1, Mix(a, b, y, h - 1));
  }
  const std::vector<Rgb>& Pixels() const { return pixels_; }

 private:
  std::vector<Rgb> pixels_;
};

// A small deterministic generator for glyph shapes and text.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

 private:
  uint32_t state_;
};

// Glyphs of 5 x 7 cells: a fixed set of shapes built from strokes, so that rows of them read
// as text at a glance.
struct Glyph {
  uint8_t rows[7];
};

std::vector<Glyph> MakeGlyphs() {
  std::vector<Glyph> glyphs;
  Lcg rng(20240607u);
  for (int g = 0; g < 48; ++g) {
    Glyph glyph{};
    // A vertical stem, a bowl or bar, and a few random cells make each shape.
    const int stem = static_cast<int>(rng.Next() % 3);
    for (int r = 0; r < 7; ++r) {
      uint8_t bits = 0;
      if (stem == 0 || (stem == 1 && r >= 2)) bits |= 0x10;
      if (stem == 2 && r >= 1) bits |= 0x01;
      if ((rng.Next() % 4) == 0) bits |= static_cast<uint8_t>(1u << (rng.Next() % 5));
      glyph.rows[r] = bits;
    }
    const int bar = 2 + static_cast<int>(rng.Next() % 4);
    glyph.rows[bar] |= 0x1F;
    if (rng.Next() % 2) glyph.rows[6] |= 0x0E;
    glyphs.push_back(glyph);
  }
  return glyphs;
}

class Painter {
 public:
  explicit Painter(Canvas& canvas) : canvas_(canvas), glyphs_(MakeGlyphs()) {}

  // Draws the glyphs of `word` (-1 for a space) at `scale` from (x, y); answers the end x.
  int Text(int x, int y, const std::vector<int>& word, Rgb color, int scale = 1) {
    for (int g : word) {
      if (g >= 0) {
        const Glyph& glyph = glyphs_[static_cast<size_t>(g) % glyphs_.size()];
        for (int r = 0; r < 7; ++r)
          for (int c = 0; c < 5; ++c)
            if (glyph.rows[r] & (0x10 >> c))
              canvas_.Fill(x + c * scale, y + r * scale, scale, scale, color);
      }
      x += 6 * scale;
    }
    return x;
  }

  // A line of pseudo words that fills about `width` pixels.
  void TextLine(int x, int y, int width, Rgb color, Lcg& rng) {
    std::vector<int> glyphs;
    int used = 0;
    while (used + 6 * 10 < width) {
      const int len = 2 + static_cast<int>(rng.Next() % 8);
      for (int i = 0; i < len; ++i) glyphs.push_back(static_cast<int>(rng.Next() % 48));
      glyphs.push_back(-1);
      used += (len + 1) * 6;
    }
    Text(x, y, glyphs, color);
  }

  // A window: frame, gradient title bar with a caption and three buttons, and a client area.
  // Answers the client rectangle through the out parameters.
  void Window(int x, int y, int w, int h, bool active, int captionSeed, int& cx, int& cy, int& cw,
              int& ch, Rgb client = 0xFFFFFF) {
    canvas_.Fill(x + 4, y + 4, w, h, 0x202020);  // shadow
    canvas_.Fill(x, y, w, h, 0xD4D0C8);
    canvas_.Frame(x, y, w, h, 0x404040);
    canvas_.Frame(x + 1, y + 1, w - 2, h - 2, 0xFFFFFF);
    const Rgb left = active ? MakeRgb(10, 36, 106) : MakeRgb(128, 128, 128);
    const Rgb right = active ? MakeRgb(166, 202, 240) : MakeRgb(192, 192, 192);
    canvas_.HGradient(x + 3, y + 3, w - 6, 18, left, right);
    Lcg rng(static_cast<uint32_t>(captionSeed));
    std::vector<int> caption;
    for (int i = 0; i < 4 + captionSeed % 6; ++i)
      caption.push_back(static_cast<int>(rng.Next() % 48));
    Text(x + 8, y + 8, caption, 0xFFFFFF);
    for (int b = 0; b < 3; ++b) {
      const int bx = x + w - 3 - 18 * (b + 1);
      canvas_.Fill(bx, y + 5, 16, 14, 0xD4D0C8);
      canvas_.Frame(bx, y + 5, 16, 14, 0x404040);
      if (b == 0) {  // the close box: a cross
        for (int i = 0; i < 8; ++i) {
          canvas_.Set(bx + 4 + i, y + 8 + i, 0x000000);
          canvas_.Set(bx + 11 - i, y + 8 + i, 0x000000);
        }
      } else if (b == 1) {
        canvas_.Frame(bx + 4, y + 8, 8, 7, 0x000000);
      } else {
        canvas_.Fill(bx + 4, y + 14, 7, 2, 0x000000);
      }
    }
    cx = x + 4;
    cy = y + 24;
    cw = w - 8;
    ch = h - 28;
    canvas_.Fill(cx, cy, cw, ch, client);
  }

 private:
  Canvas& canvas_;
  std::vector<Glyph> glyphs_;
};

void DrawCornerMarks(Canvas& canvas) {
  // Each corner has its own colour and shape, so a flipped, shifted or clipped drawing shows.
  for (int i = 0; i < 32; ++i) {
    canvas.Fill(0, i, 32 - i, 1, 0xE01010);  // top left: red triangle
    canvas.Fill(kWidth - 32, i, 32, 1, i < 8 || i >= 24 ? 0x10C010 : 0x000000);  // top right
  }
  canvas.Fill(kWidth - 24, 8, 16, 16, 0x10C010);
  canvas.Fill(0, kHeight - 32, 32, 32, 0x1030F0);  // bottom left: blue square
  canvas.Fill(8, kHeight - 24, 16, 16, 0xFFFFFF);
  for (int i = 0; i < 32; ++i)  // bottom right: yellow
    canvas.Fill(kWidth - 1 - i, kHeight - 32 + i, i + 1, 1, 0xF0D000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_maker OUT.xpm\n");
    return 2;
  }
  Canvas canvas;
  Painter paint(canvas);

  // The desktop: a diagonal gradient from deep blue to teal.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int t = (x / 8 + y / 2);  // 0 .. 671
      canvas.Set(x, y, MakeRgb(20 + t / 12, 60 + t / 6, 120 + t / 10));
    }

  // Desktop icons with labels down the left side.
  for (int i = 0; i < 6; ++i) {
    const int x = 40;
    const int y = 50 + i * 90;
    canvas.VGradient(x, y, 40, 40, MakeRgb(240, 200 - i * 20, 60 + i * 30),
                     MakeRgb(120, 60 + i * 10, 20 + i * 20));
    canvas.Frame(x, y, 40, 40, 0x000000);
    Lcg rng(static_cast<uint32_t>(100 + i));
    std::vector<int> label;
    for (int k = 0; k < 6; ++k) label.push_back(static_cast<int>(rng.Next() % 48));
    paint.Text(x - 4, y + 48, label, 0xFFFFFF);
  }

  int cx, cy, cw, ch;
  // A text editor: rows of glyph text on white.
  paint.Window(140, 60, 520, 380, false, 7, cx, cy, cw, ch);
  {
    Lcg rng(77u);
    for (int row = 0; row < 38; ++row)
      paint.TextLine(cx + 6, cy + 6 + row * 9, cw - 20, 0x000000, rng);
  }

  // A chart window: bars in gradients on a light grid.
  paint.Window(720, 40, 520, 340, false, 12, cx, cy, cw, ch, 0xF4F4F4);
  for (int gx = cx; gx < cx + cw; gx += 20) canvas.Fill(gx, cy, 1, ch, 0xDDDDDD);
  for (int gy = cy; gy < cy + ch; gy += 20) canvas.Fill(cx, gy, cw, 1, 0xDDDDDD);
  for (int b = 0; b < 10; ++b) {
    const int bh = 40 + (b * 37) % 230;
    canvas.VGradient(cx + 20 + b * 48, cy + ch - 10 - bh, 32, bh, MakeRgb(250, 120 + b * 10, 40),
                     MakeRgb(140, 20 + b * 8, 10));
  }

  // An image viewer: a landscape of sky, sun, hills and water.
  paint.Window(260, 420, 560, 440, true, 21, cx, cy, cw, ch);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      const int hill = 200 + ((x * 7) % 120 < 60 ? (x * 7) % 120 : 120 - (x * 7) % 120) -
                       ((x - 250) * (x - 250)) / 900;
      Rgb c;
      if (y < hill) {
        c = MakeRgb(90 + y / 3, 150 + y / 4, 235 - y / 8);  // sky
        const int dx = x - 400, dy = y - 70;
        if (dx * dx + dy * dy < 35 * 35) c = MakeRgb(255, 230 - (dx * dx + dy * dy) / 40, 80);
      } else if (y < 330) {
        c = MakeRgb(40 + (y - hill) / 3, 120 + (x % 64) / 4, 40 + (y - hill) / 6);  // hills
      } else {
        c = MakeRgb(20 + (x / 16) % 8, 60 + (y - 330) / 2, 120 + (y - 330));  // water
      }
      canvas.Set(cx + x, cy + y, c);
    }

  // A colour palette: swatches that bring the colour count to exactly its figure.
  int px, py, pw, ph;
  paint.Window(880, 420, 340, 470, false, 33, px, py, pw, ph, 0xD4D0C8);

  // The taskbar with a start button, task buttons and a clock.
  canvas.VGradient(0, kHeight - 40, kWidth, 40, MakeRgb(222, 218, 210), MakeRgb(170, 166, 160));
  canvas.Fill(0, kHeight - 40, kWidth, 1, 0xFFFFFF);
  canvas.Fill(40, kHeight - 34, 80, 28, 0x2E8B3C);
  paint.Text(52, kHeight - 26, {3, 17, 29, 5, 11}, 0xFFFFFF, 2);
  for (int t = 0; t < 4; ++t) {
    canvas.Fill(140 + t * 170, kHeight - 34, 160, 28, t == 2 ? 0xB8B4AC : 0xD4D0C8);
    canvas.Frame(140 + t * 170, kHeight - 34, 160, 28, 0x606060);
    Lcg rng(static_cast<uint32_t>(500 + t));
    std::vector<int> label;
    for (int k = 0; k < 12; ++k) label.push_back(static_cast<int>(rng.Next() % 48));
    paint.Text(150 + t * 170, kHeight - 24, label, 0x000000);
  }
  paint.Text(kWidth - 110, kHeight - 26, {40, 41, -1, 42, 43}, 0x000000, 2);
  DrawCornerMarks(canvas);

  // Count what the scene holds, then give the palette's swatches new colours until the
  // picture has exactly kColors. Swatches past that show the palette's background.
  std::set<Rgb> used(canvas.Pixels().begin(), canvas.Pixels().end());
  if (used.size() > kColors) {
    std::fprintf(stderr, "picture_maker: the scene has %zu colours, more than %zu\n", used.size(),
                 kColors);
    return 1;
  }
  const int cell = 4;
  const int cols = (pw - 8) / cell;
  const int rows = (ph - 8) / cell;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (used.size() >= kColors) break;
      // Hue runs across, lightness down; a taken colour moves on in blue until it is free.
      const int seg = c * 6 / cols;
      const int f = (c * 6 * 255 / cols) % 255;
      int rr = 0, gg = 0, bb = 0;
      switch (seg) {
        case 0:
          rr = 255;
          gg = f;
          break;
        case 1:
          rr = 255 - f;
          gg = 255;
          break;
        case 2:
          gg = 255;
          bb = f;
          break;
        case 3:
          gg = 255 - f;
          bb = 255;
          break;
        case 4:
          rr = f;
          bb = 255;
          break;
        default:
          rr = 255;
          bb = 255 - f;
          break;
      }
      const int light = r * 255 / (rows - 1);
      Rgb color = Mix(MakeRgb(rr, gg, bb), light < 128 ? 0xFFFFFF : 0x000000,
                      light < 128 ? 128 - light : light - 128, 160);
      while (used.count(color)) color = (color & 0xFFFF00) | ((color + 1) & 0xFF);
      used.insert(color);
      canvas.Fill(px + 4 + c * cell, py + 4 + r * cell, cell - 1, cell - 1, color);
    }
  std::set<Rgb> check(canvas.Pixels().begin(), canvas.Pixels().end());
  if (check.size() != kColors) {
    std::fprintf(stderr, "picture_maker: %zu colours instead of %zu\n", check.size(), kColors);
    return 1;
  }

  // The colour table in first-appearance order, with codes by the alphabet rule.
  std::unordered_map<Rgb, size_t> index;
  std::vector<Rgb> table;
  for (Rgb c : canvas.Pixels())
    if (index.emplace(c, table.size()).second) table.push_back(c);
  auto code = [](size_t i) {
    return std::string{kAlphabet[i / 6084], kAlphabet[(i / 78) % 78], kAlphabet[i % 78]};
  };
  std::string out = "/* XPM */\nstatic char *graphic[] = {\n\"1280 1024 " +
                    std::to_string(table.size()) + " 3\",\n";
  for (size_t i = 0; i < table.size(); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "\"%s c #%06X\",\n", code(i).c_str(), table[i]);
    out += line;
  }
  for (int y = 0; y < kHeight; ++y) {
    out += '"';
    for (int x = 0; x < kWidth; ++x) out += code(index[canvas.Get(x, y)]);
    out += y + 1 < kHeight ? "\",\n" : "\"}\n";
  }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "picture_maker: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

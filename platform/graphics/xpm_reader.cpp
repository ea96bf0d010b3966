#include "graphics/xpm_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/color_names.h"
#include "rtl/strings.h"

namespace {

// Marks a code that is not in the colour table. Decoded colours have alpha 0 or 255, so no
// colour of the table can take this value.
constexpr uint32_t kInvalidColor = 0x01000000u;
constexpr uint32_t kTransparent = 0x00000000u;

// The value of each byte as a hexadecimal digit, or -1. A table, because the digits and
// letters of colour values alternate without pattern and the branches of range tests then
// mispredict on nearly every byte.
struct THexDigits {
  int8_t Value[256];
  constexpr THexDigits() : Value() {
    for (int c = 0; c < 256; ++c) {
      Value[c] = -1;
      if (c >= '0' && c <= '9') Value[c] = static_cast<int8_t>(c - '0');
      if (c >= 'a' && c <= 'f') Value[c] = static_cast<int8_t>(c - 'a' + 10);
      if (c >= 'A' && c <= 'F') Value[c] = static_cast<int8_t>(c - 'A' + 10);
    }
  }
};
constexpr THexDigits kHexDigits;

int HexValue(char c) { return kHexDigits.Value[static_cast<unsigned char>(c)]; }

// One string of the text: the bytes between its quotation marks, as offsets into the text.
struct TStringSpan {
  size_t Begin;
  size_t End;
  size_t Length() const { return End - Begin; }
};

class TParser {
 public:
  explicit TParser(std::string_view text) : text_(text) {}

  [[noreturn]] void Fail(const char* message, size_t offset) const {
    // Positions are worked out only here, so the decoding loops count no lines.
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < text_.size();) {
      const char c = text_[i];
      if (c == '\n' || c == '\r') {
        const char pair = c == '\n' ? '\r' : '\n';
        i += (i + 1 < offset && text_[i + 1] == pair) ? 2 : 1;
        ++line;
        lineStart = i;
      } else {
        ++i;
      }
    }
    throw EInvalidGraphic(std::string(message) + " in xpm stream at line " + std::to_string(line) +
                          " column " + std::to_string(offset - lineStart + 1));
  }

  [[noreturn]] static void FailAtEnd() { throw EInvalidGraphic("Unexpected end of xpm stream"); }

  // Finds the next string from the current position, passing over comments and everything
  // else outside strings.
  TStringSpan NextString() {
    const size_t begin = StringStart();
    return FinishString(begin, begin);
  }

  // Passes over everything up to the next string's opening quotation mark and answers the
  // offset of the string's first byte; the string is then finished with FinishString.
  size_t StringStart() {
    const size_t n = text_.size();
    const char* base = text_.data();
    while (pos_ < n) {
      const char c = base[pos_];
      if (c == '"') return pos_ + 1;
      if (c == '/') {
        if (pos_ + 1 < n && base[pos_ + 1] == '*') {
          const size_t close = text_.find("*/", pos_ + 2);
          if (close == std::string_view::npos) FailAtEnd();
          pos_ = close + 2;
        } else {
          Fail("syntax error", pos_);
        }
        continue;
      }
      ++pos_;
    }
    FailAtEnd();
  }

  // Finds the closing quotation mark of the string that starts at `begin`, searching from
  // `from`; the caller knows that no quotation mark stands in [begin, from).
  TStringSpan FinishString(size_t begin, size_t from) {
    const size_t n = text_.size();
    const char* base = text_.data();
    for (;;) {
      const void* q = from < n ? std::memchr(base + from, '"', n - from) : nullptr;
      if (q == nullptr) FailAtEnd();
      const size_t end = static_cast<size_t>(static_cast<const char*>(q) - base);
      if (end > begin && base[end - 1] == '\\') {
        from = end + 1;
        continue;
      }
      pos_ = end + 1;
      return {begin, end};
    }
  }

  // Skips whitespace from `p`, stopping at `end`, the end of the current string.
  size_t SkipSpace(size_t p, size_t end) const { return ::SkipSpace(text_.substr(0, end), p); }

  // Reads an unsigned decimal number at `p` (after whitespace); values above 2^32 - 1 are
  // held at that bound, which no image can reach. False when no digit stands there.
  bool Number(size_t& p, size_t end, uint64_t& value) const {
    p = SkipSpace(p, end);
    if (p >= end || text_[p] < '0' || text_[p] > '9') return false;
    value = 0;
    while (p < end && text_[p] >= '0' && text_[p] <= '9') {
      value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text_[p] - '0'),
                                 std::numeric_limits<uint32_t>::max());
      ++p;
    }
    return true;
  }

  uint64_t RequireNumber(size_t& p, size_t end) const {
    uint64_t value = 0;
    if (!Number(p, end, value)) Fail("number expected", p);
    return value;
  }

  size_t Position() const { return pos_; }
  std::string_view Text() const { return text_; }
  void SetPosition(size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The colour of a colour string's first key, from `p` (just after the code) to `end`.
uint32_t ParseColor(const TParser& parser, size_t p, size_t end) {
  const std::string_view text = parser.Text();
  p = parser.SkipSpace(p, end);
  if (p >= end || (text[p] != 'c' && text[p] != 's')) parser.Fail("\"c\" expected", p);
  p = parser.SkipSpace(p + 1, end);
  if (p < end && text[p] == '#') {
    const size_t first = p + 1;
    size_t q = first;
    while (q < end && HexValue(text[q]) >= 0) ++q;
    const size_t digits = q - first;
    if (digits != 3 && digits != 6 && digits != 9 && digits != 12)
      parser.Fail("hexnumber expected", first);
    // Six digits, the common form, are two per channel and simply concatenate.
    if (digits == 6) {
      uint32_t rgb = 0;
      for (size_t i = 0; i < 6; ++i)
        rgb = (rgb << 4) | static_cast<uint32_t>(HexValue(text[first + i]));
      return 0xFF000000u | rgb;
    }
    const size_t perChannel = digits / 3;
    uint32_t rgb = 0;
    for (size_t channel = 0; channel < 3; ++channel) {
      uint32_t value = 0;
      for (size_t i = 0; i < perChannel; ++i)
        value =
            value * 16 + static_cast<uint32_t>(HexValue(text[first + channel * perChannel + i]));
      // One digit repeats itself (x * 17); more than two keep their top eight bits.
      if (perChannel == 1) value *= 17;
      if (perChannel > 2) value >>= 4 * (perChannel - 2);
      rgb = (rgb << 8) | value;
    }
    return 0xFF000000u | rgb;
  }
  // A colour name runs up to the next key word or the end of the string; the words of a
  // name keep the spacing they have in the text ("light blue").
  const size_t nameBegin = p;
  size_t nameEnd = p;
  while (p < end) {
    size_t wordEnd = p;
    while (wordEnd < end && !IsSpace(text[wordEnd])) ++wordEnd;
    const std::string_view word = text.substr(p, wordEnd - p);
    if (word == "m" || word == "s" || word == "g4" || word == "g" || word == "c") break;
    nameEnd = wordEnd;
    p = parser.SkipSpace(wordEnd, end);
  }
  const std::string_view name = text.substr(nameBegin, nameEnd - nameBegin);
  if (SameText(name, "none") || SameText(name, "transparent")) return kTransparent;
  uint32_t rgb = 0;
  if (name.empty() || !LookupColorName(name, rgb)) parser.Fail("unknown color name", nameBegin);
  return 0xFF000000u | rgb;
}

// Maps a pixel's code to its colour at a cost that does not depend on the number of colours.
// Short codes whose characters, position by position, span a small product use a direct
// table indexed by the characters' ranks; anything else uses a hash table. Either way the
// memory stays in proportion to the colour lines read.
class TCodeTable {
 public:
  TCodeTable(std::string_view text, size_t cpp, const std::vector<size_t>& codes,
             const std::vector<uint32_t>& colors)
      : text_(text), cpp_(cpp) {
    if (!BuildDirect(codes, colors)) BuildHash(codes, colors);
  }

  // Decodes `width` codes from `s` into `out` (or only checks them when `out` is null);
  // answers the index of the first code not in the table, or `width` when all are.
  size_t DecodeRow(const char* s, uint32_t* out, size_t width) const {
    if (!direct_.empty()) {
      switch (cpp_) {
        case 1:
          return DecodeDirect<1>(s, out, width);
        case 2:
          return DecodeDirect<2>(s, out, width);
        case 3:
          return combined_ ? DecodeDirect<kCombinedCpp>(s, out, width)
                           : DecodeDirect<3>(s, out, width);
        default:
          return DecodeDirect<4>(s, out, width);
      }
    }
    for (size_t x = 0; x < width; ++x) {
      const uint32_t v = LookupHash(s + x * cpp_);
      if (v == kInvalidColor) return x;
      if (out) out[x] = v;
    }
    return width;
  }

 private:
  static constexpr size_t kMaxDirectCpp = 4;
  static constexpr size_t kPairTableColors = 4096;
  static constexpr size_t kCombinedCpp = 5;

  bool BuildDirect(const std::vector<size_t>& codes, const std::vector<uint32_t>& colors) {
    if (cpp_ > kMaxDirectCpp) return false;
    // The limit keeps the table within a small multiple of the colour count.
    const uint64_t limit =
        std::min<uint64_t>(8 * static_cast<uint64_t>(codes.size()) + 1024, uint64_t{1} << 26);
    bool used[kMaxDirectCpp][256] = {};
    for (size_t p = 0; p < cpp_; ++p)
      for (size_t code : codes) used[p][static_cast<unsigned char>(text_[code + p])] = true;
    // Per position, the rank of each used byte among the used ones, and their count.
    uint32_t rank[kMaxDirectCpp][256] = {};
    uint32_t count[kMaxDirectCpp] = {};
    for (size_t p = 0; p < cpp_; ++p)
      for (int c = 0; c < 256; ++c)
        if (used[p][c]) rank[p][c] = count[p]++;
    // With many colours of three characters whose first two make few pairs, one table holds
    // a row of 256 entries per pair, indexed by the third byte itself: a pixel then costs
    // one lookup of its pair and one of its colour. The rows stay within the same limit as
    // the direct table, and row 0, where every unused pair points, is all invalid.
    if (cpp_ == 3 && codes.size() >= kPairTableColors) {
      // Every code uses a character at each position, so no count is 0 here.
      const uint64_t rows = uint64_t{count[0]} * count[1] + 1;
      if (rows * 256 <= 65536 && rows * 256 <= limit) {
        // Only the pairs of used characters are set; the walk over them alone keeps the
        // 65,536 entries from costing more than one clearing pass.
        pairs_.assign(65536, 0);
        unsigned char firsts[256];
        size_t firstCount = 0;
        for (int c = 0; c < 256; ++c)
          if (used[0][c]) firsts[firstCount++] = static_cast<unsigned char>(c);
        for (uint32_t second = 0; second < 256; ++second) {
          if (!used[1][second]) continue;
          for (size_t f = 0; f < firstCount; ++f) {
            const uint32_t row = rank[0][firsts[f]] * count[1] + rank[1][second] + 1;
            pairs_[firsts[f] | (second << 8)] = static_cast<uint16_t>(row * 256);
          }
        }
        direct_.assign(static_cast<size_t>(rows) * 256, kInvalidColor);
        for (size_t i = 0; i < codes.size(); ++i) {
          const auto* c = reinterpret_cast<const unsigned char*>(text_.data() + codes[i]);
          direct_[pairs_[c[0] | (c[1] << 8)] + c[2]] = colors[i];  // a later line wins
        }
        combined_ = true;
        return true;
      }
    }
    // Each position is one digit of the index, with one value more than it has used
    // characters: that last value stands for every character no code has there. An index
    // with such a digit is never set below, so it finds an invalid entry, and every index
    // stays inside the table without clamping.
    uint64_t size = 1;
    for (size_t p = 0; p < cpp_; ++p) {
      size *= count[p] + 1;
      if (size > limit) return false;
    }
    uint32_t stride = 1;
    for (size_t p = cpp_; p-- > 0;) {
      for (int c = 0; c < 256; ++c) offsets_[p][c] = stride * (used[p][c] ? rank[p][c] : count[p]);
      stride *= count[p] + 1;
    }
    direct_.assign(static_cast<size_t>(size), kInvalidColor);
    for (size_t i = 0; i < codes.size(); ++i) {
      uint32_t index = 0;
      for (size_t p = 0; p < cpp_; ++p)
        index += offsets_[p][static_cast<unsigned char>(text_[codes[i] + p])];
      direct_[index] = colors[i];  // a later line with the same code wins
    }
    return true;
  }

  // Decodes with the direct table; kCpp is the characters per pixel, or kCombinedCpp for
  // three characters whose first two select a row of 256 entries.
  template <size_t kCpp>
  size_t DecodeDirect(const char* s, uint32_t* out, size_t width) const {
    constexpr size_t kStep = kCpp == kCombinedCpp ? 3 : kCpp;
    const auto* bytes = reinterpret_cast<const unsigned char*>(s);
    const uint32_t* table = direct_.data();
    if (out == nullptr) {
      for (size_t x = 0; x < width; ++x)
        if (table[Index<kCpp>(bytes + x * kStep)] == kInvalidColor) return x;
      return width;
    }
    // Four pixels at a time: their lookups are independent, and the processor overlaps them
    // better when they stand side by side.
    size_t n = 0;
    for (; n + 4 <= width; n += 4) {
      const uint32_t i0 = Index<kCpp>(bytes + n * kStep);
      const uint32_t i1 = Index<kCpp>(bytes + (n + 1) * kStep);
      const uint32_t i2 = Index<kCpp>(bytes + (n + 2) * kStep);
      const uint32_t i3 = Index<kCpp>(bytes + (n + 3) * kStep);
      out[n] = table[i0];
      out[n + 1] = table[i1];
      out[n + 2] = table[i2];
      out[n + 3] = table[i3];
    }
    for (; n < width; ++n) out[n] = table[Index<kCpp>(bytes + n * kStep)];
    // The row is checked after it is decoded, while it is still in the cache, four values at
    // a time, which keeps the check out of the decoding loop.
    using Quad = uint32_t __attribute__((vector_size(16)));
    Quad bad = {};
    const Quad invalid = {kInvalidColor, kInvalidColor, kInvalidColor, kInvalidColor};
    size_t x = 0;
    for (; x + 4 <= width; x += 4) {
      Quad v;
      std::memcpy(&v, out + x, sizeof v);
      bad |= reinterpret_cast<Quad>(v == invalid);
    }
    uint32_t any = bad[0] | bad[1] | bad[2] | bad[3];
    for (; x < width; ++x) any |= static_cast<uint32_t>(out[x] == kInvalidColor);
    if (any == 0) return width;
    for (size_t i = 0; i < width; ++i)
      if (out[i] == kInvalidColor) return i;
    return width;
  }

  template <size_t kCpp>
  uint32_t Index(const unsigned char* c) const {
    if constexpr (kCpp == 3 || kCpp == kCombinedCpp) {
      // One load for the three characters: the byte after a code is always inside the text,
      // since every pixel string ends with its closing quotation mark.
      uint32_t v;
      std::memcpy(&v, c, sizeof v);
      if constexpr (kCpp == kCombinedCpp)
        return pairs_[v & 0xFFFF] + ((v >> 16) & 0xFF);
      else
        return offsets_[0][v & 0xFF] + offsets_[1][(v >> 8) & 0xFF] + offsets_[2][(v >> 16) & 0xFF];
    }
    uint32_t index = offsets_[0][c[0]];
    if constexpr (kCpp > 1) index += offsets_[1][c[1]];
    if constexpr (kCpp > 2) index += offsets_[2][c[2]];
    if constexpr (kCpp > 3) index += offsets_[3][c[3]];
    return index;
  }

  static uint64_t Hash(const char* s, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ull;
    return h ^ (h >> 29);
  }

  void BuildHash(const std::vector<size_t>& codes, const std::vector<uint32_t>& colors) {
    size_t capacity = 16;
    while (capacity < 2 * codes.size()) capacity *= 2;
    mask_ = capacity - 1;
    slots_.assign(capacity, -1);
    colors_.clear();
    colors_.reserve(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      const char* code = text_.data() + codes[i];
      size_t slot = Hash(code, cpp_) & mask_;
      for (;; slot = (slot + 1) & mask_) {
        if (slots_[slot] < 0) {
          slots_[slot] = static_cast<int32_t>(colors_.size());
          hashCodes_.push_back(codes[i]);
          colors_.push_back(colors[i]);
          break;
        }
        if (std::memcmp(text_.data() + hashCodes_[static_cast<size_t>(slots_[slot])], code, cpp_) ==
            0) {
          colors_[static_cast<size_t>(slots_[slot])] = colors[i];
          break;
        }
      }
    }
  }

  uint32_t LookupHash(const char* code) const {
    for (size_t slot = Hash(code, cpp_) & mask_;; slot = (slot + 1) & mask_) {
      const int32_t entry = slots_[slot];
      if (entry < 0) return kInvalidColor;
      if (std::memcmp(text_.data() + hashCodes_[static_cast<size_t>(entry)], code, cpp_) == 0)
        return colors_[static_cast<size_t>(entry)];
    }
  }

  std::string_view text_;
  size_t cpp_;
  // Direct table: per position, the offset each byte adds to the index.
  uint32_t offsets_[kMaxDirectCpp][256] = {};
  std::vector<uint32_t> direct_;
  std::vector<uint16_t> pairs_;
  // True when direct_ holds a row of 256 entries per pair and pairs_ the rows' offsets.
  bool combined_ = false;
  // Hash table: slots hold indices into the distinct codes and their colours.
  size_t mask_ = 0;
  std::vector<int32_t> slots_;
  std::vector<size_t> hashCodes_;
  std::vector<uint32_t> colors_;
};

bool CheckedMul(uint64_t a, uint64_t b, uint64_t& out) {
  return !__builtin_mul_overflow(a, b, &out);
}

}  // namespace

void TReaderXPM::Read(std::string_view text, TBitmapImage& image) {
  static constexpr std::string_view kSignature = "/* XPM */";
  if (text.substr(0, kSignature.size()) != kSignature) throw EInvalidGraphic("Wrong image format");

  TParser parser(text);
  parser.SetPosition(kSignature.size());

  // The values string: width, height, colour count, characters per pixel, then an optional
  // hot spot whose second number is required when the first is not 0.
  const TStringSpan values = parser.NextString();
  size_t p = values.Begin;
  const uint64_t width = parser.RequireNumber(p, values.End);
  const uint64_t height = parser.RequireNumber(p, values.End);
  const uint64_t colorCount = parser.RequireNumber(p, values.End);
  const size_t cppAt = parser.SkipSpace(p, values.End);
  const uint64_t cpp = parser.RequireNumber(p, values.End);
  if (cpp == 0) parser.Fail("invalid number of characters per pixel", cppAt);
  uint64_t hotX = 0;
  if (parser.Number(p, values.End, hotX) && hotX != 0) parser.RequireNumber(p, values.End);

  // The colour table is reserved for no more strings than the rest of the text can hold
  // (each takes its code and two quotation marks), never from the count alone.
  const uint64_t room = (text.size() - parser.Position()) / (cpp + 2);
  std::vector<size_t> codes;
  std::vector<uint32_t> colors;
  codes.reserve(static_cast<size_t>(std::min(colorCount, room)));
  colors.reserve(codes.capacity());
  for (uint64_t i = 0; i < colorCount; ++i) {
    const TStringSpan s = parser.NextString();
    if (s.Length() < cpp) parser.Fail("\"c\" expected", s.End);
    codes.push_back(s.Begin);
    colors.push_back(ParseColor(parser, s.Begin + static_cast<size_t>(cpp), s.End));
  }
  const TCodeTable table(text, static_cast<size_t>(cpp), codes, colors);

  // Each pixel takes `cpp` bytes of the text, so the pixel buffer is made only when the rest
  // of the text can hold every row; otherwise the rows are only checked, and the text fails
  // before its end with the message of the first fault.
  // A row longer than 2^64 - 1 bytes cannot be in the text: every row is then too short.
  uint64_t lineLength = 0;
  if (!CheckedMul(width, cpp, lineLength)) lineLength = std::numeric_limits<uint64_t>::max();
  uint64_t needed = 0;
  const bool fits =
      CheckedMul(lineLength, height, needed) && needed <= text.size() - parser.Position();
  std::unique_ptr<uint32_t[]> pixels;
  if (fits) {
    uint64_t count = 0;
    uint64_t bytes = 0;
    if (width > static_cast<uint64_t>(std::numeric_limits<int>::max()) ||
        height > static_cast<uint64_t>(std::numeric_limits<int>::max()) ||
        !CheckedMul(width, height, count) || !CheckedMul(count, 4, bytes) ||
        bytes > std::numeric_limits<size_t>::max())
      throw EInvalidGraphic("Failed to create bitmaps");
    pixels.reset(new (std::nothrow) uint32_t[count == 0 ? 1 : static_cast<size_t>(count)]);
    if (!pixels) throw EInvalidGraphic("Failed to create bitmaps");
  }

  const size_t w =
      static_cast<size_t>(std::min<uint64_t>(width, std::numeric_limits<size_t>::max()));
  // When no code holds a quotation mark, a row whose codes all decode has none among them,
  // so its string runs at least the row's length and its end is searched for only after
  // it: the row is then read once. Any fault sends the row down the full path below, which
  // finds the same string and raises the same message.
  bool quoteFree = true;
  for (size_t code : codes)
    if (std::memchr(text.data() + code, '"', static_cast<size_t>(cpp)) != nullptr)
      quoteFree = false;
  for (uint64_t y = 0; y < height; ++y) {
    const size_t begin = parser.StringStart();
    uint32_t* row = pixels ? pixels.get() + static_cast<size_t>(y) * w : nullptr;
    // The byte after the row must lie in the text, since the decoding may load it.
    if (row != nullptr && quoteFree && lineLength < text.size() - begin &&
        table.DecodeRow(text.data() + begin, row, w) == w) {
      parser.FinishString(begin, begin + static_cast<size_t>(lineLength));
      continue;
    }
    const TStringSpan s = parser.FinishString(begin, begin);
    if (s.Length() < lineLength) parser.Fail("line too short", s.Begin);
    const size_t bad = table.DecodeRow(text.data() + s.Begin, row, w);
    if (bad != w) parser.Fail("invalid color", s.Begin + bad * static_cast<size_t>(cpp));
  }
  // Without a buffer the rows cannot all have been there.
  if (!pixels) throw EInvalidGraphic("Failed to create bitmaps");
  image.SetPixels(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

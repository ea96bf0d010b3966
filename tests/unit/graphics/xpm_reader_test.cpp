#include "graphics/xpm_reader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/xpm_test_util.h"
#include "rtl/exceptions.h"

using xpm_test::Decode;
using xpm_test::Lines;

namespace {

std::vector<uint32_t> PixelsOf(const TBitmap& bitmap) {
  const TBitmapImage& image = *bitmap.Image();
  const uint32_t* p = image.Pixels();
  return {p, p + static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height())};
}

std::vector<uint32_t> DecodePixels(std::string_view text) {
  TBitmap bitmap;
  Decode(text, bitmap);
  return PixelsOf(bitmap);
}

// The message that decoding `text` fails with, or "no exception".
std::string FailureOf(std::string_view text) {
  TBitmap bitmap;
  try {
    Decode(text, bitmap);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

// The code of table position i with `cpp` characters, by the stored picture's rule: i in base
// 78 over its alphabet, most significant character first.
std::string PictureCode(size_t i, size_t cpp) {
  static constexpr std::string_view kAlphabet =
      ".,-*abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#;:=+%$()[]";
  std::string code(cpp, '.');
  for (size_t k = cpp; k-- > 0; i /= kAlphabet.size()) code[k] = kAlphabet[i % kAlphabet.size()];
  return code;
}

// Enough codes by that rule to take the pair table: the first character is "." or ",", and
// "," begins only the codes ",.." to ",#e", so that the pair of the lowest used bytes, ",#",
// is in use too.
constexpr size_t kPairTableColours = 11319;

uint32_t ColourAt(size_t i) {
  return 0xFF000000u | static_cast<uint32_t>(i * 2654435761u % 0xFFFFFF);
}

// A colour line of `code` with key "c" and the six hexadecimal digits of `rgb`.
std::string ColourLine(std::string_view code, uint32_t rgb) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", rgb & 0xFFFFFFu);
  std::string line = "\"";
  line += code;
  line += " c #";
  line += hex;
  line += "\",";
  return line;
}

// A picture of one row: `colours` colour lines coded by PictureCode, colour i being
// ColourAt(i), then the `extra` colour lines as given, and a row that lists every code of the
// table once, in table order. The row is the text's last line, line 4 + colours + extras.
std::string OneRowPicture(size_t cpp, size_t colours,
                          std::initializer_list<std::string_view> extra = {}) {
  std::string text = "/* XPM */\nstatic char *x[] = {\n\"";
  text += std::to_string(colours);
  text += " 1 ";
  text += std::to_string(colours + extra.size());
  text += ' ';
  text += std::to_string(cpp);
  text += "\",\n";
  for (size_t i = 0; i < colours; ++i) {
    text += ColourLine(PictureCode(i, cpp), ColourAt(i));
    text += '\n';
  }
  for (std::string_view line : extra) {
    text += line;
    text += '\n';
  }
  text += '"';
  for (size_t i = 0; i < colours; ++i) text += PictureCode(i, cpp);
  text += "\"}\n";
  return text;
}

}  // namespace

TEST(XpmPicture, DecodesToItsSizeAndColours) {
  const std::string text = xpm_test::ReadFile(xpm_test::PicturePath());
  ASSERT_EQ(text.size(), 4099394u);
  TMemoryStream stream;
  stream.LoadFromBytes(text);
  TBitmap bitmap;
  bitmap.ReadStream(stream, true, static_cast<int64_t>(text.size()));
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(text.size()));
  ASSERT_EQ(bitmap.Width(), 1280);
  ASSERT_EQ(bitmap.Height(), 1024);
  const std::vector<uint32_t> pixels = PixelsOf(bitmap);
  const std::set<uint32_t> distinct(pixels.begin(), pixels.end());
  EXPECT_EQ(distinct.size(), 9593u);
  for (uint32_t p : distinct) ASSERT_EQ(p >> 24, 0xFFu) << std::hex << p;
  // The first colour line holds code "..." and the top-left pixel's colour.
  const size_t first = text.find("\"... c #");
  ASSERT_NE(first, std::string::npos);
  const uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(first + 8, 6), nullptr, 16));
  EXPECT_EQ(pixels[0], 0xFF000000u | rgb);
  // The kept bytes are the text itself.
  EXPECT_EQ(bitmap.Image()->SourceBytes(), text);
}

// A two-by-two picture with one character per pixel.
const std::string kSmall = Lines({"/* XPM */", "static char *x[] = {", "\"2 2 2 1\",",
                                  "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\",", "\"ba\"}"});

TEST(XpmReader, DecodesPixelsRowByRow) {
  EXPECT_EQ(DecodePixels(kSmall),
            (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}));
}

TEST(XpmReader, AcceptsEveryLineEndAndIgnoresWhatFollowsTheLastRow) {
  for (std::string_view eol : {"\n", "\r\n", "\n\r", "\r"}) {
    std::string text =
        Lines({"/* XPM */", "static char *x[] = {", "\"2 2 2 1\",", "\"a c #FF0000\",",
               "/* a comment \" with a quote */", "\"b c #0000FF\",", "\"ab\",", "\"ba\"}"},
              eol);
    // Nothing after the last pixel string is read, not even a stray "/".
    text += "/ not read \"";
    EXPECT_EQ(DecodePixels(text),
              (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}));
  }
}

TEST(XpmReader, ReadsColourForms) {
  struct Case {
    const char* colour;
    uint32_t expected;
  };
  const Case cases[] = {
      {"c #A0B1C2", 0xFFA0B1C2},
      {"c #a0b1c2", 0xFFA0B1C2},
      {"c #FA3", 0xFFFFAA33},
      {"c #123456789", 0xFF124578},
      {"c #FFFF80007FFF", 0xFFFF807F},
      {"c#010203", 0xFF010203},
      {"s #010203", 0xFF010203},
      {"c None", 0x00000000},
      {"c transparent", 0x00000000},
      {"c NONE m white", 0x00000000},
      {"c light blue", 0xFFADD8E6},
      {"c LightBlue", 0xFFADD8E6},
      {"c Red m white s bg", 0xFFFF0000},
      {"c #00FF00 m #000000", 0xFF00FF00},
      {"c  navy  ", 0xFF000080},
  };
  for (const Case& c : cases) {
    const std::string text = Lines({"/* XPM */", "static char *x[] = {", "\"1 1 1 1\",",
                                    std::string("\"a ") + c.colour + "\",", "\"a\"}"});
    EXPECT_EQ(DecodePixels(text), std::vector<uint32_t>{c.expected}) << c.colour;
  }
}

TEST(XpmReader, LaterLineWithTheSameCodeWins) {
  const std::string text = Lines({"/* XPM */", "static char *x[] = {", "\"1 1 2 2\",",
                                  "\"ab c #111111\",", "\"ab c #222222\",", "\"ab\"}"});
  EXPECT_EQ(DecodePixels(text), std::vector<uint32_t>{0xFF222222});
  // The same through each way of looking codes up: a last colour line gives pixel 5's code
  // another colour. Ten codes of three characters take the direct table, 4,096 or more whose
  // first two characters make few pairs the pair table, and codes of five the hash table.
  struct Case {
    const char* path;
    size_t cpp;
    size_t colours;
  };
  for (const Case& c : {Case{"direct table", 3, 10}, Case{"pair table", 3, kPairTableColours},
                        Case{"hash table", 5, 10}}) {
    const std::string again = ColourLine(PictureCode(5, c.cpp), 0x222222);
    const std::vector<uint32_t> pixels = DecodePixels(OneRowPicture(c.cpp, c.colours, {again}));
    ASSERT_EQ(pixels.size(), c.colours) << c.path;
    EXPECT_EQ(pixels[4], ColourAt(4)) << c.path;
    EXPECT_EQ(pixels[5], 0xFF222222u) << c.path;
    EXPECT_EQ(pixels[6], ColourAt(6)) << c.path;
  }
}

TEST(XpmReader, TakesAnEscapedQuoteInsideAString) {
  const std::string text = Lines({"/* XPM */", "static char *x[] = {", "\"2 1 2 1\",",
                                  "\"\\ c #111111\",", "\"x c #222222\",", "\"x\\\"\"}"});
  // The pixel string is x\" ... : its two codes are "x" and "\".
  EXPECT_EQ(DecodePixels(text), (std::vector<uint32_t>{0xFF222222, 0xFF111111}));
}

TEST(XpmReader, AnyCharactersPerPixelAndManyColoursDecodeAlike) {
  // The same picture written with 1, 2, 3, 4 and 6 characters per pixel, and with a colour
  // table large enough that short codes cannot use a direct table.
  for (size_t cpp : {1u, 2u, 3u, 4u, 6u}) {
    const size_t colours = cpp == 1 ? 90 : 3000;
    std::string text = "/* XPM */\nstatic char *x[] = {\n\"" + std::to_string(colours) + " 2 " +
                       std::to_string(colours) + " " + std::to_string(cpp) + "\",\n";
    auto code = [&](size_t i) {
      std::string s;
      for (size_t k = 0; k < cpp; ++k) {
        s.push_back(static_cast<char>('#' + (i % 90)));
        i /= 90;
      }
      return s;
    };
    char hex[8];
    for (size_t i = 0; i < colours; ++i) {
      std::snprintf(hex, sizeof hex, "%06zX", i * 2654435761u % 0xFFFFFF);
      text.append("\"").append(code(i)).append(" c #").append(hex).append("\",\n");
    }
    std::string row0, row1;
    for (size_t i = 0; i < colours; ++i) {
      row0 += code(i);
      row1 += code(colours - 1 - i);
    }
    text += "\"" + row0 + "\",\n\"" + row1 + "\"}\n";
    const std::vector<uint32_t> pixels = DecodePixels(text);
    ASSERT_EQ(pixels.size(), 2 * colours) << cpp;
    for (size_t i = 0; i < colours; ++i) {
      ASSERT_EQ(pixels[i], 0xFF000000u | static_cast<uint32_t>(i * 2654435761u % 0xFFFFFF))
          << cpp << " " << i;
      ASSERT_EQ(pixels[2 * colours - 1 - i], pixels[i]) << cpp << " " << i;
    }
  }
}

TEST(XpmReader, SpreadOutShortCodesDecodeThroughTheHashTable) {
  // Ninety codes "###", "$$$", ...: every position uses ninety characters, far more
  // combinations than colours, so the direct table would not stay in proportion.
  std::string text = "/* XPM */\nstatic char *x[] = {\n\"90 1 90 3\",\n";
  std::string row;
  char hex[8];
  for (int i = 0; i < 90; ++i) {
    const std::string code(3, static_cast<char>('#' + i));
    std::snprintf(hex, sizeof hex, "%06X", i * 1000);
    text += "\"" + code + " c #" + hex + "\",\n";
    row = code + row;
  }
  text += "\"" + row + "\"}\n";
  const std::vector<uint32_t> pixels = DecodePixels(text);
  ASSERT_EQ(pixels.size(), 90u);
  for (int x = 0; x < 90; ++x) EXPECT_EQ(pixels[x], 0xFF000000u | ((89 - x) * 1000)) << x;
  // A combination of used characters that is no code is still refused: the row's last code
  // "###" becomes "#$%".
  text.replace(text.size() - 3 - 3, 3, "#$%");
  TBitmap bitmap;
  try {
    Decode(text, bitmap);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "invalid color in xpm stream at line 94 column 269");
  }
}

TEST(XpmReader, AcceptsAnEmptyPicture) {
  TBitmap bitmap;
  Decode(Lines({"/* XPM */", "static char *x[] = {", "\"0 0 0 1\"}"}), bitmap);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
}

struct FailureCase {
  const char* name;
  std::string text;
  const char* className;
  std::string message;
};

std::string Small(std::initializer_list<std::string_view> middle) {
  std::string text = "/* XPM */\nstatic char *x[] = {\n";
  for (std::string_view line : middle) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string At(const char* message, int line, int column) {
  return std::string(message) + " in xpm stream at line " + std::to_string(line) + " column " +
         std::to_string(column);
}

TEST(XpmReader, FailsWithTheMessageAndPositionOfEachFault) {
  const FailureCase cases[] = {
      {"blank line before the signature", "\n" + kSmall, "EInvalidGraphic", "Wrong image format"},
      {"space before the signature", " " + kSmall, "EInvalidGraphic", "Wrong image format"},
      {"signature in lower case",
       "/* xpm */\nstatic char *x[] = {\n\"1 1 1 1\",\n\"a c #000000\",\n\"a\"}\n",
       "EInvalidGraphic", "Wrong image format"},
      {"slash outside a string",
       Small({"\"2 2 2 1\",", "/ oops", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\",",
              "\"ba\"}"}),
       "EInvalidGraphic", At("syntax error", 4, 1)},
      {"header number missing",
       Small({"\"2 2 x 1\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\",", "\"ba\"}"}),
       "EInvalidGraphic", At("number expected", 3, 6)},
      {"hot spot without its second number",
       Small({"\"2 2 2 1 5\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\",", "\"ba\"}"}),
       "EInvalidGraphic", At("number expected", 3, 11)},
      {"zero characters per pixel", Small({"\"2 2 2 0\",", "\"a c #FF0000\","}), "EInvalidGraphic",
       At("invalid number of characters per pixel", 3, 8)},
      {"key neither c nor s",
       Small({"\"2 2 2 1\",", "\"a x #FF0000\",", "\"b c #0000FF\",", "\"ab\",", "\"ba\"}"}),
       "EInvalidGraphic", At("\"c\" expected", 4, 4)},
      {"colour string shorter than the code", Small({"\"1 1 1 2\",", "\"a\",", "\"aa\"}"}),
       "EInvalidGraphic", At("\"c\" expected", 4, 3)},
      {"five hex digits",
       Small({"\"2 2 2 1\",", "\"a c #FF000\",", "\"b c #0000FF\",", "\"ab\",", "\"ba\"}"}),
       "EInvalidGraphic", At("hexnumber expected", 4, 7)},
      {"hash without digits", Small({"\"1 1 1 1\",", "\"a c #\",", "\"a\"}"}), "EInvalidGraphic",
       At("hexnumber expected", 4, 7)},
      {"unknown colour name", Small({"\"1 1 1 1\",", "\"a c notacolour\",", "\"a\"}"}),
       "EInvalidGraphic", At("unknown color name", 4, 6)},
      {"pixel string too short",
       Small({"\"2 2 2 1\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"a\",", "\"ba\"}"}),
       "EInvalidGraphic", At("line too short", 6, 2)},
      {"empty pixel string",
       Small({"\"2 2 2 1\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"\",", "\"ba\"}"}),
       "EInvalidGraphic", At("line too short", 6, 2)},
      {"code not in the table",
       Small({"\"2 2 2 1\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\",", "\"bz\"}"}),
       "EInvalidGraphic", At("invalid color", 7, 3)},
      // Both characters unused (the table's last index), and a used one with an unused one.
      {"code of unused characters, two characters",
       Small({"\"3 1 3 2\",", "\"aa c #FF0000\",", "\"ab c #00FF00\",", "\"ba c #0000FF\",",
              "\"abbazz\"}"}),
       "EInvalidGraphic", At("invalid color", 7, 6)},
      {"code of a used and an unused character, two characters",
       Small({"\"3 1 3 2\",", "\"aa c #FF0000\",", "\"ab c #00FF00\",", "\"ba c #0000FF\",",
              "\"abbaaz\"}"}),
       "EInvalidGraphic", At("invalid color", 7, 6)},
      {"code not in the table, three characters, after CR LF",
       "/* XPM */\r\nstatic char *x[] = {\r\n\"3 1 1 3\",\r\n\"..a c #000000\",\r\n"
       "\"..a..a..b\"}\r\n",
       "EInvalidGraphic", At("invalid color", 5, 8)},
      {"code not in the table, three characters, after LF CR",
       "/* XPM */\n\rstatic char *x[] = {\n\r\"3 1 1 3\",\n\r\"..a c #000000\",\n\r"
       "\"..a..a..b\"}\n\r",
       "EInvalidGraphic", At("invalid color", 5, 8)},
      {"code not in the table, three characters, after a lone CR",
       "/* XPM */\rstatic char *x[] = {\r\"3 1 1 3\",\r\"..a c #000000\",\r\"..a..a..b\"}\r",
       "EInvalidGraphic", At("invalid color", 5, 8)},
      // CR LF (one line end), LF CR LF CR (two), CR CR (two), LF LF CR (two).
      {"code not in the table, three characters, after mixed line ends",
       "/* XPM */\r\nstatic char *x[] = {\n\r\n\r\"3 1 1 3\",\r\r\"..a c #000000\",\n\n\r"
       "\"..a..a..b\"}\n",
       "EInvalidGraphic", At("invalid color", 8, 8)},
      {"text ends before the last row",
       Small({"\"2 2 2 1\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\","}),
       "EInvalidGraphic", "Unexpected end of xpm stream"},
      {"string never closes",
       Small({"\"2 2 2 1\",", "\"a c #FF0000\",", "\"b c #0000FF\",", "\"ab\",", "\"ba"}),
       "EInvalidGraphic", "Unexpected end of xpm stream"},
      {"comment never closes",
       Small({"\"2 2 2 1\",", "\"a c #FF0000\",", "/* open", "\"b c #0000FF\","}),
       "EInvalidGraphic", "Unexpected end of xpm stream"},
      {"no values string", Small({}), "EInvalidGraphic", "Unexpected end of xpm stream"},
      {"huge colour count", Small({"\"1 1 4000000000 1\",", "\"a c #000000\","}), "EInvalidGraphic",
       "Unexpected end of xpm stream"},
      {"65536 x 65536 with one short row",
       Small({"\"65536 65536 1 1\",", "\"a c #000000\",", "\"aaaa\"}"}), "EInvalidGraphic",
       At("line too short", 5, 2)},
      {"65536 x 65536 with rows of the right length missing",
       Small({"\"65536 65536 1 1\",", "\"a c #000000\","}), "EInvalidGraphic",
       "Unexpected end of xpm stream"},
      {"row length past 2^64", Small({"\"4294967295 4294967295 0 4294967295\",", "\"x\"}"}),
       "EInvalidGraphic", At("line too short", 4, 2)},
      {"numbers past 2^32",
       Small({"\"99999999999999999999 1 1 1\",", "\"a c #000000\",", "\"aaaa\"}"}),
       "EInvalidGraphic", At("line too short", 5, 2)},
      {"no known format", "hello, world\n", "EInOutError",
       "TBitmap.ReadStream: Invalid bitmap format (bmp,xpm,ico)"},
      {"a bitmap file", std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14), "EInOutError",
       "TBitmap.ReadStream: Invalid bitmap format (bmp,xpm,ico)"},
      {"empty", "", "EInOutError", "TBitmap.ReadStream: Invalid bitmap format (bmp,xpm,ico)"},
  };
  for (const FailureCase& c : cases) {
    TBitmap bitmap;
    try {
      Decode(c.text, bitmap);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), c.className) << c.name;
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
    EXPECT_TRUE(bitmap.Empty()) << c.name;
  }
}

TEST(XpmReader, ManyThreeCharacterCodesDecodeThroughThePairTable) {
  const size_t colours = kPairTableColours;
  const std::string text = OneRowPicture(3, colours);
  const std::vector<uint32_t> pixels = DecodePixels(text);
  ASSERT_EQ(pixels.size(), colours);
  for (size_t i = 0; i < colours; ++i) ASSERT_EQ(pixels[i], ColourAt(i)) << i;
  // A code that no colour line defines, at pixel x of the row, is refused at its first
  // character, column 3x + 2, whether its first two characters make an unused pair of used
  // characters, a pair in use with an unused third character or with a third used only by
  // other pairs, or hold a character that no code uses.
  struct Case {
    const char* code;
    size_t x;
  };
  const size_t row = text.rfind('"', text.size() - 4);
  for (const Case& c : {Case{",]]", 100}, Case{",#[", colours - 1}, Case{"..!", 4097},
                        Case{",#f", 6}, Case{"!..", 0}}) {
    std::string bad = text;
    bad.replace(row + 1 + 3 * c.x, 3, c.code);
    EXPECT_EQ(FailureOf(bad),
              At("invalid color", 4 + static_cast<int>(colours), static_cast<int>(3 * c.x + 2)))
        << c.code;
  }
}

TEST(XpmPicture, EdgeCasesOfTheStoredText) {
  const std::string text = xpm_test::ReadFile(xpm_test::PicturePath());
  ASSERT_EQ(text.size(), 4099394u);
  // Lines 1 to 3 take 57 bytes and each colour line 17: the pixel lines follow.
  const size_t firstRow = 57 + 9593 * 17;
  ASSERT_EQ(text[firstRow - 1], '\n');
  ASSERT_EQ(text[firstRow], '"');
  // The first pixel line cut to 3,837 code characters.
  std::string cut = text;
  cut.erase(firstRow + 1 + 3837, 3);
  EXPECT_EQ(FailureOf(cut), At("line too short", 9597, 2));
  // A code missing from the colour table at pixel 100 of row 5.
  std::string unknown = text;
  const size_t row5 = firstRow + 5 * 3844;
  unknown.replace(row5 + 1 + 3 * 100, 3, "[[[");
  EXPECT_EQ(FailureOf(unknown), At("invalid color", 9597 + 5, 3 * 100 + 2));
  // A text that ends after fewer than 1,024 pixel lines.
  EXPECT_EQ(FailureOf(text.substr(0, text.size() - 3844)), "Unexpected end of xpm stream");
}

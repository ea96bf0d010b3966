// The build-time writer: the encodings it chooses, and that the reader takes back what it wrote.
#include "classes/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/exceptions.h"

namespace {

// Runs the given writer calls against a fresh memory stream and returns every byte written; a
// lambda without captures converts to the function pointer it takes.
std::string Written(void (*write)(TWriter&)) {
  TMemoryStream stream;
  TWriter writer(stream);
  write(writer);
  return std::string(stream.Bytes());
}

TEST(WriterTest, IntegersTakeTheSmallestKind) {
  struct Case {
    int32_t value;
    std::string bytes;
  };
  // The cases sit on each boundary. Values from -128 to 127 take a kind byte and one value byte,
  // values from -32768 to 32767 a kind byte and two, and anything wider a kind byte and four,
  // always low byte first. For example, 346 is 0x015A and is written 5A 01.
  const Case cases[] = {
      {0, std::string("\x02\x00", 2)},
      {88, "\x02\x58"},
      {-128, "\x02\x80"},
      {127, "\x02\x7F"},
      {128, std::string("\x03\x80\x00", 3)},
      {-129, "\x03\x7F\xFF"},
      {346, "\x03\x5A\x01"},
      {-32768, std::string("\x03\x00\x80", 3)},
      {32767, "\x03\xFF\x7F"},
      {32768, std::string("\x04\x00\x80\x00\x00", 5)},
      {-32769, "\x04\xFF\x7F\xFF\xFF"},
      {INT32_MIN, std::string("\x04\x00\x00\x00\x80", 5)},
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteInteger(c.value);
    EXPECT_EQ(stream.Bytes(), c.bytes) << c.value;
  }
}

TEST(WriterTest, StringsUpTo255BytesAreShort) {
  TMemoryStream stream;
  TWriter writer(stream);
  // A 255-byte string still fits its length in a single byte after the kind byte.
  writer.WriteString(std::string(255, 's'));
  EXPECT_EQ(stream.Bytes(), "\x06\xFF" + std::string(255, 's'));

  TMemoryStream longStream;
  TWriter longWriter(longStream);
  // At 256 bytes the writer uses another kind byte and a four-byte length, low byte first, so 00
  // 01 00 00 reads as 256.
  longWriter.WriteString(std::string(256, 'l'));
  EXPECT_EQ(longStream.Bytes(), std::string("\x0C\x00\x01\x00\x00", 5) + std::string(256, 'l'));
}

TEST(WriterTest, WritesTheMainFormsHeaderBytes) {
  const std::string bytes = Written([](TWriter& w) {
    w.WriteSignature();
    w.WriteComponentHeader("TForm1", "Form1");
    w.WritePropName("Caption");
    w.WriteString("Form1");
    w.WritePropName("OnCreate");
    w.WriteIdent("FormCreate");
    w.WriteListEnd();
    w.WritePropName("Bitmap");
    w.WriteBinary(std::string("li\0", 3));
  });
  // Each name and string is preceded by its length byte. The expected bytes hold zeros, so the
  // literal's length is given as the sum of its pieces, 69 in all.
  EXPECT_EQ(bytes, std::string("TPF0\x06TForm1\x05"
                               "Form1\x07"
                               "Caption\x06\x05"
                               "Form1"
                               "\x08OnCreate\x07\x0A"
                               "FormCreate\x00"
                               "\x06"
                               "Bitmap\x0A\x03\x00\x00\x00li\x00",
                               4 + 7 + 6 + 8 + 7 + 9 + 12 + 1 + 7 + 5 + 3));
}

TEST(WriterTest, RefusesWhatCouldNotBeReadBack) {
  TMemoryStream stream;
  TWriter writer(stream);
  EXPECT_THROW(writer.WriteComponentHeader("", "X"), EStreamError);
  // A class name of 240 bytes or more would read as a flags byte.
  EXPECT_THROW(writer.WriteComponentHeader(std::string(240, 'T'), "X"), EStreamError);
  // Property names and identifiers carry a single length byte, so 256 bytes cannot be stored. An
  // empty class name or property name is refused as well.
  EXPECT_THROW(writer.WritePropName(std::string(256, 'p')), EStreamError);
  EXPECT_THROW(writer.WriteIdent(std::string(256, 'i')), EStreamError);
  EXPECT_THROW(writer.WritePropName(""), EStreamError);
}

}  // namespace

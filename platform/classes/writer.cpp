/*
 * Encodes a form stream into the TStream it was given, in call order. Each value is a one-byte
 * TValueType tag followed by its payload. Names are a count byte plus their bytes, and counts and
 * integers are little-endian. The caller builds the nesting of headers, property names, values and
 * list-end bytes out of these calls; the writer keeps no state of its own beyond the stream.
 */
#include "classes/writer.h"

#include <limits>

#include "classes/reader.h"
#include "rtl/exceptions.h"

void TWriter::WriteByte(uint8_t b) { stream_.WriteBuffer(&b, 1); }

void TWriter::WriteLittleEndian(uint32_t value, int bytes) {
  uint8_t b[4];
  // Takes the low `bytes` bytes, least significant first: 0x1234 with 2 gives 0x34 then 0x12.
  // `bytes` must be at most 4, the buffer's size.
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  stream_.WriteBuffer(b, static_cast<size_t>(bytes));
}

void TWriter::WriteShortString(std::string_view s) {
  // The length must fit the single count byte. A longer string throws before anything is written.
  if (s.size() > 255) throw EStreamError("Short string longer than 255 bytes");
  WriteByte(static_cast<uint8_t>(s.size()));
  stream_.WriteBuffer(s.data(), s.size());
}

void TWriter::WriteSignature() { stream_.WriteBuffer("TPF0", 4); }

void TWriter::WriteComponentHeader(std::string_view className, std::string_view componentName) {
  if (className.empty() || className.size() >= 0xF0)
    throw EStreamError("Class name must be 1 to 239 bytes long");
  WriteShortString(className);
  WriteShortString(componentName);
}

void TWriter::WriteListEnd() { WriteByte(static_cast<uint8_t>(TValueType::vaNull)); }

void TWriter::WritePropName(std::string_view name) {
  if (name.empty()) throw EStreamError("Empty property name");
  WriteShortString(name);
}

void TWriter::WriteInteger(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Example: -128 fits vaInt8 and writes the single byte 0x80. 200 does not fit, so it goes out as
  // vaInt16 with the bytes 0xC8 0x00.
  if (value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max()) {
    WriteByte(static_cast<uint8_t>(TValueType::vaInt8));
    WriteLittleEndian(bits, 1);
  } else if (value >= std::numeric_limits<int16_t>::min() &&
             value <= std::numeric_limits<int16_t>::max()) {
    WriteByte(static_cast<uint8_t>(TValueType::vaInt16));
    WriteLittleEndian(bits, 2);
  } else {
    WriteByte(static_cast<uint8_t>(TValueType::vaInt32));
    WriteLittleEndian(bits, 4);
  }
}

void TWriter::WriteString(std::string_view value) {
  if (value.size() <= 255) {
    WriteByte(static_cast<uint8_t>(TValueType::vaString));
    WriteShortString(value);
    return;
  }
  // The same signed 32-bit limit as WriteBinary applies. The check comes before the tag, so a
  // failure leaves nothing half-written.
  if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EStreamError("String too long for a form stream");
  WriteByte(static_cast<uint8_t>(TValueType::vaLString));
  WriteLittleEndian(static_cast<uint32_t>(value.size()), 4);
  stream_.WriteBuffer(value.data(), value.size());
}

void TWriter::WriteIdent(std::string_view ident) {
  WriteByte(static_cast<uint8_t>(TValueType::vaIdent));
  WriteShortString(ident);
}

void TWriter::WriteBinary(std::string_view bytes) {
  // The reader takes the count as signed; a larger block could not be read back.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EStreamError("Binary value too long for a form stream");
  WriteByte(static_cast<uint8_t>(TValueType::vaBinary));
  WriteLittleEndian(static_cast<uint32_t>(bytes.size()), 4);
  stream_.WriteBuffer(bytes.data(), bytes.size());
}

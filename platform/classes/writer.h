// The binary form-stream writer: the encoding that TReader reads, used at build time to turn a
// form's source into its stored description. It writes what it is told in the order it is
// told; choosing the smallest integer kind and the short or long string kind is its part.
#pragma once

#include <cstdint>
#include <string_view>

#include "classes/streams.h"

class TWriter {
 public:
  explicit TWriter(TStream& stream) : stream_(stream) {}

  // The four bytes "TPF0", once, at the start.
  void WriteSignature();
  // A component header without a flags byte: the class name, then the component name. The
  // class name must be 1 to 239 bytes (a longer first byte would read as a flags byte).
  void WriteComponentHeader(std::string_view className, std::string_view componentName);
  // The zero byte that ends a property list or a list of children.
  void WriteListEnd();
  void WritePropName(std::string_view name);
  // vaInt8, vaInt16 or vaInt32, whichever is the smallest that holds the value.
  void WriteInteger(int32_t value);
  // vaString up to 255 bytes, vaLString beyond.
  void WriteString(std::string_view value);
  // vaIdent: an enumeration value or a method name.
  void WriteIdent(std::string_view ident);
  // vaBinary with its 32-bit count.
  void WriteBinary(std::string_view bytes);

 private:
  void WriteByte(uint8_t b);
  void WriteShortString(std::string_view s);
  void WriteLittleEndian(uint32_t value, int bytes);

  TStream& stream_;
};

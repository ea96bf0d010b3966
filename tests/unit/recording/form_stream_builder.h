// Builds small form streams for tests: the signature, component headers, properties of the
// kinds the reader knows, and list ends, in the order they are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TFormStreamBuilder {
 public:
  TFormStreamBuilder() { bytes_ = "TPF0"; }

  TFormStreamBuilder& Component(std::string_view className, std::string_view name) {
    ShortString(className);
    ShortString(name);
    return *this;
  }
  // Integers in the smallest kind that holds them, as the writer stores them.
  TFormStreamBuilder& Int(std::string_view prop, int32_t value) {
    ShortString(prop);
    if (value >= -128 && value <= 127) {
      bytes_ += '\x02';
      bytes_ += static_cast<char>(static_cast<int8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
      bytes_ += '\x03';
      Little(static_cast<uint32_t>(value), 2);
    } else {
      bytes_ += '\x04';
      Little(static_cast<uint32_t>(value), 4);
    }
    return *this;
  }
  TFormStreamBuilder& String(std::string_view prop, std::string_view value) {
    ShortString(prop);
    bytes_ += '\x06';
    ShortString(value);
    return *this;
  }
  TFormStreamBuilder& Ident(std::string_view prop, std::string_view ident) {
    ShortString(prop);
    bytes_ += '\x07';
    ShortString(ident);
    return *this;
  }
  TFormStreamBuilder& Binary(std::string_view prop, std::string_view data) {
    ShortString(prop);
    bytes_ += '\x0A';
    Little(static_cast<uint32_t>(data.size()), 4);
    bytes_.append(data);
    return *this;
  }
  // Ends a property list or a child list.
  TFormStreamBuilder& End() {
    bytes_ += '\0';
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  void ShortString(std::string_view s) {
    bytes_ += static_cast<char>(static_cast<uint8_t>(s.size()));
    bytes_.append(s);
  }
  void Little(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFFu);
  }

  std::string bytes_;
};

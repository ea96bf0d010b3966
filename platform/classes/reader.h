// The reader of form streams: TLRSObjectReader reads the binary values of the stream, TReader
// walks a stored component tree into a root component, creating, naming and filling its
// children and binding events to the root's published methods.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "classes/component.h"
#include "classes/persistent.h"
#include "classes/streams.h"

enum class TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaUString = 21,
  vaQWord = 22,
};

// The bits of a component header's flags byte (its low four bits; the high four are all set).
enum TFilerFlag : uint8_t {
  ffInherited = 1,
  ffChildPos = 2,
  ffInline = 4,
};

// How deeply child lists (and nested list values) may nest before the stream is refused. Real
// descriptions nest a handful of levels; the bound keeps any input from exhausting the stack.
inline constexpr int kMaxNestingDepth = 64;

// Reads the binary encoding of a form stream; every read that needs more bytes than remain
// raises EReadError "Read Error".
class TLRSObjectReader {
 public:
  explicit TLRSObjectReader(TStream& stream) : stream_(stream) {}

  TStream& Stream() { return stream_; }
  // Checks the four bytes "TPF0" ("Invalid Filer Signature").
  void ReadSignature();
  TValueType ReadValue();
  // The next value kind without taking it.
  TValueType NextValue();
  // A component header: the optional flags byte (with its child position), the class name
  // and the component name.
  void BeginComponent(uint8_t& flags, int32_t& childPos, std::string& className,
                      std::string& componentName);
  std::string ReadShortString();
  int8_t ReadInt8();
  int16_t ReadInt16();
  int32_t ReadInt32();
  // A value of any integer kind, its kind byte first ("Invalid value for property" for any
  // other kind).
  int32_t ReadInteger();
  // A signed 32-bit count (of a vaBinary or vaLString value), checked against the bytes that
  // remain so that no allocation is made for data the stream does not hold.
  uint32_t ReadCount();
  // Skips one value of any kind this reader knows ("Invalid value for property" otherwise).
  void SkipValue();
  // Skips a component's stored data: its header unless already read, its properties and its
  // children.
  void SkipComponent(bool headerRead);

 private:
  void SkipBytes(uint64_t count);
  // Skips a short string (its length byte and its bytes) and answers its length.
  uint8_t SkipShortString();
  void SkipValue(int depth);
  void SkipComponent(bool headerRead, int depth);

  TStream& stream_;
};

class TReader : public TFiler {
 public:
  explicit TReader(TStream& stream);
  ~TReader() override;

  // Reads the stream's one component into `root`: the signature, the root header, its
  // properties, its children, then every loaded notification. The root becomes the owner of
  // every child read.
  void ReadRootComponent(TComponent* root);

  // The value read for a defined property: an integer of any integer kind.
  int32_t ReadInteger();

  void DefineProperty(std::string_view name, const std::function<void(TReader&)>& read,
                      bool hasData) override;
  void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                            bool hasData) override;

 private:
  void ReadComponentData(TComponent* instance, int depth);
  void ReadChild(TComponent* parent, int depth);
  void ReadProperty(TComponent* instance);
  void ReadPropertyUnwrapped(TComponent* instance, const std::string& storedName);
  void ReadPropValue(TPersistent* instance, const TPropInfo& prop);
  // A string of either string kind, its kind byte first.
  std::string ReadString();

  TLRSObjectReader driver_;
  TComponent* root_ = nullptr;
  std::vector<TComponent*> loaded_;
  // The stored name that DefineProperties is offered while a property is read, and whether
  // one of the defined properties has taken it.
  std::string propName_;
  bool propHandled_ = false;
};

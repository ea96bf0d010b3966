#include "classes/reader.h"

#include <cstring>

#include "rtl/debug_log.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace {

[[noreturn]] void ReadFailure() { throw EReadError("Read Error"); }
[[noreturn]] void InvalidValue() { throw EReadError("Invalid value for property"); }

bool IsIntegerKind(TValueType kind) {
  return kind == TValueType::vaInt8 || kind == TValueType::vaInt16 || kind == TValueType::vaInt32;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TLRSObjectReader

void TLRSObjectReader::ReadSignature() {
  char signature[4];
  stream_.ReadBuffer(signature, sizeof signature);
  if (std::memcmp(signature, "TPF0", 4) != 0) {
    DebugLn("form stream: bad signature " + DbgQuote(std::string_view(signature, 4)));
    throw EReadError("Invalid Filer Signature");
  }
}

TValueType TLRSObjectReader::ReadValue() {
  uint8_t kind;
  stream_.ReadBuffer(&kind, 1);
  return static_cast<TValueType>(kind);
}

TValueType TLRSObjectReader::NextValue() {
  const TValueType kind = ReadValue();
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return kind;
}

void TLRSObjectReader::BeginComponent(uint8_t& flags, int32_t& childPos, std::string& className,
                                      std::string& componentName) {
  flags = 0;
  childPos = 0;
  uint8_t first;
  stream_.ReadBuffer(&first, 1);
  if ((first & 0xF0) == 0xF0) {
    // A flags byte: its low bits say what else the header carries before the class name.
    flags = first & 0x0F;
    if (flags & ffChildPos) childPos = ReadInteger();
    className = ReadShortString();
  } else {
    // No flags: the byte already taken is the class name's length.
    className.resize(first);
    stream_.ReadBuffer(className.data(), first);
  }
  componentName = ReadShortString();
}

std::string TLRSObjectReader::ReadShortString() {
  uint8_t length;
  stream_.ReadBuffer(&length, 1);
  std::string s(length, '\0');
  stream_.ReadBuffer(s.data(), length);
  return s;
}

int8_t TLRSObjectReader::ReadInt8() {
  uint8_t b;
  stream_.ReadBuffer(&b, 1);
  return static_cast<int8_t>(b);
}

int16_t TLRSObjectReader::ReadInt16() {
  uint8_t b[2];
  stream_.ReadBuffer(b, 2);
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t TLRSObjectReader::ReadInt32() {
  uint8_t b[4];
  stream_.ReadBuffer(b, 4);
  const uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(v);
}

int32_t TLRSObjectReader::ReadInteger() {
  switch (ReadValue()) {
    case TValueType::vaInt8:
      return ReadInt8();
    case TValueType::vaInt16:
      return ReadInt16();
    case TValueType::vaInt32:
      return ReadInt32();
    default:
      InvalidValue();
  }
}

uint32_t TLRSObjectReader::ReadCount() {
  const int32_t count = ReadInt32();
  const int64_t remaining = stream_.Remaining();
  if (count < 0 || count > remaining) {
    DebugLn("form stream: count " + std::to_string(count) + " with " + std::to_string(remaining) +
            " bytes left");
    ReadFailure();
  }
  return static_cast<uint32_t>(count);
}

void TLRSObjectReader::SkipBytes(uint64_t count) {
  const int64_t remaining = stream_.Remaining();
  if (remaining < 0 || count > static_cast<uint64_t>(remaining)) ReadFailure();
  stream_.Seek(static_cast<int64_t>(count), TSeekOrigin::soCurrent);
}

uint8_t TLRSObjectReader::SkipShortString() {
  uint8_t length;
  stream_.ReadBuffer(&length, 1);
  SkipBytes(length);
  return length;
}

void TLRSObjectReader::SkipValue() { SkipValue(0); }

void TLRSObjectReader::SkipValue(int depth) {
  if (depth > kMaxNestingDepth) ReadFailure();
  // Counts of wide strings are in characters; skipping checks the byte size they imply.
  auto skipCounted = [this](uint64_t unit) {
    const int32_t count = ReadInt32();
    if (count < 0) ReadFailure();
    SkipBytes(static_cast<uint64_t>(count) * unit);
  };
  switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
      return;
    case TValueType::vaList:
      while (NextValue() != TValueType::vaNull) SkipValue(depth + 1);
      ReadValue();
      return;
    case TValueType::vaInt8:
      return SkipBytes(1);
    case TValueType::vaInt16:
      return SkipBytes(2);
    case TValueType::vaInt32:
    case TValueType::vaSingle:
      return SkipBytes(4);
    case TValueType::vaExtended:
      return SkipBytes(10);
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaInt64:
    case TValueType::vaQWord:
      return SkipBytes(8);
    case TValueType::vaString:
    case TValueType::vaIdent:
      SkipShortString();
      return;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
      return skipCounted(1);
    case TValueType::vaWString:
    case TValueType::vaUString:
      return skipCounted(2);
    case TValueType::vaSet:
      // Element names as short strings, closed by an empty one.
      while (SkipShortString() != 0) {
      }
      return;
    case TValueType::vaCollection:
      // Items, each optionally preceded by its order value, then a property list.
      while (NextValue() != TValueType::vaNull) {
        if (IsIntegerKind(NextValue())) SkipValue(depth + 1);
        if (ReadValue() != TValueType::vaList) InvalidValue();
        while (NextValue() != TValueType::vaNull) {
          SkipShortString();
          SkipValue(depth + 1);
        }
        ReadValue();
      }
      ReadValue();
      return;
  }
  InvalidValue();
}

void TLRSObjectReader::SkipComponent(bool headerRead) { SkipComponent(headerRead, 0); }

void TLRSObjectReader::SkipComponent(bool headerRead, int depth) {
  if (depth > kMaxNestingDepth) ReadFailure();
  if (!headerRead) {
    uint8_t flags;
    int32_t childPos;
    std::string className, name;
    BeginComponent(flags, childPos, className, name);
  }
  while (NextValue() != TValueType::vaNull) {
    SkipShortString();
    SkipValue();
  }
  ReadValue();
  while (NextValue() != TValueType::vaNull) SkipComponent(false, depth + 1);
  ReadValue();
}

// ---------------------------------------------------------------------------------------------
// TReader

TReader::TReader(TStream& stream) : driver_(stream) {}

TReader::~TReader() = default;

void TReader::ReadRootComponent(TComponent* root) {
  driver_.ReadSignature();
  uint8_t flags;
  int32_t childPos;
  std::string className, name;
  driver_.BeginComponent(flags, childPos, className, name);
  // The class name is not compared with the root's class: the caller found the stream by the
  // name it was registered under.
  root_ = root;
  loaded_.clear();
  root->SetState(csLoading);
  root->SetState(csReading);
  try {
    root->SetName(name);
    loaded_.push_back(root);
    ReadComponentData(root, 0);
  } catch (...) {
    // The half-read tree is left to its owner, which destroys it; no loaded notification runs
    // on components whose state was not read in full.
    root->ClearState(csReading);
    loaded_.clear();
    throw;
  }
  root->ClearState(csReading);
  // Every component read is notified only now, once the whole tree exists, in reading order.
  std::vector<TComponent*> loaded;
  loaded.swap(loaded_);
  for (TComponent* component : loaded) component->Loaded();
}

void TReader::ReadComponentData(TComponent* instance, int depth) {
  while (driver_.NextValue() != TValueType::vaNull) ReadProperty(instance);
  driver_.ReadValue();
  while (driver_.NextValue() != TValueType::vaNull) ReadChild(instance, depth + 1);
  driver_.ReadValue();
}

void TReader::ReadChild(TComponent* parent, int depth) {
  if (depth > kMaxNestingDepth) {
    DebugLn("form stream: child lists nested deeper than " + std::to_string(kMaxNestingDepth));
    ReadFailure();
  }
  uint8_t flags;
  int32_t childPos;
  std::string className, name;
  driver_.BeginComponent(flags, childPos, className, name);

  const TClassInfo* cls = FindFieldClass(root_->ClassType(), className);
  if (!cls) cls = GetClass(className);
  if (!cls || !cls->InheritsFrom(&TComponent::ClassInfo) || !cls->NewInstance) {
    // The child's data is passed over first; whatever is wrong with it, the missing class is
    // the failure that is reported.
    try {
      driver_.SkipComponent(true);
    } catch (const Exception&) {
    }
    throw EClassNotFound(FormatMessage("Class \"%s\" not found", {className}));
  }

  TComponent* child = cls->NewInstance(root_);
  child->Create();
  child->SetState(csLoading);
  child->SetParentComponent(parent);
  child->SetName(name);
  child->SetState(csReading);
  ReadComponentData(child, depth);
  child->ClearState(csReading);
  // A child joins the loaded list once its own lists are read, after any children of its own.
  loaded_.push_back(child);
}

void TReader::ReadProperty(TComponent* instance) {
  // The name itself is read outside the wrapping: a stream cut inside it is a plain failure.
  const std::string storedName = driver_.ReadShortString();
  try {
    ReadPropertyUnwrapped(instance, storedName);
  } catch (const Exception& e) {
    const std::string component =
        instance->Name().empty() ? instance->ClassName() : instance->Name();
    throw EReadError(
        FormatMessage("Error reading %s%s%s: %s", {component, ".", storedName, e.Message()}));
  }
}

void TReader::ReadPropertyUnwrapped(TComponent* instance, const std::string& storedName) {
  // Walk the path: each element before the last names an object property of the current
  // object whose value is a persistent object, which then becomes the current object.
  TPersistent* current = instance;
  std::string_view rest = storedName;
  for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    const std::string_view element = rest.substr(0, dot);
    const TPropInfo* prop = FindPropInfo(current->ClassType(), element);
    if (!prop) throw EReadError(FormatMessage("Unknown property: \"%s\"", {element}));
    TPersistent* next = nullptr;
    if (prop->Kind == TTypeKind::tkClass && prop->GetObject) next = prop->GetObject(current);
    if (!next) throw EReadError("Invalid property path");
    current = next;
    rest = rest.substr(dot + 1);
  }

  if (const TPropInfo* prop = FindPropInfo(current->ClassType(), rest)) {
    ReadPropValue(current, *prop);
    return;
  }

  // Not published: offer the name to the properties the object's classes define.
  propName_ = std::string(rest);
  propHandled_ = false;
  try {
    current->DefineProperties(this);
  } catch (...) {
    propName_.clear();
    throw;
  }
  propName_.clear();
  if (!propHandled_) throw EReadError(FormatMessage("Unknown property: \"%s\"", {rest}));
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case TTypeKind::tkInteger: {
      if (!prop.SetOrd) throw EReadError("Property is read-only");
      prop.SetOrd(instance, ReadInteger());
      return;
    }
    case TTypeKind::tkEnumeration: {
      if (!prop.SetOrd) throw EReadError("Property is read-only");
      if (driver_.ReadValue() != TValueType::vaIdent || !prop.EnumType) InvalidValue();
      const std::string ident = driver_.ReadShortString();
      const auto& values = prop.EnumType->Values;
      for (size_t i = 0; i < values.size(); ++i) {
        if (SameText(values[i], ident)) {
          prop.SetOrd(instance, static_cast<int32_t>(i));
          return;
        }
      }
      InvalidValue();
    }
    case TTypeKind::tkString: {
      if (!prop.SetStr) throw EReadError("Property is read-only");
      prop.SetStr(instance, ReadString());
      return;
    }
    case TTypeKind::tkMethod: {
      if (!prop.SetMethod) throw EReadError("Property is read-only");
      const TValueType kind = driver_.ReadValue();
      if (kind == TValueType::vaNil) {
        prop.SetMethod(instance, TMethod{});
        return;
      }
      if (kind != TValueType::vaIdent) InvalidValue();
      const std::string ident = driver_.ReadShortString();
      // Events bind to the root's methods, whichever component they belong to.
      const TPublishedMethod* method = FindPublishedMethod(root_->ClassType(), ident);
      if (!method) InvalidValue();
      prop.SetMethod(instance, TMethod{method->Code, root_});
      return;
    }
    case TTypeKind::tkClass:
      // An object property is reached through a path; it holds no value of its own here.
      InvalidValue();
  }
  InvalidValue();
}

int32_t TReader::ReadInteger() { return driver_.ReadInteger(); }

std::string TReader::ReadString() {
  const TValueType kind = driver_.ReadValue();
  if (kind == TValueType::vaString) return driver_.ReadShortString();
  if (kind != TValueType::vaLString) InvalidValue();
  const uint32_t length = driver_.ReadCount();
  std::string s(length, '\0');
  driver_.Stream().ReadBuffer(s.data(), length);
  return s;
}

void TReader::DefineProperty(std::string_view name, const std::function<void(TReader&)>& read,
                             bool) {
  if (propHandled_ || propName_.empty() || !read || !SameText(name, propName_)) return;
  propHandled_ = true;
  read(*this);
}

void TReader::DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                                   bool) {
  if (propHandled_ || propName_.empty() || !read || !SameText(name, propName_)) return;
  propHandled_ = true;
  if (driver_.ReadValue() != TValueType::vaBinary) InvalidValue();
  // The block is taken whole, at its checked count, and released as soon as the class's
  // reader returns. Over a stream in memory it is a read-only view of those bytes in place;
  // otherwise it is filled in one read into a buffer sized once.
  const uint32_t count = driver_.ReadCount();
  TStream& source = driver_.Stream();
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&source)) {
    TCustomMemoryStream block;
    block.SetPointer(memory->Memory() + memory->PositionBytes(), count);
    memory->Seek(count, TSeekOrigin::soCurrent);
    read(block);
    return;
  }
  TMemoryStream block;
  block.LoadFromStream(source, count);
  read(block);
}

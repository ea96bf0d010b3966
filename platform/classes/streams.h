// Byte streams: the abstract stream and the in-memory stream that the readers work on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes; answers how many were read (fewer only at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves the position; answers the new one. Positions are clamped to 0 and above.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  int64_t Remaining() { return Size() - Position(); }
  // Reads exactly `count` bytes or raises EReadError "Read Error" (the position is then
  // wherever the short read left it).
  void ReadBuffer(void* buffer, size_t count);
  void WriteBuffer(const void* buffer, size_t count);
};

// A read-only stream over one contiguous block of memory that it does not own (SetPointer);
// the block must outlive the stream. Readers that find their source is such a stream take
// its bytes in place instead of copying them.
class TCustomMemoryStream : public TStream {
 public:
  TCustomMemoryStream() = default;
  size_t Read(void* buffer, size_t count) override;
  // Raises EStreamError: this stream only reads.
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(size_); }

  void SetPointer(const void* data, size_t size);
  const uint8_t* Memory() const { return data_; }
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(data_), size_}; }
  size_t PositionBytes() const { return position_; }

 protected:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};

// A stream over one contiguous, growable block of memory that it owns.
class TMemoryStream : public TCustomMemoryStream {
 public:
  TMemoryStream() = default;
  size_t Write(const void* buffer, size_t count) override;

  // Sets the size, keeping the bytes up to the smaller size; new bytes are not cleared.
  void SetSize(size_t size);
  // Replaces the content with a copy of `bytes`, allocated once at its size; position 0.
  void LoadFromBytes(std::string_view bytes);
  // Fills the stream with exactly `count` bytes read from `source` in one allocation and one
  // read; raises "Read Error" when the source has fewer.
  void LoadFromStream(TStream& source, size_t count);

 private:
  void Reserve(size_t capacity);
  void Clear();

  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
};

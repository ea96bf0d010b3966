/*
 * Stream reads and writes: ReadBuffer and WriteBuffer turn short transfers into exceptions,
 * TCustomMemoryStream reads a block it borrows and refuses writes, and TMemoryStream owns a buffer
 * it grows by doubling, keeping data_ pointed at that buffer so the inherited Read sees written
 * bytes.
 */
#include "classes/streams.h"

#include <cstring>

#include "rtl/exceptions.h"

void TStream::ReadBuffer(void* buffer, size_t count) {
  if (count == 0) return;
  if (Read(buffer, count) != count) throw EReadError("Read Error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count == 0) return;
  if (Write(buffer, count) != count) throw EStreamError("Stream write error");
}

size_t TCustomMemoryStream::Read(void* buffer, size_t count) {
  // A position past the end, which Seek permits, reads nothing instead of wrapping size_ -
  // position_.
  if (position_ >= size_) return 0;
  const size_t n = count < size_ - position_ ? count : size_ - position_;
  if (n != 0) std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return n;
}

size_t TCustomMemoryStream::Write(const void*, size_t) {
  throw EStreamError("Stream write error");
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = static_cast<int64_t>(position_);
  if (origin == TSeekOrigin::soEnd) base = static_cast<int64_t>(size_);
  int64_t target = base + offset;
  // Only the lower bound is clamped; a position past the end is kept, and later reads answer 0.
  if (target < 0) target = 0;
  position_ = static_cast<size_t>(target);
  return target;
}

void TCustomMemoryStream::SetPointer(const void* data, size_t size) {
  data_ = static_cast<const uint8_t*>(data);
  size_ = size;
  position_ = 0;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  const size_t end = position_ + count;
  // An end below position_ means the sum overflowed size_t.
  if (end < position_) throw EOutOfMemory("Out of memory");
  // Growth is at least doubling: with capacity 10, writing 3 bytes at position 9 gives end 12 and
  // reserves 20.
  if (end > capacity_) Reserve(end > capacity_ * 2 ? end : capacity_ * 2);
  std::memcpy(buffer_.get() + position_, buffer, count);
  position_ = end;
  if (end > size_) size_ = end;
  return count;
}

void TMemoryStream::Reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  auto fresh = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  // Only the first size_ bytes hold data, so only they are copied.
  if (size_ > 0) std::memcpy(fresh.get(), buffer_.get(), size_);
  buffer_ = std::move(fresh);
  data_ = buffer_.get();
  capacity_ = capacity;
}

void TMemoryStream::Clear() {
  buffer_.reset();
  data_ = nullptr;
  capacity_ = size_ = position_ = 0;
}

void TMemoryStream::SetSize(size_t size) {
  Reserve(size);
  size_ = size;
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::LoadFromBytes(std::string_view bytes) {
  Clear();
  SetSize(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer_.get(), bytes.data(), bytes.size());
}

void TMemoryStream::LoadFromStream(TStream& source, size_t count) {
  // The count comes from outside data: check it against what the source holds before
  // allocating anything.
  const int64_t remaining = source.Remaining();
  // A negative Remaining, as when the position lies past the end, is refused as well.
  if (remaining < 0 || count > static_cast<uint64_t>(remaining)) throw EReadError("Read Error");
  Clear();
  SetSize(count);
  source.ReadBuffer(buffer_.get(), count);
}

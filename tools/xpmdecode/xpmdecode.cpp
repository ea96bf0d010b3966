// xpmdecode FILE [OUT.rgba]: decodes an XPM file through TBitmap::ReadStream, as the program
// reads its picture. On success it prints "W H" and, when OUT.rgba is given, writes W * H * 4
// bytes of RGBA (alpha 0 for a transparent pixel, 255 otherwise); it exits 0. On failure it
// prints the exception's class name, ": " and its message on standard error and exits 1.
//
// xpmdecode --read-copy FILE: the floor that the benchmarks compare a whole decoding process
// with: the same program reads the file through the same stream into a new buffer, copies it
// into a second new buffer and prints the byte count.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "classes/streams.h"
#include "graphics/bitmap.h"
#include "rtl/exceptions.h"

namespace {

// A read-only stream over an open file. Reading goes straight into the caller's buffer, so
// the bitmap's kept copy of the bytes is the only one this program makes.
class TFileReadStream : public TStream {
 public:
  explicit TFileReadStream(std::FILE* file) : file_(file) {
    std::fseek(file_, 0, SEEK_END);
    size_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
  }
  size_t Read(void* buffer, size_t count) override {
    const size_t n = std::fread(buffer, 1, count, file_);
    position_ += static_cast<int64_t>(n);
    return n;
  }
  size_t Write(const void*, size_t) override { throw EStreamError("Stream write error"); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    int64_t target = origin == TSeekOrigin::soBeginning ? offset
                     : origin == TSeekOrigin::soCurrent ? position_ + offset
                                                        : size_ + offset;
    if (target < 0) target = 0;
    if (target != position_) {
      std::fseek(file_, static_cast<long>(target), SEEK_SET);
      position_ = target;
    }
    return position_;
  }
  int64_t Size() override { return size_; }

 private:
  std::FILE* file_;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

int Fail(const char* className, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", className, message.c_str());
  return 1;
}

}  // namespace

// Reads the file into one new buffer and copies it into another, touching every byte as a
// decoder must.
int ReadAndCopy(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return Fail("EFOpenError", std::string("Unable to open file \"") + path + "\"");
  TFileReadStream stream(file);
  const auto size = static_cast<size_t>(stream.Size());
  std::unique_ptr<char[]> bytes(new char[size + 1]);
  std::unique_ptr<char[]> copy(new char[size + 1]);
  const size_t read = stream.Read(bytes.get(), size);
  std::fclose(file);
  std::memcpy(copy.get(), bytes.get(), read);
  unsigned sum = 0;
  for (size_t i = 0; i < read; i += 4096) sum += static_cast<unsigned char>(copy[i]);
  std::printf("%zu %u\n", read, sum & 1);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--read-copy") == 0) return ReadAndCopy(argv[2]);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: xpmdecode FILE [OUT.rgba]\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) return Fail("EFOpenError", std::string("Unable to open file \"") + argv[1] + "\"");
  TBitmap bitmap;
  try {
    TFileReadStream stream(file);
    bitmap.LoadFromStream(stream);
  } catch (const Exception& e) {
    std::fclose(file);
    return Fail(e.ClassName(), e.Message());
  }
  std::fclose(file);

  const TBitmapImage& image = *bitmap.Image();
  std::printf("%d %d\n", image.Width(), image.Height());
  if (argc == 3) {
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    std::vector<uint8_t> rgba(count * 4);
    const uint32_t* pixels = image.Pixels();
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = pixels[i];
      rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
      rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      rgba[i * 4 + 2] = static_cast<uint8_t>(p);
      rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(rgba.data(), 1, rgba.size(), out) != rgba.size() ||
        std::fclose(out) != 0)
      return Fail("EFCreateError", std::string("Unable to create file \"") + argv[2] + "\"");
  }
  return 0;
}

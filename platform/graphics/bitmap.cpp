#include "graphics/bitmap.h"

#include <algorithm>
#include <new>
#include <string>

#include "classes/streams.h"
#include "graphics/xpm_reader.h"
#include "rtl/debug_log.h"
#include "rtl/strings.h"

// --- TBitmapImage ---

TBitmapImage::~TBitmapImage() { ReleaseNativeHandle(); }

void TBitmapImage::Release() {
  if (--refCount_ == 0) delete this;
}

void TBitmapImage::ReleaseNativeHandle() {
  if (nativeHandle_ != 0 && releaseNative_ != nullptr) releaseNative_(nativeHandle_);
  nativeHandle_ = 0;
  releaseNative_ = nullptr;
}

void TBitmapImage::SetNativeHandle(uintptr_t handle, void (*release)(uintptr_t)) {
  if (handle == nativeHandle_ && release == releaseNative_) return;
  ReleaseNativeHandle();
  nativeHandle_ = handle;
  releaseNative_ = release;
}

void TBitmapImage::SetPixels(int width, int height, std::unique_ptr<uint32_t[]> pixels) {
  ReleaseNativeHandle();
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
}

void TBitmapImage::SetSourceBytes(std::unique_ptr<char[]> bytes, size_t size) {
  source_ = std::move(bytes);
  sourceSize_ = size;
}

// --- format recognition ---

namespace {

// Skips whitespace and C comments from `pos`; false when a comment does not close or holds a
// control byte other than tab, LF and CR.
bool SkipSpaceAndComments(std::string_view s, size_t& pos) {
  while (pos < s.size()) {
    if (IsSpace(s[pos])) {
      ++pos;
    } else if (s[pos] == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
      pos += 2;
      for (;;) {
        if (pos + 1 >= s.size()) return false;
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        if (c == '*' && s[pos + 1] == '/') break;
        ++pos;
      }
      pos += 2;
    } else {
      return true;
    }
  }
  return true;
}

bool TakeWord(std::string_view s, size_t& pos, std::string_view word) {
  if (s.substr(pos, word.size()) != word) return false;
  pos += word.size();
  return true;
}

[[noreturn]] void RaiseInvalidBitmapHeader(std::string_view bytes) {
  DebugLn("TBitmap.ReadStream.RaiseInvalidBitmapHeader " + DbgQuote(bytes.substr(0, 30)));
  throw EInOutError("TBitmap.ReadStream: Invalid bitmap format (bmp,xpm,ico)");
}

}  // namespace

bool LooksLikeXPM(std::string_view bytes) {
  size_t pos = 0;
  if (!SkipSpaceAndComments(bytes, pos)) return false;
  if (!TakeWord(bytes, pos, "static")) return false;
  if (pos >= bytes.size() || !IsSpace(bytes[pos])) return false;
  pos = SkipSpace(bytes, pos);
  // "const" and "unsigned" may stand between "static" and "char", each followed by space.
  for (;;) {
    size_t at = pos;
    if ((TakeWord(bytes, at, "const") || TakeWord(bytes, at, "unsigned")) && at < bytes.size() &&
        IsSpace(bytes[at])) {
      pos = SkipSpace(bytes, at);
      continue;
    }
    break;
  }
  if (!TakeWord(bytes, pos, "char")) return false;
  pos = SkipSpace(bytes, pos);
  return pos < bytes.size() && bytes[pos] == '*';
}

// --- TBitmap ---

constinit const TClassInfo TBitmap::ClassInfo = {
    .ClassName = "TBitmap", .Parent = &TGraphic::ClassInfo, .UnitName = "Graphics"};

TBitmap::TBitmap() : image_(new TBitmapImage) {}

TBitmap::~TBitmap() { image_->Release(); }

TGraphic* TBitmap::NewOfSameClass() const { return new TBitmap; }

void TBitmap::ReplaceImage(TBitmapImage* image) {
  TBitmapImage* old = image_;
  image_ = image;
  old->Release();
}

void TBitmap::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TBitmap*>(source);
  if (other == nullptr) {
    TGraphic::Assign(source);
    return;
  }
  if (other == this || other->image_ == image_) return;
  other->image_->AddRef();
  ReplaceImage(other->image_);
  SetTransparentFlag(other->Transparent());
  Changed();
}

void TBitmap::ReadStream(TStream& stream, bool useSize, int64_t size) {
  const int64_t position = stream.Position();
  const int64_t length = stream.Size();
  const int64_t remaining = std::max<int64_t>(0, length - position);
  if (!useSize) size = remaining;
  if (size < 0 || size > remaining) {
    DebugLn("TBitmap.ReadStream.RaiseInvalidSize size=" + std::to_string(size) +
            " position=" + std::to_string(position) + " length=" + std::to_string(length));
    throw EInOutError("TBitmap.ReadStream: Invalid size of bitmap stream (bmp,xpm,ico,cur)");
  }

  // The one copy of the image's bytes, read from the stream into the buffer that the record
  // keeps (a memory stream's read is a single memcpy). Nothing is value-initialised, so each
  // page of the buffer is written once.
  const size_t count = static_cast<size_t>(size);
  std::unique_ptr<char[]> bytes(new char[count == 0 ? 1 : count]);
  stream.ReadBuffer(bytes.get(), count);
  const std::string_view text(bytes.get(), count);
  if (!LooksLikeXPM(text)) RaiseInvalidBitmapHeader(text);

  // Decoding goes into a new record, so a failure leaves this bitmap (and every bitmap that
  // shares its record) as it was.
  auto* image = new TBitmapImage;
  try {
    TReaderXPM().Read(text, *image);
    image->SetSourceBytes(std::move(bytes), count);
  } catch (...) {
    image->Release();
    throw;
  }
  ReplaceImage(image);
  Changed();
}

void TBitmap::LoadFromStream(TStream& stream) { ReadStream(stream, false, 0); }

// TBitmap and its shared image record. A bitmap refers to one TBitmapImage, which several
// bitmaps may share: assigning one bitmap from another shares the record and copies nothing,
// and a bitmap gets a record of its own before its pixels change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "graphics/graphic.h"

// The decoded image (0xAARRGGBB values, top row first; alpha 0 for a transparent pixel, 255
// otherwise), the kept copy of the bytes it was read from, and the native image that a widget
// set makes from it once. Reference-counted with a plain counter (one GUI thread) and never
// copied; it frees itself with its last reference.
class TBitmapImage {
 public:
  // A new record with no pixels and one reference, the caller's.
  TBitmapImage() = default;
  TBitmapImage(const TBitmapImage&) = delete;
  TBitmapImage& operator=(const TBitmapImage&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const uint32_t* Pixels() const { return pixels_.get(); }
  std::string_view SourceBytes() const { return {source_.get(), sourceSize_}; }

  void AddRef() { ++refCount_; }
  void Release();
  int RefCount() const { return refCount_; }

  uintptr_t NativeHandle() const { return nativeHandle_; }
  // Keeps the native image made from these pixels and the function that releases it; any
  // handle kept before is released first.
  void SetNativeHandle(uintptr_t handle, void (*release)(uintptr_t));

  // Replaces the pixels (width * height values); the native image made from the old ones is
  // released.
  void SetPixels(int width, int height, std::unique_ptr<uint32_t[]> pixels);
  // Keeps `bytes` as the copy of the bytes the image was read from.
  void SetSourceBytes(std::unique_ptr<char[]> bytes, size_t size);

 private:
  ~TBitmapImage();
  void ReleaseNativeHandle();

  int refCount_ = 1;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<uint32_t[]> pixels_;
  std::unique_ptr<char[]> source_;
  size_t sourceSize_ = 0;
  uintptr_t nativeHandle_ = 0;
  void (*releaseNative_)(uintptr_t) = nullptr;
};

class TBitmap : public TGraphic {
 public:
  // A new bitmap with an empty record of its own.
  TBitmap();
  ~TBitmap() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int Width() const override { return image_->Width(); }
  int Height() const override { return image_->Height(); }
  bool Empty() const override { return image_->Width() == 0 || image_->Height() == 0; }
  TGraphic* NewOfSameClass() const override;

  TBitmapImage* Image() const { return image_; }

  // From another bitmap: shares its record and takes its transparency flag, copying nothing;
  // from itself or from a bitmap that already shares the record, nothing happens. Only this
  // bitmap's change listener is told.
  void Assign(TPersistent* source) override;

  // Reads an image of `size` bytes (all bytes left in the stream when `useSize` is false)
  // from the stream's position: the bytes are copied once into the new record, recognised
  // and decoded from that copy. The stream then stands exactly `size` bytes on, also when the
  // decoding fails. Only XPM text is recognised.
  void ReadStream(TStream& stream, bool useSize, int64_t size);
  void LoadFromStream(TStream& stream) override;

 private:
  // Takes `image` (whose reference the caller hands over) in place of the current record.
  void ReplaceImage(TBitmapImage* image);

  TBitmapImage* image_;
};

// True when `bytes` begin, after whitespace and C comments, with an XPM declaration
// ("static", then optionally "const" and "unsigned", then "char" and "*").
bool LooksLikeXPM(std::string_view bytes);

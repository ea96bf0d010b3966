// Reads arbitrary bytes as an image through TBitmap::ReadStream, as the image-list data hands
// its images over. Every input must end in a bitmap or in one of the reader's exceptions,
// never in a crash, a leak or an allocation that the input's length does not justify.
#include <cstddef>
#include <cstdint>

#include "classes/streams.h"
#include "graphics/bitmap.h"
#include "rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.LoadFromBytes({reinterpret_cast<const char*>(data), size});
  TBitmap bitmap;
  try {
    bitmap.ReadStream(stream, true, static_cast<int64_t>(size));
    // Touch every decoded pixel, so that a short buffer shows under the sanitizers.
    const TBitmapImage& image = *bitmap.Image();
    uint32_t sum = 0;
    const size_t n = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    for (size_t i = 0; i < n; ++i) sum += image.Pixels()[i];
    if (image.SourceBytes().size() != size) __builtin_trap();
    (void)sum;
  } catch (const Exception&) {
    // One of the reader's own failures, with its message.
  }
  if (stream.Position() != static_cast<int64_t>(size)) {
    // The size always fits here, and then the reader stands past the image, failed or not.
    __builtin_trap();
  }
  return 0;
}

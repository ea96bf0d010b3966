// Reads arbitrary bytes as the image-list data of a TImageList (its stored Bitmap property),
// handed over as a memory stream at position 0, as the form reader does. Every input must end
// in a filled list or in one of the reader's exceptions, never in a crash or a leak.
#include <cstddef>
#include <cstdint>

#include "classes/streams.h"
#include "controls/image_list.h"
#include "graphics/bitmap.h"
#include "rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.LoadFromBytes({reinterpret_cast<const char*>(data), size});
  TImageList list(nullptr);
  try {
    list.ReadData(stream);
  } catch (const Exception&) {
    // One of the reader's own failures; the entries appended before it stay in the list.
  }
  TBitmap fetched;
  for (int i = 0; i < list.Count(); ++i) list.GetBitmap(i, &fetched);
  return 0;
}

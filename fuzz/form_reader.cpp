// Reads arbitrary bytes as the stored description of TForm1, the way the form's construction
// does: registered under "TForm1", found by the form resource loader and read into a new form.
// Every input must end in a form or in one of the reader's exceptions, never in a crash, a
// leak or a use of freed memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "classes/component.h"
#include "resources/lresources.h"
#include "rtl/exceptions.h"
#include "unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A list of its own for each input, so that one input's entry never meets the next one.
  TLResourceList list;
  TLResourceList* const saved = LResources;
  LResources = &list;
  const std::string_view pieces[] = {std::string_view(reinterpret_cast<const char*>(data), size)};
  list.Add("TForm1", "FORMDATA", pieces);
  {
    TComponent owner(nullptr);
    try {
      TForm1::ClassInfo.NewInstance(&owner)->Create();
    } catch (const Exception&) {
      // One of the failures the reader reports; the owner destroys the half-built form.
    }
  }
  LResources = saved;
  return 0;
}

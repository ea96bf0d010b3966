// TReaderXPM: the decoder of XPM text (version 3, the C-array form) into a bitmap's image
// record. Failures raise EInvalidGraphic; a message that names a place in the text ends with
// " in xpm stream at line L column C" (lines from 1, columns counting bytes from 1).
#pragma once

#include <string_view>

class TBitmapImage;

class TReaderXPM {
 public:
  // Decodes `text`, the whole image from its "/* XPM */" line on, and gives `image` the
  // pixels. The text is read in place; nothing of it is copied.
  void Read(std::string_view text, TBitmapImage& image);
};

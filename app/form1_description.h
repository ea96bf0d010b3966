// The main form's stored description as the constant pieces that the build generates from
// unit1.form and the picture; joined in order they are the whole form stream.
#pragma once

#include <cstddef>
#include <string_view>

extern const std::string_view Form1DescriptionPieces[];
extern const size_t Form1DescriptionPieceCount;

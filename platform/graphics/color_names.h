// Lookup of X11 colour names, as XPM colour lines use them.
#pragma once

#include <cstdint>
#include <string_view>

// Finds `name` among the X11 colour names without regard to ASCII case; sets `rgb` to
// 0xRRGGBB when found.
bool LookupColorName(std::string_view name, uint32_t& rgb);

// PNG pictures of the graphics framebuffer, for looking at pages and for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace pc {

// Writes `pixels` (width * height palette indices 0 to 15, row by row) as a 4-bit indexed PNG
// with `palette`. False when the sizes do not fit or the file cannot be written; a failed
// write leaves no partial file behind.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& pixels, const std::array<Rgb, 16>& palette);

// Writes the current (or, after Close, the last) framebuffer with Graphics().Palette().
// False when graphics mode was never started.
bool WritePng(const std::string& path);

}  // namespace pc

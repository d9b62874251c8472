/*
 * Packs palette indices two to a byte and has libpng write them as an indexed PNG. The buffers
 * belong to the outer function and the libpng calls sit in a helper that holds only plain
 * pointers, so an error jump skips no destructor. The form that takes just a path feeds the shared
 * graphics state into the same route.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pc {
namespace {

// The libpng part. It reports errors by longjmp back into this function, so no object with a
// destructor may live here.
bool WriteRows(std::FILE* file, int width, int height, png_bytepp rows, const png_color* colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // setjmp returns 0 when it is set up and non-zero when a later libpng call fails and jumps back;
  // png and info do not change in between, so both can still be destroyed here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& pixels, const std::array<Rgb, 16>& palette) {
  constexpr int kMaxSide = 1 << 14;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  // Two pixels a byte, the left one in the high nibble.
  const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
  // Width 5 gives a stride of 3 bytes, the last low nibble staying 0. The zero fill is needed
  // because the pixels are ORed in.
  std::vector<png_byte> packed(stride * static_cast<std::size_t>(height), 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = packed.data() + y * stride;
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const unsigned value = pixels[y * static_cast<std::size_t>(width) + x] & 15U;
      rows[y][x / 2] = static_cast<png_byte>(rows[y][x / 2] | (x % 2 == 0 ? value << 4 : value));
    }
  }
  std::array<png_color, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WriteRows(file, width, height, rows.data(), colours.data());
  // The file is closed even after a failed write, and the result counts because buffered data may
  // reach the disk only now.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return false;
}

bool WritePng(const std::string& path) {
  const GraphicsState& s = Graphics();
  if (s.framebuffer.empty()) return false;
  return WritePng(path, s.width, s.height, s.framebuffer, s.Palette());
}

}  // namespace pc

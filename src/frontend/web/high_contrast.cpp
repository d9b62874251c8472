/*
 * Lifts the colours of an already rendered picture until they stand out enough. The text pass
 * reads each cell's attribute and repaints the dots that match its foreground; the graphics pass
 * converts the 16 palette entries once and repaints from the framebuffer's indices. Both get their
 * colours from WithContrast, which searches for the smallest sufficient mix by measuring
 * ContrastRatio on trial colours.
 */
#include "frontend/web/high_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace frontend {
namespace {

// Undoes the sRGB curve, since luminance adds up only in linear light. Channels 0 to 10 fall on
// the straight part, 11 and up on the power part.
double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(pc::Rgb colour) {
  return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

// The differences are ints, so a channel can also go down; an amount from 0 to 1 keeps the result
// within a byte. From 170 to 255 by 0.5 gives 212.5, rounded to 213.
pc::Rgb Mix(pc::Rgb colour, pc::Rgb toward, double amount) {
  const auto channel = [amount](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * amount));
  };
  return {channel(colour.r, toward.r), channel(colour.g, toward.g), channel(colour.b, toward.b)};
}

bool Same(const std::uint8_t* pixel, pc::Rgb colour) {
  return pixel[0] == colour.r && pixel[1] == colour.g && pixel[2] == colour.b;
}

void Put(std::uint8_t* pixel, pc::Rgb colour) {
  pixel[0] = colour.r;
  pixel[1] = colour.g;
  pixel[2] = colour.b;
}

}  // namespace

double ContrastRatio(pc::Rgb first, pc::Rgb second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

pc::Rgb WithContrast(pc::Rgb colour, pc::Rgb background) {
  if (ContrastRatio(colour, background) >= kLeastContrast) return colour;
  if (colour == background) return colour;
  constexpr pc::Rgb kWhite{0xFF, 0xFF, 0xFF};
  constexpr pc::Rgb kBlack{0x00, 0x00, 0x00};
  // The two ratios multiply to 21, so the larger is at least 4.58 and the chosen extreme reaches
  // 4.5 on any background.
  const pc::Rgb toward =
      ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
  // The least mix that reaches the ratio, to 1/64; the extreme itself when none short of it does.
  double low = 0.0;
  double high = 1.0;
  // `high` is a mix that passes, `low` one that fails. For 0000AA on black, 1/2 passes, 1/4 and
  // 3/8 fail, 7/16 passes, 13/32 fails and 27/64 passes, which gives 6C6CCE.
  for (int step = 0; step < 6; ++step) {
    const double middle = (low + high) / 2;
    if (ContrastRatio(Mix(colour, toward, middle), background) >= kLeastContrast) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return Mix(colour, toward, high);
}

void RaiseTextContrast(const std::array<std::uint8_t, pc::kVideoBytes>& video, Picture& picture) {
  if (picture.width != kTextPixelWidth || picture.height != kTextPixelHeight) return;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      const std::uint8_t attribute = video[std::size_t(row * pc::kScreenColumns + column) * 2 + 1];
      const pc::Rgb foreground = pc::kDosPalette[attribute & 0x0F];
      const pc::Rgb background = pc::kDosPalette[(attribute >> 4) & 0x07];
      const pc::Rgb raised = WithContrast(foreground, background);
      // Also skips cells whose two colours are equal, where matching by colour would repaint the
      // background too.
      if (raised == foreground) continue;
      for (int y = 0; y < kGlyphHeight; ++y) {
        std::uint8_t* pixel =
            picture.rgba.data() + (std::size_t(row * kGlyphHeight + y) * kTextPixelWidth +
                                   std::size_t(column * kGlyphWidth)) *
                                      4;
        for (int x = 0; x < kGlyphWidth; ++x, pixel += 4) {
          // Dots hidden by blinking were drawn in the background colour, so they don't match and
          // stay hidden.
          if (Same(pixel, foreground)) Put(pixel, raised);
        }
      }
    }
  }
}

void RaiseGraphicsContrast(const pc::GraphicsState& state, Picture& picture) {
  const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
  if (count == 0 || state.framebuffer.size() < count) return;
  const std::array<pc::Rgb, 16> palette = state.Palette();
  std::array<pc::Rgb, 16> raised{};
  for (std::size_t i = 0; i < palette.size(); ++i) raised[i] = WithContrast(palette[i], palette[0]);
  for (std::size_t i = 0; i < count; ++i) {
    Put(picture.rgba.data() + i * 4, raised[state.framebuffer[i] & 0x0F]);
  }
}

}  // namespace frontend

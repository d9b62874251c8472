// The page's high-contrast switch: the screen's colours kept in hue but lightened or darkened,
// each against the background it stands on, until text reaches WCAG's 4.5:1. The VGA palette
// stays the default; these only redraw a picture the VGA renderer made.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/web/vga_text.h"
#include "platform/graphics.h"
#include "platform/video.h"

namespace frontend {

inline constexpr double kLeastContrast = 4.5;

// WCAG 2's contrast ratio of two sRGB colours, from 1 to 21.
double ContrastRatio(pc::Rgb first, pc::Rgb second);

// `colour` mixed toward white or black (whichever stands further from `background`) by the
// least amount that reaches kLeastContrast against it; unchanged when it already does, and when
// it is the background itself (text drawn to be unseen stays unseen).
pc::Rgb WithContrast(pc::Rgb colour, pc::Rgb background);

// Redraws the foreground dots of every cell of a RenderText picture of `video` (glyphs and the
// cursor) in WithContrast of the cell's colours.
void RaiseTextContrast(const std::array<std::uint8_t, pc::kVideoBytes>& video, Picture& picture);

// Redraws a RenderFramebuffer picture of `state` with every colour WithContrast against the
// mode's background (palette entry 0).
void RaiseGraphicsContrast(const pc::GraphicsState& state, Picture& picture);

}  // namespace frontend

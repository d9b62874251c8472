// The layer between the motion graphs and the graphics library: it starts graphics mode and fits
// colours, pens, fonts and vertical positions to the adapter that ScreenNumber names. The graphs
// are laid out once, in CGA coordinates; every colour, pen, font and vertical position they use
// passes through here.
//
// Rules by ScreenNumber (any other value is treated like CGA):
//   1 Hercules  drawing colour always 15, background always 0; y unchanged; fonts as asked
//   2 CGA       colours as asked; y unchanged; fonts as asked
//   3 EGA       colours as asked; y x 2; fonts as asked
//   4 VGA       colours as asked; y x 5 div 2; small and triplex fonts one size larger
//   5           colours as asked; y x 3; triplex two sizes larger, small font as asked
// Arithmetic on coordinates is 16-bit: products wrap, quotients are truncated towards zero.
// Outside graphics mode the operations change nothing (the library ignores them).
#pragma once

#include <cstdint>

namespace tutor {

// Detects the adapter and enters its highest-resolution mode, with the linked drivers and fonts;
// where ScreenNumber names a layout of fewer rows (Hercules or CGA on an EGA or VGA, EGA on a
// VGA), the adapter's mode of that layout's size (640 x 200, 640 x 350) instead; for the layout
// of ScreenNumber 5, which needs 600 rows, a VGA's tall mode of 640 x 600.
// The outcome is not examined: when no adapter is offered the library stays in text mode and
// pc::gfx::IsGraphicsMode() tells the caller.
void StartGraphics();

// StartGraphics, then the background colour (0 on Hercules).
void OpenGraphicsPage(std::int16_t background);

// The drawing colour of lines and text (15 on Hercules).
void SetDrawColour(std::int16_t colour);
// The drawing colour, then solid lines 3 pixels wide.
void SetThickPen(std::int16_t colour);
// The drawing colour, then solid lines 1 pixel wide.
void SetThinPen(std::int16_t colour);

// Replaces y by its value on the configured adapter; x is passed alongside and never changes.
void ScaleY(std::int16_t& x, std::int16_t& y);

// The small stroked font, horizontal, at `size` (+1 on VGA).
void SetLabelFont(std::int16_t size);
// The small stroked font, reading upwards, at `size` (+1 on VGA).
void SetVerticalLabelFont(std::int16_t size);
// The triplex stroked font, horizontal, at `size` (+1 on VGA, +2 for ScreenNumber 5).
void SetTitleFont(std::int16_t size);

}  // namespace tutor

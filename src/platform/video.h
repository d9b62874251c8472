// Text-mode video memory of the emulated PC: colour text mode 3, 80 x 25 cells of two bytes,
// the code page 437 character first and its attribute byte second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr std::size_t kVideoBytes = std::size_t{kScreenColumns} * kScreenRows * 2;

// Segment addresses of text video memory, as the video mode selects them.
inline constexpr std::uint16_t kColourTextSegment = 0xB800;
inline constexpr std::uint16_t kMonoTextSegment = 0xB000;

// The video BIOS mode query: the current video mode (3, colour text, while no graphics mode is on).
std::uint8_t VideoModeQuery();

// The segment of text video memory for `mode`: B800h for modes 0 to 3, B000h for mode 7,
// 0 for any other mode (no text memory is defined there).
std::uint16_t TextSegmentForMode(std::uint8_t mode);

// Direct access to the bytes of text video memory.
// Copies are clipped to video memory: bytes that would lie outside are not written (reads
// outside give 0), whatever offset and count the caller passes. A segment other than the one
// of the current mode addresses no memory: nothing is copied.
void CopyToVideo(std::uint16_t segment, std::size_t offset, const std::uint8_t* source,
                 std::size_t count);
void CopyFromVideo(std::uint16_t segment, std::size_t offset, std::uint8_t* target,
                   std::size_t count);

// Cell access by 1-based screen column and row; out-of-screen cells read as 0 and ignore writes.
std::uint8_t CellChar(int column, int row);
std::uint8_t CellAttribute(int column, int row);
void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attribute);

// The whole of video memory, for front ends and tests.
const std::array<std::uint8_t, kVideoBytes>& VideoBytes();

// Counts every change of video memory; front ends use it to skip presenting an unchanged screen.
std::uint64_t VideoGeneration();

// Fills video memory with blanks on black (the state at power-on).
void ResetVideo();

}  // namespace pc

/*
 * Holds the text screen as one static byte array and gives access to it by segment and offset or
 * by 1-based column and row. Block copies first check that the segment is the current mode's, then
 * clip to the array, while cell access tests the coordinates instead. Each write that passes its
 * checks raises the generation counter, even if the bytes stay the same.
 */
#include "platform/video.h"

#include <algorithm>

namespace pc {
namespace {

struct VideoState {
  std::array<std::uint8_t, kVideoBytes> bytes{};
  std::uint64_t generation = 0;
};

// Built at the first call, with all bytes zero; blanks appear only once ResetVideo has run.
VideoState& State() {
  static VideoState state;
  return state;
}

constexpr std::uint8_t kTextMode = 3;

bool IsCurrentTextSegment(std::uint16_t segment) {
  // The test for 0 is needed because TextSegmentForMode gives 0 for modes without text memory,
  // which would otherwise match segment 0.
  return segment != 0 && segment == TextSegmentForMode(VideoModeQuery());
}

}  // namespace

std::uint8_t VideoModeQuery() {
  return kTextMode;
}

std::uint16_t TextSegmentForMode(std::uint8_t mode) {
  if (mode <= 3) return kColourTextSegment;
  if (mode == 7) return kMonoTextSegment;
  return 0;
}

void CopyToVideo(std::uint16_t segment, std::size_t offset, const std::uint8_t* source,
                 std::size_t count) {
  if (!IsCurrentTextSegment(segment) || source == nullptr || offset >= kVideoBytes) return;
  // Offset is known to be below kVideoBytes here, so the unsigned subtraction cannot wrap. A copy
  // of 10 bytes at offset 3998 is cut to 2.
  const std::size_t n = std::min(count, kVideoBytes - offset);
  std::copy_n(source, n, State().bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  ++State().generation;
}

void CopyFromVideo(std::uint16_t segment, std::size_t offset, std::uint8_t* target,
                   std::size_t count) {
  if (target == nullptr) return;
  std::size_t copied = 0;
  if (IsCurrentTextSegment(segment) && offset < kVideoBytes) {
    copied = std::min(count, kVideoBytes - offset);
    std::copy_n(State().bytes.begin() + static_cast<std::ptrdiff_t>(offset), copied, target);
  }
  // The caller's buffer is filled to its full count: whatever was not copied becomes 0.
  std::fill(target + copied, target + count, std::uint8_t{0});
}

namespace {
bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}
// Valid only for cells that pass OnScreen. Column 80 of row 25 gives (24 * 80 + 79) * 2 = 3998,
// with its attribute in the last byte, 3999.
std::size_t CellOffset(int column, int row) {
  return (static_cast<std::size_t>(row - 1) * kScreenColumns +
          static_cast<std::size_t>(column - 1)) *
         2;
}
}  // namespace

std::uint8_t CellChar(int column, int row) {
  return OnScreen(column, row) ? State().bytes[CellOffset(column, row)] : 0;
}

std::uint8_t CellAttribute(int column, int row) {
  return OnScreen(column, row) ? State().bytes[CellOffset(column, row) + 1] : 0;
}

void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  const std::size_t at = CellOffset(column, row);
  State().bytes[at] = ch;
  State().bytes[at + 1] = attribute;
  ++State().generation;
}

const std::array<std::uint8_t, kVideoBytes>& VideoBytes() {
  return State().bytes;
}

std::uint64_t VideoGeneration() {
  return State().generation;
}

void ResetVideo() {
  auto& bytes = State().bytes;
  for (std::size_t i = 0; i < kVideoBytes; i += 2) {
    bytes[i] = ' ';
    bytes[i + 1] = 0x07;
  }
  ++State().generation;
}

}  // namespace pc

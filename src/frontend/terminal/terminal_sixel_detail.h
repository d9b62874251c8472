// What the sixel encoder's two files share: a band's sixels and its segments, and the layout of
// a band's pieces into passes at the least cost in bytes (see terminal_sixel.cpp's top).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace frontend::sixel {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

inline std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Columns [start, end) of one band painted in one colour.
struct Segment {
  int start;
  int end;
  int colour;
};

// One band's sixels: a row of `width` sixels per colour (bit k for the band's row k), and the
// columns each colour covers, to within the block of columns tested at a time.
struct Band {
  explicit Band(int columns) : width(columns), sixels(16 * static_cast<std::size_t>(columns), 0) {}
  int width;
  std::vector<unsigned char> sixels;
  std::array<int, 16> first{};
  std::array<int, 16> last{};

  unsigned char* Row(int colour) {
    return sixels.data() + static_cast<std::size_t>(colour) * static_cast<std::size_t>(width);
  }
  void Cover(unsigned colours, int from, int to) {
    while (colours != 0) {
      const auto c = static_cast<std::size_t>(std::countr_zero(colours));
      colours &= colours - 1;
      first[c] = std::min(first[c], from);
      last[c] = std::max(last[c], to);
    }
  }
};

// Bytes of a run of `count` sixels (Writer::Run).
int RunCost(int count);

inline constexpr int kSelectCost = 2;  // '#' and a register below 10, as most are
inline constexpr std::size_t kMostPieces = 48;

// The band's pieces (see the top of terminal_sixel.cpp), sorted by their first column; false,
// with `pieces` incomplete, when there are more than kMostPieces. `atoms` is scratch.
bool CollectPieces(Band& band, std::vector<Segment>& pieces, std::vector<Segment>& atoms);

// The chains of least cost that cover `pieces` (at most kMostPieces, see the top of
// terminal_sixel.cpp):
// next[i] is the piece after piece i in its pass, or -1.
class Chains {
 public:
  void Plan(const std::vector<Segment>& pieces);

  std::array<int, kMostPieces> next{};
  std::array<bool, kMostPieces> follows{};  // whether a piece follows another

 private:
  static constexpr std::size_t kSide = kMostPieces + 1;

  // The assignment of rows to columns of least total cost_ (row_of_[column]), by the Hungarian
  // method with potentials, O(n^3).
  void Assign(std::size_t n);

  std::array<std::array<int, kSide>, kSide> cost_{};
  std::array<int, kSide> row_potential_{};
  std::array<int, kSide> column_potential_{};
  std::array<std::size_t, kSide> row_of_{};
  std::array<std::size_t, kSide> way_{};
  std::array<int, kSide> least_{};
  std::array<bool, kSide> done_{};
};

}  // namespace frontend::sixel

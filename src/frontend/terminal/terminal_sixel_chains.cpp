// The layout of a sixel band's pieces: the pieces cut from each colour's columns, and the chains
// of least cost that cover them, each chain a pass (see terminal_sixel.cpp's top).
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "frontend/terminal/terminal_sixel_detail.h"

namespace frontend::sixel {

int RunCost(int count) {
  if (count <= 3) return count;
  int digits = 1;
  for (int v = count; v >= 10; v /= 10) ++digits;
  return 2 + digits;
}

namespace {

// The first empty sixel of `sixels` in [from, to), or `to`.
int NextEmpty(const unsigned char* sixels, int from, int to) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (from + 8 <= to) {
    const std::uint64_t word = Load8(sixels + from);
    // The lowest byte marked is the first empty one (bytes above it may be marked wrongly).
    const std::uint64_t empty = (word - kEveryByte) & ~word & kHighBits;
    if (empty != 0) return from + std::countr_zero(empty) / 8;
    from += 8;
  }
  while (from < to && sixels[from] != 0) ++from;
  return from;
}

}  // namespace

bool CollectPieces(Band& band, std::vector<Segment>& pieces, std::vector<Segment>& atoms) {
  // The runs of non-empty sixels of each colour, colour by colour: those of colour c are
  // atoms[begin[c], begin[c + 1]).
  atoms.clear();
  std::array<std::size_t, 17> begin{};
  for (int c = 0; c < 16; ++c) {
    const auto i = static_cast<std::size_t>(c);
    begin[i] = atoms.size();
    if (band.last[i] < 0) continue;
    const unsigned char* row = band.Row(c);
    const int to = band.last[i];
    for (int x = band.first[i]; x < to;) {
      while (x + 8 <= to && Load8(row + x) == 0) x += 8;
      while (x < to && row[x] == 0) ++x;
      if (x >= to) break;
      const int start = x;
      x = NextEmpty(row, x, to);
      atoms.push_back({start, x, c});
    }
  }
  begin[16] = atoms.size();
  // Each colour's atoms joined into pieces, a piece ending where an atom of another colour fits
  // in the gap to the colour's next atom. The gaps of a colour come in order, so each other
  // colour is looked at from its first atom that starts after the previous gap began: the atoms
  // of one colour are apart, so if that one ends past the gap, every later one does.
  unsigned present = 0;
  for (std::size_t c = 0; c < 16; ++c) {
    if (begin[c] != begin[c + 1]) present |= 1U << c;
  }
  pieces.clear();
  for (unsigned colours = present; colours != 0; colours &= colours - 1) {
    const auto c = static_cast<std::size_t>(std::countr_zero(colours));
    std::array<std::size_t, 16> cursor = {};
    std::copy_n(begin.begin(), 16, cursor.begin());
    if (pieces.size() == kMostPieces) return false;
    pieces.push_back(atoms[begin[c]]);
    for (std::size_t a = begin[c] + 1; a < begin[c + 1]; ++a) {
      const int from = pieces.back().end;
      const int to = atoms[a].start;
      bool fits = false;
      for (unsigned others = present & ~(1U << c); others != 0 && !fits; others &= others - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(others));
        std::size_t& k = cursor[d];
        while (k < begin[d + 1] && atoms[k].start < from) ++k;
        fits = k < begin[d + 1] && atoms[k].end <= to;
      }
      if (!fits) {
        pieces.back().end = atoms[a].end;
        continue;
      }
      if (pieces.size() == kMostPieces) return false;
      pieces.push_back(atoms[a]);
    }
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const Segment& a, const Segment& b) { return a.start < b.start; });
  return true;
}

void Chains::Plan(const std::vector<Segment>& pieces) {
  const std::size_t n = pieces.size();
  std::fill_n(follows.begin(), n, false);
  if (n <= 1) {
    next[0] = -1;
    return;
  }
  // cost_[i][j], 1-based: minus what piece j saves when it follows piece i rather than start a
  // pass; 0 where it cannot follow or would save nothing.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const Segment& u = pieces[i];
      const Segment& v = pieces[j];
      int& cost = cost_[i + 1][j + 1];
      cost = 0;
      if (i == j || u.end > v.start) continue;
      const int saved = (1 + RunCost(v.start) + kSelectCost) -
                        (RunCost(v.start - u.end) + (u.colour != v.colour ? kSelectCost : 0));
      if (saved > 0) cost = -saved;
    }
  }
  Assign(n);
  for (std::size_t i = 0; i < n; ++i) next[i] = -1;
  for (std::size_t j = 1; j <= n; ++j) {
    const std::size_t i = row_of_[j];
    if (cost_[i][j] < 0) {
      next[i - 1] = static_cast<int>(j - 1);
      follows[j - 1] = true;
    }
  }
}
void Chains::Assign(std::size_t n) {
  std::fill_n(row_potential_.begin(), n + 1, 0);
  std::fill_n(column_potential_.begin(), n + 1, 0);
  std::fill_n(row_of_.begin(), n + 1, 0);
  for (std::size_t row = 1; row <= n; ++row) {
    row_of_[0] = row;
    std::size_t column = 0;
    std::fill_n(least_.begin(), n + 1, INT_MAX);
    std::fill_n(done_.begin(), n + 1, false);
    do {
      done_[column] = true;
      const std::size_t i = row_of_[column];
      int delta = INT_MAX;
      std::size_t chosen = 0;
      for (std::size_t j = 1; j <= n; ++j) {
        if (done_[j]) continue;
        const int reduced = cost_[i][j] - row_potential_[i] - column_potential_[j];
        if (reduced < least_[j]) {
          least_[j] = reduced;
          way_[j] = column;
        }
        if (least_[j] < delta) {
          delta = least_[j];
          chosen = j;
        }
      }
      for (std::size_t j = 0; j <= n; ++j) {
        if (done_[j]) {
          row_potential_[row_of_[j]] += delta;
          column_potential_[j] -= delta;
        } else {
          least_[j] -= delta;
        }
      }
      column = chosen;
    } while (row_of_[column] != 0);
    do {
      const std::size_t before = way_[column];
      row_of_[column] = row_of_[before];
      column = before;
    } while (column != 0);
  }
}
}  // namespace frontend::sixel

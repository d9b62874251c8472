#include "platform/cp437.h"

#include <algorithm>
#include <utility>

namespace pc {

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  // Sorted (unicode, code) pairs for codes 80h to FFh and the delta at 7Fh, built once.
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 129> pairs{};
    for (int code = 0x7F; code <= 0xFF; ++code) {
      pairs[static_cast<std::size_t>(code - 0x7F)] = {
          kCp437ToUnicode[static_cast<std::size_t>(code)], static_cast<std::uint8_t>(code)};
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  const auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(ch, std::uint8_t{0}));
  if (it != table.end() && it->first == ch) return it->second;
  return std::nullopt;
}

}  // namespace pc

// Text broken into lines at its spaces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// What becomes of a word longer than a line.
enum class LongWords {
  kKeep,  // it stands alone on a line of its own, longer than the width
  kCut,   // it is cut into pieces of the width, each on a line of its own
};

// `text` cut at its spaces into lines of at most `width` characters, the words of a line one
// space apart (runs of spaces count as one; none starts or ends a line). A width of 0 holds no
// character: every word then stands alone on its line, whatever `longWords` says.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width,
                                   LongWords longWords = LongWords::kKeep);

}  // namespace text

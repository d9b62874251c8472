/*
 * Looks up an equation's fixed text by its digit.
 */
#include "tutor/core/equation_text.h"

#include <array>

namespace tutor {
namespace {

// The last text is split because "A" is a hex digit and would extend the \xAB escape.
constexpr std::array<std::string_view, 5> kTexts = {
    "av V = \xAB(V + U)",
    "av V = S / T",
    "V = U + (A x T)",
    "V\xFD = U\xFD + 2AS",
    "S = UT + \xAB"
    "AT\xFD",
};

}  // namespace

std::string_view EquationText(char digit) {
  if (digit < '1' || digit > '5') return {};
  return kTexts[static_cast<std::size_t>(digit - '1')];
}

}  // namespace tutor

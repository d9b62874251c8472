// The code page 437 text of each of the five equations, as the picking menu, the working pad, the
// answers screen, the equations page and the derivations write it: 0ABh is the one-half sign,
// 0FDh the superscript two.
#pragma once

#include <string_view>

namespace tutor {

// The text of the equation whose digit is `digit` ('1' to '5'); empty for any other character.
//   '1' "av V = ½(V + U)"   '2' "av V = S / T"   '3' "V = U + (A x T)"
//   '4' "V² = U² + 2AS"     '5' "S = UT + ½AT²"
std::string_view EquationText(char digit);

}  // namespace tutor

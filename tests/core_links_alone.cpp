// The core on its own: this program links every object of torva_core and nothing of the platform
// or the window stack, so that a call from the core into a screen, a window or a file fails to
// link. Run, it works a braking car from typed values to the verdict on a typed answer, and
// says what differs (exit code 1) from the values worked by hand.
#include <cstdio>
#include <string>

#include "tutor/core/data_sufficiency.h"
#include "tutor/core/judge.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"

int main() {
  using tutor::Quantity;
  // U = 20 m/s, V = 0, T = 4 s: A = -5 m/s^2 (equation 3) and S = 40 m.
  tutor::ProblemState p;
  p.status = "UYYNYN";
  p.value(Quantity::InitialVelocity) = tutor::ParseNumber("20").value;
  p.value(Quantity::FinalVelocity) = tutor::ParseNumber("0").value;
  p.value(Quantity::Time) = tutor::ParseNumber("4").value;
  tutor::CheckData(p, {});
  const std::string acceleration = tutor::FormatExponential(p.value(Quantity::Acceleration));
  const std::string displacement = tutor::FormatNumber(p.value(Quantity::Displacement), {false, 1});
  const tutor::TypedAnswer typed{-5.0, 0.5, 1};
  tutor::Expected expected;
  expected.value = {-5.0, 0};
  const tutor::Verdict verdict = tutor::Judge(typed, expected);
  bool right = p.stepAccepted && acceleration == "-5.0000000000E+00" && displacement == "40.0" &&
               verdict.kind == tutor::VerdictKind::kRight;
  if (!right) {
    std::printf("accepted %d, A %s, S %s, verdict %s\n", p.stepAccepted ? 1 : 0,
                acceleration.c_str(), displacement.c_str(), verdict.sentence.c_str());
  }
  return right ? 0 : 1;
}

// Test helpers shared by the Real6 and number tests: building a Real6 from its parts, printing
// it, comparing two bit for bit, and GNU MPFR values at 40 bits as an independent reference.
//
// MPFR rounds every result once to 40 bits, ties to even, within its own far wider exponent
// range; ToReal6 then applies the Real6 range to that rounded value (above the largest value:
// invalid; below 2^-128: zero). That is exactly the Real6 rule. Narrowing MPFR's emin instead
// would let its underflow handling round tiny results up to the smallest value.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <array>
#include <cstdint>
#include <string>

#include "tutor/core/real6.h"

namespace real6_testing {

inline constexpr int kScaleBias = 129 + 39;
inline constexpr std::uint64_t kHidden = std::uint64_t{1} << 39;

// ±significand × 2^scale, for a significand in [2^39, 2^40) and a scale of the Real6 range
// (-167 to 87).
inline tutor::Real6 Make(bool negative, std::uint64_t significand, int scale) {
  const std::uint64_t fraction = significand - kHidden;
  std::array<std::uint8_t, 6> b{};
  b[0] = static_cast<std::uint8_t>(scale + kScaleBias);
  for (int i = 1; i <= 4; ++i) b[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  b[5] = static_cast<std::uint8_t>((fraction >> 32) | (negative ? 0x80u : 0u));
  return tutor::Real6::FromBytes(b);
}

inline std::string Describe(tutor::Real6 x) {
  if (!x.IsValid()) return "invalid";
  std::string s = x.IsNegative() ? "-" : "+";
  s += std::to_string(x.Significand()) + "*2^" + std::to_string(x.ScaleExponent());
  return s;
}

// Same validity, same bytes, same decoded value.
inline ::testing::AssertionResult Same(tutor::Real6 expected, tutor::Real6 actual) {
  if (expected.IsValid() == actual.IsValid() && expected.Bytes() == actual.Bytes() &&
      expected.Significand() == actual.Significand() && expected.IsZero() == actual.IsZero() &&
      expected.ScaleExponent() == actual.ScaleExponent()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << Describe(expected) << ", got " << Describe(actual);
}

class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision = 40) { mpfr_init2(v_, precision); }
  explicit Mpfr(tutor::Real6 x) : Mpfr() {
    mpfr_set_ui(v_, x.Significand(), MPFR_RNDN);
    mpfr_mul_2si(v_, v_, x.ScaleExponent(), MPFR_RNDN);
    if (x.IsNegative()) mpfr_neg(v_, v_, MPFR_RNDN);
  }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  ~Mpfr() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }

  // The Real6 that this value, rounded to 40 bits, stands for under the Real6 range rules.
  tutor::Real6 ToReal6() {
    Mpfr rounded;
    mpfr_set(rounded.get(), v_, MPFR_RNDN);
    mpfr_ptr r = rounded.get();
    if (mpfr_nan_p(r) || mpfr_inf_p(r)) return tutor::Real6::Invalid();
    if (mpfr_zero_p(r)) return tutor::Real6{};
    const long e = mpfr_get_exp(r);  // r = m × 2^e with 0.5 <= |m| < 1
    const long biased = e + 128;
    if (biased > 255) return tutor::Real6::Invalid();
    if (biased < 1) return tutor::Real6{};
    Mpfr t;
    mpfr_mul_2si(t.get(), r, 40 - e, MPFR_RNDN);
    mpfr_abs(t.get(), t.get(), MPFR_RNDN);
    const std::uint64_t significand = mpfr_get_ui(t.get(), MPFR_RNDN);
    return Make(mpfr_sgn(r) < 0, significand, static_cast<int>(e - 40));
  }

 private:
  mpfr_t v_;
};

}  // namespace real6_testing

// Real6: the tutor's 6-byte binary floating-point number, emulated bit for bit with integer
// arithmetic.
//
// Format: an 8-bit exponent with bias 129 (exponent 0 is the value zero), a 39-bit stored
// fraction below an implicit leading 1 (a 40-bit significand) and a sign bit:
//   value = (-1)^sign * 2^(exponent - 129) * 1.fraction
// The smallest positive value is 2^-128 (about 2.94e-39), the largest (2 - 2^-39) * 2^126 (about
// 1.70e38). The format has no infinities and no not-a-number values.
//
// Arithmetic: +, -, *, / and Sqrt give the exact result rounded once to the nearest 40-bit
// significand, ties to even. Conversion from an integer is exact up to 40 bits and rounded the
// same way beyond. A rounded result below 2^-128 in magnitude becomes zero (no subnormals). Zero
// is never negative: every operation that yields zero yields +0, and FromBytes reads every
// pattern with exponent byte 0 as +0.
//
// Out of range: a rounded result above the largest value, a division by zero and the square root
// of a negative number give an invalid value. It is carried as a flag beside the six bytes, never
// stops the program, and propagates: every operation with an invalid operand gives an invalid
// result. Comparisons are exact; every comparison that involves an invalid value is false except
// !=, which is true (an invalid value is unordered, and unequal even to itself).
#pragma once

#include <array>
#include <compare>
#include <cstdint>

namespace tutor {

class Real6;

// A Real6 significand with an exponent that does not overflow: value = (-1)^negative *
// significand * 2^exponent, where significand is 0 (the value zero, never negative) or lies in
// [2^39, 2^40). Every Real6 operation is computed in this form and then brought into the Real6
// range by ToReal6, so code that must not overflow in between (decimal scaling of long digit
// strings) can use these operations and round exactly as Real6 does. An exponent beyond +-2^40
// saturates: far above, the value becomes invalid; far below, zero.
struct UnboundedReal6 {
  bool valid = true;
  bool negative = false;
  std::uint64_t significand = 0;
  std::int64_t exponent = 0;

  // The value (-1)^negative * (significand * 2^exponent + a positive amount below 2^exponent if
  // sticky), rounded to 40 bits, ties to even. `significand` may be any 64-bit value; when it has
  // fewer than 42 significant bits, `sticky` must be false.
  static UnboundedReal6 Round(bool negative, std::uint64_t significand, std::int64_t exponent,
                              bool sticky);

  static UnboundedReal6 Add(const UnboundedReal6& a, const UnboundedReal6& b);
  static UnboundedReal6 Multiply(const UnboundedReal6& a, const UnboundedReal6& b);
  // Invalid when b is zero.
  static UnboundedReal6 Divide(const UnboundedReal6& a, const UnboundedReal6& b);
  // Invalid when a is negative.
  static UnboundedReal6 Sqrt(const UnboundedReal6& a);

  bool IsZero() const { return valid && significand == 0; }

  // The Real6 of this value: invalid above the Real6 range, zero below 2^-128.
  Real6 ToReal6() const;
};

class Real6 {
 public:
  // Zero.
  constexpr Real6() = default;

  static Real6 FromInt(long long value);
  // Reads the classic 6-byte layout (see Bytes). Every pattern is a valid number.
  static Real6 FromBytes(std::array<std::uint8_t, 6> bytes);
  static Real6 Invalid();
  static Real6 Max();
  static Real6 MinPositive();

  // Byte 0 is the biased exponent; bytes 1 to 4 hold fraction bits 0 to 31, least significant
  // first; byte 5 holds the sign in bit 7 and fraction bits 32 to 38 in bits 0 to 6. Zero is six
  // zero bytes; an invalid value, which has no encoding, also gives six zero bytes.
  std::array<std::uint8_t, 6> Bytes() const;

  bool IsValid() const { return valid_; }
  bool IsZero() const { return valid_ && exponent_ == 0; }
  bool IsNegative() const { return valid_ && negative_; }

  // The 40-bit significand (0 for zero and for an invalid value) and the power of two that scales
  // it: the magnitude is Significand() * 2^ScaleExponent().
  std::uint64_t Significand() const { return significand_; }
  int ScaleExponent() const { return exponent_ == 0 ? 0 : exponent_ - kScaleBias; }

  UnboundedReal6 Unbounded() const;

  // The exact value as a double (NaN for an invalid value). For tests and drawing only; the
  // tutor never computes in double.
  double ToDouble() const;

  Real6 operator-() const;
  friend Real6 operator+(Real6 a, Real6 b);
  friend Real6 operator-(Real6 a, Real6 b);
  friend Real6 operator*(Real6 a, Real6 b);
  friend Real6 operator/(Real6 a, Real6 b);
  Real6& operator+=(Real6 b) { return *this = *this + b; }
  Real6& operator-=(Real6 b) { return *this = *this - b; }
  Real6& operator*=(Real6 b) { return *this = *this * b; }
  Real6& operator/=(Real6 b) { return *this = *this / b; }

  friend bool operator==(Real6 a, Real6 b);
  friend std::partial_ordering operator<=>(Real6 a, Real6 b);

 private:
  friend struct UnboundedReal6;

  // Biased exponent minus this is the power of two of the 40-bit significand's last bit.
  static constexpr int kScaleBias = 129 + 39;

  std::uint64_t significand_ = 0;  // 0, or in [2^39, 2^40)
  std::uint8_t exponent_ = 0;      // biased; 0 exactly when the value is zero or invalid
  bool negative_ = false;          // never set on zero
  bool valid_ = true;
};

// The correctly rounded square root; invalid for a negative argument.
Real6 Sqrt(Real6 a);

}  // namespace tutor

// The data check's agreement against an independent oracle, over thousands of textbook-like
// motions: each given rounded to 2 to 4 figures and, in half the cases, pushed 0 to 6 units of
// its last digit. The oracle reads the givens' decimals itself, takes the branches of each unknown
// in their order, and decides whether a later equation holds with the unknown the first one gave
// by a search over the givens' ranges in MPFR interval arithmetic with outward rounding: a part of
// the ranges whose enclosure excludes zero holds no solution; two points of one part (wholly
// within the formula's domain) where the equation's two sides differ in sign prove one. It shares
// nothing with the solver but the record it reads, and it must decide every case.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/solver.h"

namespace {

using tutor::Quantity;
using Q = Quantity;

constexpr mpfr_prec_t kBits = 128;
// Each given stands for its value and half unit, widened by this part of its size.
constexpr const char* kFloor = "1e-9";

// An interval with MPFR bounds, rounded outward. Empty when lo > hi.
class Iv {
 public:
  Iv() {
    mpfr_init2(lo_, kBits);
    mpfr_init2(hi_, kBits);
    mpfr_set_zero(lo_, 1);
    mpfr_set_zero(hi_, 1);
  }
  Iv(const Iv& o) : Iv() { *this = o; }
  Iv& operator=(const Iv& o) {
    mpfr_set(lo_, o.lo_, MPFR_RNDD);
    mpfr_set(hi_, o.hi_, MPFR_RNDU);
    return *this;
  }
  ~Iv() {
    mpfr_clear(lo_);
    mpfr_clear(hi_);
  }
  static Iv Of(const char* decimal) {
    Iv r;
    mpfr_set_str(r.lo_, decimal, 10, MPFR_RNDD);
    mpfr_set_str(r.hi_, decimal, 10, MPFR_RNDU);
    return r;
  }
  static Iv Whole() {
    Iv r;
    mpfr_set_inf(r.lo_, -1);
    mpfr_set_inf(r.hi_, 1);
    return r;
  }
  static Iv Empty() {
    Iv r;
    mpfr_set_inf(r.lo_, 1);
    mpfr_set_inf(r.hi_, -1);
    return r;
  }
  bool IsEmpty() const { return mpfr_greater_p(lo_, hi_) || mpfr_nan_p(lo_) || mpfr_nan_p(hi_); }
  bool HasZero() const { return !IsEmpty() && mpfr_sgn(lo_) <= 0 && mpfr_sgn(hi_) >= 0; }
  bool Positive() const { return !IsEmpty() && mpfr_sgn(lo_) > 0; }
  bool Negative() const { return !IsEmpty() && mpfr_sgn(hi_) < 0; }
  bool Finite() const { return mpfr_number_p(lo_) && mpfr_number_p(hi_); }
  // The numbers both hold.
  Iv Meet(const Iv& o) const {
    Iv r = *this;
    mpfr_max(r.lo_, lo_, o.lo_, MPFR_RNDD);
    mpfr_min(r.hi_, hi_, o.hi_, MPFR_RNDU);
    return r;
  }
  // The middle, as a point.
  Iv Middle() const {
    Iv r;
    mpfr_add(r.lo_, lo_, hi_, MPFR_RNDN);
    mpfr_div_2ui(r.lo_, r.lo_, 1, MPFR_RNDN);
    mpfr_set(r.hi_, r.lo_, MPFR_RNDN);
    return r;
  }
  Iv Lower() const { return Part(false); }
  Iv Upper() const { return Part(true); }
  Iv LowEnd() const { return End(lo_); }
  Iv HighEnd() const { return End(hi_); }
  // Width relative to the size (for choosing the part to split).
  double RelativeWidth() const {
    const double l = mpfr_get_d(lo_, MPFR_RNDN), h = mpfr_get_d(hi_, MPFR_RNDN);
    const double size = std::max({std::abs(l), std::abs(h), 1e-300});
    return (h - l) / size;
  }
  // [v - halfUnit - floor |v|, v + halfUnit + floor |v|].
  static Iv Around(const char* decimal, const char* halfUnit) {
    Iv v = Of(decimal), h = Of(halfUnit), f = Of(kFloor);
    Iv width = h + f * Abs(v);
    Iv r;
    mpfr_sub(r.lo_, v.lo_, width.hi_, MPFR_RNDD);
    mpfr_add(r.hi_, v.hi_, width.hi_, MPFR_RNDU);
    return r;
  }

  friend Iv operator+(const Iv& a, const Iv& b) {
    if (a.IsEmpty() || b.IsEmpty()) return Empty();
    Iv r;
    mpfr_add(r.lo_, a.lo_, b.lo_, MPFR_RNDD);
    mpfr_add(r.hi_, a.hi_, b.hi_, MPFR_RNDU);
    return r.Mended();
  }
  friend Iv operator-(const Iv& a) {
    if (a.IsEmpty()) return Empty();
    Iv r;
    mpfr_neg(r.lo_, a.hi_, MPFR_RNDD);
    mpfr_neg(r.hi_, a.lo_, MPFR_RNDU);
    return r;
  }
  friend Iv operator-(const Iv& a, const Iv& b) { return a + -b; }
  friend Iv operator*(const Iv& a, const Iv& b) {
    if (a.IsEmpty() || b.IsEmpty()) return Empty();
    Iv r;
    mpfr_t p;
    mpfr_init2(p, kBits);
    mpfr_set_inf(r.lo_, 1);
    mpfr_set_inf(r.hi_, -1);
    for (const mpfr_srcptr x : {a.lo_, a.hi_}) {
      for (const mpfr_srcptr y : {b.lo_, b.hi_}) {
        for (const mpfr_rnd_t rounding : {MPFR_RNDD, MPFR_RNDU}) {
          mpfr_mul(p, x, y, rounding);
          if (mpfr_nan_p(p)) mpfr_set_zero(p, 1);  // 0 x infinity: the limit 0
          if (rounding == MPFR_RNDD) mpfr_min(r.lo_, r.lo_, p, MPFR_RNDD);
          if (rounding == MPFR_RNDU) mpfr_max(r.hi_, r.hi_, p, MPFR_RNDU);
        }
      }
    }
    mpfr_clear(p);
    return r;
  }
  friend Iv operator/(const Iv& a, const Iv& b) {
    if (a.IsEmpty() || b.IsEmpty()) return Empty();
    if (b.HasZero()) return Whole();
    Iv inverse;
    mpfr_ui_div(inverse.lo_, 1, b.hi_, MPFR_RNDD);
    mpfr_ui_div(inverse.hi_, 1, b.lo_, MPFR_RNDU);
    return a * inverse;
  }
  friend Iv Square(const Iv& a) {
    if (a.IsEmpty()) return Empty();
    Iv m = Abs(a);
    Iv r;
    mpfr_sqr(r.lo_, m.lo_, MPFR_RNDD);
    mpfr_sqr(r.hi_, m.hi_, MPFR_RNDU);
    return r;
  }
  friend Iv Abs(const Iv& a) {
    if (a.IsEmpty()) return Empty();
    if (mpfr_sgn(a.lo_) >= 0) return a;
    if (mpfr_sgn(a.hi_) <= 0) return -a;
    Iv r;
    mpfr_set_zero(r.lo_, 1);
    mpfr_max(r.hi_, a.hi_, (-a).hi_, MPFR_RNDU);
    return r;
  }
  // The roots of the part not below zero; empty when none.
  friend Iv Sqrt(const Iv& a) {
    if (a.IsEmpty() || mpfr_sgn(a.hi_) < 0) return Empty();
    Iv r;
    if (mpfr_sgn(a.lo_) < 0) {
      mpfr_set_zero(r.lo_, 1);
    } else {
      mpfr_sqrt(r.lo_, a.lo_, MPFR_RNDD);
    }
    mpfr_sqrt(r.hi_, a.hi_, MPFR_RNDU);
    return r;
  }

 private:
  Iv Mended() {
    if (mpfr_nan_p(lo_)) mpfr_set_inf(lo_, -1);
    if (mpfr_nan_p(hi_)) mpfr_set_inf(hi_, 1);
    return *this;
  }
  Iv Part(bool upper) const {
    Iv r = *this;
    Iv m = Middle();
    if (upper) {
      mpfr_set(r.lo_, m.lo_, MPFR_RNDD);
    } else {
      mpfr_set(r.hi_, m.hi_, MPFR_RNDU);
    }
    return r;
  }
  static Iv End(mpfr_srcptr x) {
    Iv r;
    mpfr_set(r.lo_, x, MPFR_RNDD);
    mpfr_set(r.hi_, x, MPFR_RNDU);
    return r;
  }

  mpfr_t lo_, hi_;
};

Iv Intersection(const Iv& a, const Iv& b);

// A value with its partial derivatives by the givens, each a range, for the centred form of a
// residual: over a part, g lies within g(m) + the sum of dg/dx (part) x (x - m).
struct Dual {
  Iv v;
  std::array<Iv, tutor::kQuantityCount> d;  // [0, 0] where the value does not depend on x
  static Dual Of(const char* decimal) {
    Dual r;
    r.v = Iv::Of(decimal);
    return r;
  }
};
Dual operator+(const Dual& a, const Dual& b) {
  Dual r;
  r.v = a.v + b.v;
  for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] + b.d[i];
  return r;
}
Dual operator-(const Dual& a) {
  Dual r;
  r.v = -a.v;
  for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = -a.d[i];
  return r;
}
Dual operator-(const Dual& a, const Dual& b) {
  return a + -b;
}
Dual operator*(const Dual& a, const Dual& b) {
  Dual r;
  r.v = a.v * b.v;
  for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] * b.v + a.v * b.d[i];
  return r;
}
Dual operator/(const Dual& a, const Dual& b) {
  Dual r;
  r.v = a.v / b.v;
  for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = (a.d[i] - r.v * b.d[i]) / b.v;
  return r;
}
Dual Square(const Dual& a) {
  Dual r;
  r.v = Square(a.v);
  for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = Iv::Of("2") * a.v * a.d[i];
  return r;
}
Dual Sqrt(const Dual& a) {
  Dual r;
  r.v = Sqrt(a.v);
  for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] / (Iv::Of("2") * r.v);
  return r;
}
const Iv& Val(const Iv& x) {
  return x;
}
const Iv& Val(const Dual& x) {
  return x.v;
}

template <class N>
using RangesOf = std::array<N, tutor::kQuantityCount>;
using Ranges = RangesOf<Iv>;
template <class N>
const N& A(const RangesOf<N>& r) {
  return r[0];
}
template <class N>
const N& U(const RangesOf<N>& r) {
  return r[1];
}
template <class N>
const N& V(const RangesOf<N>& r) {
  return r[2];
}
template <class N>
const N& S(const RangesOf<N>& r) {
  return r[3];
}
template <class N>
const N& T(const RangesOf<N>& r) {
  return r[4];
}
template <class N>
const N& W(const RangesOf<N>& r) {
  return r[5];
}

// The unknown by one equation, as the branches compute it: its digit, and for a square root the
// sign (0 for the forms without one: A = 0 in equation 4 or 5).
struct Formula {
  Quantity unknown;
  char digit;
  int root;
};

// The unknown's range over `r` by `f`, and the range of the number under its square root (the
// formula's domain is where that is not below zero; none for the formulas without a root).
template <class N>
struct Value {
  N value;
  std::optional<N> underRoot;
};

template <class N>
Value<N> Evaluate(const Formula& f, const RangesOf<N>& r) {
  const N two = N::Of("2");
  const N sign = N::Of(f.root < 0 ? "-1" : "1");
  switch (f.unknown) {
    case Q::Acceleration:
      if (f.digit == '3') return {(V(r) - U(r)) / T(r), {}};
      if (f.digit == '4') return {(Square(V(r)) - Square(U(r))) / (two * S(r)), {}};
      return {two * (S(r) - U(r) * T(r)) / Square(T(r)), {}};
    case Q::InitialVelocity:
      if (f.digit == '3') return {V(r) - A(r) * T(r), {}};
      if (f.digit == '4') {
        if (f.root == 0) return {V(r), {}};
        const N d = Square(V(r)) - two * A(r) * S(r);
        return {sign * Sqrt(d), d};
      }
      if (f.digit == '5') return {(S(r) - A(r) * Square(T(r)) / two) / T(r), {}};
      return {two * W(r) - V(r), {}};
    case Q::FinalVelocity:
      if (f.digit == '3') return {U(r) + A(r) * T(r), {}};
      if (f.digit == '4') {
        if (f.root == 0) return {U(r), {}};
        const N d = Square(U(r)) + two * A(r) * S(r);
        return {sign * Sqrt(d), d};
      }
      return {two * W(r) - U(r), {}};
    case Q::Displacement:
      if (f.digit == '4') return {(Square(V(r)) - Square(U(r))) / (two * A(r)), {}};
      if (f.digit == '5') return {U(r) * T(r) + A(r) * Square(T(r)) / two, {}};
      return {W(r) * T(r), {}};
    case Q::Time:
      if (f.digit == '3') return {(V(r) - U(r)) / A(r), {}};
      if (f.digit == '5') {
        if (f.root == 0) return {S(r) / U(r), {}};
        const N d = N::Of("4") * Square(U(r)) + N::Of("8") * A(r) * S(r);
        // Where the root and 2U nearly cancel, the same root as 4S / (root + 2U), the form a
        // careful hand uses for the smaller root of a quadratic.
        const bool cancels = f.root > 0 ? Val(U(r)).Positive() : Val(U(r)).Negative();
        if (cancels) return {N::Of("4") * S(r) / (sign * Sqrt(d) + two * U(r)), d};
        return {(sign * Sqrt(d) - two * U(r)) / (two * A(r)), d};
      }
      return {S(r) / W(r), {}};
    case Q::AverageVelocity:
      if (f.digit == '1') return {(U(r) + V(r)) / two, {}};
      return {S(r) / T(r), {}};
  }
  return {N::Of("0"), {}};
}

// The difference of the two sides of equation `digit` over `r`.
template <class N>
N Difference(char digit, const RangesOf<N>& r) {
  const N two = N::Of("2");
  switch (digit) {
    case '1':
      return two * W(r) - V(r) - U(r);
    case '2':
      return S(r) - W(r) * T(r);
    case '3':
      return V(r) - U(r) - A(r) * T(r);
    case '4':
      return Square(V(r)) - Square(U(r)) - two * A(r) * S(r);
    default:
      return S(r) - U(r) * T(r) - A(r) * Square(T(r)) / two;
  }
}

// Equation `later` with the unknown by `first`, over `r`: the difference of its sides; also
// whether all of `r` lies in the formula's domain, and whether none of it does.
template <class N>
N Residual(const Formula& first, char later, const RangesOf<N>& r, bool& wholeDomain,
           bool& noDomain) {
  const Value<N> x = Evaluate(first, r);
  wholeDomain = !x.underRoot || Val(*x.underRoot).Positive();
  noDomain = x.underRoot && Val(*x.underRoot).Negative();
  RangesOf<N> with = r;
  with[tutor::Index(first.unknown)] = x.value;
  return Difference(later, with);
}

// The residual's enclosure over `part`: the natural one, narrowed by the centred form.
Iv Enclosure(const Formula& first, char later, const Ranges& part,
             const std::vector<std::size_t>& dims, bool& wholeDomain, bool& noDomain) {
  const Iv natural = Residual(first, later, part, wholeDomain, noDomain);
  if (noDomain) return Iv::Empty();
  Ranges middle = part;
  RangesOf<Dual> dual;
  for (std::size_t i = 0; i < part.size(); ++i) dual[i].v = part[i];
  for (const std::size_t d : dims) {
    middle[d] = part[d].Middle();
    dual[d].d[d] = Iv::Of("1");
  }
  bool unusedWhole = false, unusedNone = false;
  const Iv atMiddle = Residual(first, later, middle, unusedWhole, unusedNone);
  const Dual slope = Residual(first, later, dual, unusedWhole, unusedNone);
  Iv centred = atMiddle;
  for (const std::size_t d : dims) centred = centred + slope.d[d] * (part[d] - middle[d]);
  return Intersection(natural, centred);
}

Iv Intersection(const Iv& a, const Iv& b) {
  if (!b.Finite() || b.IsEmpty()) return a;
  return a.Meet(b);
}

enum class Decision { kHolds, kFails, kUndecided };

// Whether equation `later` holds for some givens of `box` with the unknown given by `first`.
Decision Decide(const Formula& first, char later, const Ranges& box,
                const std::vector<std::size_t>& dims) {
  const auto residual = [&](const Ranges& r, bool& wholeDomain) {
    bool noDomain = false;
    const Iv x = Residual(first, later, r, wholeDomain, noDomain);
    return noDomain ? Iv::Empty() : x;
  };
  // A formula with a square root has the domain where the number under it is not below zero,
  // which for S alone (every such number is linear in S) is one part of S's range: along S
  // from point `p` within `part`, the equation's two sides are compared at that part's two ends.
  const bool rooted = first.root != 0 && (first.digit == '4' || first.digit == '5');
  const std::size_t sIndex = tutor::Index(Q::Displacement);
  const auto underRoot = [&](const Ranges& r) { return *Evaluate(first, r).underRoot; };
  const auto lineHolds = [&](const Ranges& p, const Ranges& part) {
    Ranges low = p, high = p;
    low[sIndex] = part[sIndex].LowEnd();
    high[sIndex] = part[sIndex].HighEnd();
    const bool lowIn = !underRoot(low).Negative() && !underRoot(low).HasZero();
    const bool highIn = !underRoot(high).Negative() && !underRoot(high).HasZero();
    if (!lowIn && !highIn) return false;
    if (!lowIn || !highIn) {
      // Bisect towards the edge of the domain, keeping the inner end inside.
      Ranges in = lowIn ? low : high, out = lowIn ? high : low;
      for (int i = 0; i < 100; ++i) {
        Ranges middle = in;
        middle[sIndex] = (in[sIndex] + out[sIndex]) * Iv::Of("0.5");
        middle[sIndex] = middle[sIndex].Middle();
        const Iv d = underRoot(middle);
        if (!d.Negative() && !d.HasZero()) {
          in = middle;
        } else {
          out = middle;
        }
      }
      (lowIn ? high : low) = in;
    }
    bool unused = false;
    const Iv x = residual(low, unused), y = residual(high, unused);
    return (x.Positive() && y.Negative()) || (x.Negative() && y.Positive()) ||
           (x.HasZero() && x.Finite()) || (y.HasZero() && y.Finite());
  };
  std::vector<Ranges> stack = {box};
  for (int budget = 400000; !stack.empty(); --budget) {
    if (budget == 0) return Decision::kUndecided;
    const Ranges part = stack.back();
    stack.pop_back();
    bool wholeDomain = false, noDomain = false;
    const Iv enclosure = Enclosure(first, later, part, dims, wholeDomain, noDomain);
    if (!enclosure.HasZero()) continue;
    // The middle and the corners, where every given takes a value.
    std::vector<Ranges> points(1, part);
    for (const std::size_t d : dims) points[0][d] = part[d].Middle();
    for (std::size_t corner = 0; corner < (std::size_t{1} << dims.size()); ++corner) {
      Ranges p = part;
      for (std::size_t k = 0; k < dims.size(); ++k)
        p[dims[k]] = (corner >> k) & 1 ? part[dims[k]].HighEnd() : part[dims[k]].LowEnd();
      points.push_back(p);
    }
    bool positive = false, negative = false;
    for (const Ranges& p : points) {
      bool inDomain = false;
      const Iv at = residual(p, inDomain);
      if (!at.IsEmpty() && at.HasZero() && at.Finite()) return Decision::kHolds;
      positive = positive || at.Positive();
      negative = negative || at.Negative();
      if (rooted && lineHolds(p, part)) return Decision::kHolds;
    }
    if (wholeDomain && positive && negative) return Decision::kHolds;
    std::size_t widest = dims.front();
    for (const std::size_t d : dims) {
      if (part[d].RelativeWidth() > part[widest].RelativeWidth()) widest = d;
    }
    if (part[widest].RelativeWidth() < 1e-30) continue;  // a point: the residual is not zero
    Ranges lower = part, upper = part;
    lower[widest] = part[widest].Lower();
    upper[widest] = part[widest].Upper();
    stack.push_back(lower);
    stack.push_back(upper);
  }
  return Decision::kFails;
}

// The branches of each unknown, in their order: the givens each needs, its equation and slot.
struct OracleBranch {
  std::vector<Quantity> needs;
  char digit;
  int slot;
};
std::vector<OracleBranch> BranchesFor(Quantity unknown) {
  switch (unknown) {
    case Q::Acceleration:
      return {{{Q::InitialVelocity, Q::FinalVelocity, Q::Time}, '3', 1},
              {{Q::InitialVelocity, Q::FinalVelocity, Q::Displacement}, '4', 2},
              {{Q::InitialVelocity, Q::Displacement, Q::Time}, '5', 3}};
    case Q::InitialVelocity:
      return {{{Q::Acceleration, Q::FinalVelocity, Q::Time}, '3', 1},
              {{Q::Acceleration, Q::FinalVelocity, Q::Displacement}, '4', 2},
              {{Q::Acceleration, Q::Displacement, Q::Time}, '5', 3},
              {{Q::FinalVelocity, Q::AverageVelocity}, '1', 4}};
    case Q::FinalVelocity:
      return {{{Q::Acceleration, Q::InitialVelocity, Q::Time}, '3', 1},
              {{Q::Acceleration, Q::InitialVelocity, Q::Displacement}, '4', 2},
              {{Q::InitialVelocity, Q::AverageVelocity}, '1', 3}};
    case Q::Displacement:
      return {{{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity}, '4', 1},
              {{Q::Acceleration, Q::InitialVelocity, Q::Time}, '5', 2},
              {{Q::Time, Q::AverageVelocity}, '2', 3}};
    case Q::Time:
      return {{{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity}, '3', 1},
              {{Q::Acceleration, Q::InitialVelocity, Q::Displacement}, '5', 2},
              {{Q::Displacement, Q::AverageVelocity}, '2', 3}};
    case Q::AverageVelocity:
      break;
  }
  return {{{Q::InitialVelocity, Q::FinalVelocity}, '1', 1}, {{Q::Displacement, Q::Time}, '2', 3}};
}

double D(const char* text) {
  return std::strtod(text, nullptr);
}

// One case: a motion, its unknown and its givens as typed.
struct Case {
  Quantity unknown;
  std::array<std::string, tutor::kQuantityCount> typed;  // "" where not given
  std::array<std::string, tutor::kQuantityCount> halfUnit;
};

std::string Describe(const Case& c) {
  std::string out =
      "unknown " + std::string(tutor::kQuantityLetters[tutor::Index(c.unknown)]) + ":";
  for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
    if (!c.typed[i].empty())
      out += " " + std::string(tutor::kQuantityLetters[i]) + "=" + c.typed[i];
  }
  return out;
}

// The sign of a formula's value at the typed values, in plain doubles (only to choose roots the
// way the branches do: the times not below zero, the earlier first).
struct Point {
  double a, u, v, s, t, w;
};

// The first branch's formulas, as the branches choose them at the typed values; nothing when the
// first branch gives no value there (the check then refuses, or another reason decides).
std::optional<std::vector<Formula>> FirstFormulas(Quantity unknown, char digit, const Point& x) {
  const auto timeOk = [](double time) { return time >= 0; };
  if (unknown == Q::InitialVelocity && digit == '4') {
    if (x.a == 0) return std::vector<Formula>{{unknown, '4', 0}};
    const double d = x.v * x.v - 2 * x.a * x.s;
    if (d < 0) return std::nullopt;
    std::vector<std::pair<double, Formula>> kept;
    for (const int sign : {1, -1}) {
      const double u = sign * std::sqrt(d);
      if (timeOk((x.v - u) / x.a)) kept.push_back({(x.v - u) / x.a, {unknown, '4', sign}});
    }
    if (kept.empty()) return std::nullopt;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Formula> out;
    for (const auto& k : kept) out.push_back(k.second);
    return out;
  }
  if (unknown == Q::FinalVelocity && digit == '4') {
    if (x.a == 0) return std::vector<Formula>{{unknown, '4', 0}};
    const double d = x.u * x.u + 2 * x.a * x.s;
    if (d < 0) return std::nullopt;
    std::vector<std::pair<double, Formula>> kept;
    for (const int sign : {1, -1}) {
      const double v = sign * std::sqrt(d);
      if (timeOk((v - x.u) / x.a)) kept.push_back({(v - x.u) / x.a, {unknown, '4', sign}});
    }
    if (kept.empty()) return std::nullopt;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Formula> out;
    for (const auto& k : kept) out.push_back(k.second);
    return out;
  }
  if (unknown == Q::Time && digit == '5') {
    if (x.a == 0) return std::vector<Formula>{{unknown, '5', 0}};
    const double d = 4 * x.u * x.u + 8 * x.a * x.s;
    if (d < 0) return std::nullopt;
    std::vector<std::pair<double, Formula>> kept;
    for (const int sign : {1, -1}) {
      const double t = (sign * std::sqrt(d) - 2 * x.u) / (2 * x.a);
      if (timeOk(t)) kept.push_back({t, {unknown, '5', sign}});
    }
    if (kept.empty()) return std::nullopt;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Formula> out;
    for (const auto& k : kept) out.push_back(k.second);
    return out;
  }
  return std::vector<Formula>{{unknown, digit, 0}};
}

// What the oracle expects of the check: the suitable equations and the number of warnings.
struct Expected {
  std::string suitable = "----";
  int disagreements = 0;
  bool undecided = false;
};

std::optional<Expected> Oracle(const Case& c) {
  Ranges box;
  std::vector<std::size_t> dims;
  double values[tutor::kQuantityCount] = {};
  for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
    if (c.typed[i].empty()) {
      box[i] = Iv::Whole();
      continue;
    }
    box[i] = Iv::Around(c.typed[i].c_str(), c.halfUnit[i].c_str());
    values[i] = D(c.typed[i].c_str());
    dims.push_back(i);
  }
  const Point x{values[0], values[1], values[2], values[3], values[4], values[5]};
  Expected e;
  std::optional<std::vector<Formula>> candidates;
  std::vector<Quantity> firstNeeds;
  for (const OracleBranch& b : BranchesFor(c.unknown)) {
    const bool applies = std::all_of(b.needs.begin(), b.needs.end(),
                                     [&](Quantity q) { return !c.typed[tutor::Index(q)].empty(); });
    if (!applies) continue;
    if (!candidates) {
      candidates = FirstFormulas(c.unknown, b.digit, x);
      if (!candidates) return std::nullopt;
      firstNeeds = b.needs;
      e.suitable[static_cast<std::size_t>(b.slot - 1)] = b.digit;
      continue;
    }
    std::vector<std::size_t> used;
    for (const std::size_t d : dims) {
      const Quantity q = tutor::kQuantities[d];
      const auto in = [q](const std::vector<Quantity>& list) {
        return std::find(list.begin(), list.end(), q) != list.end();
      };
      if (in(b.needs) || in(firstNeeds)) used.push_back(d);
    }
    std::vector<Formula> agreeing;
    for (const Formula& f : *candidates) {
      const Decision d = Decide(f, b.digit, box, used);
      if (d == Decision::kUndecided) e.undecided = true;
      if (d == Decision::kHolds) agreeing.push_back(f);
    }
    if (agreeing.empty()) {
      ++e.disagreements;
    } else {
      *candidates = agreeing;
      e.suitable[static_cast<std::size_t>(b.slot - 1)] = b.digit;
    }
  }
  if (!candidates) return std::nullopt;
  return e;
}

// `value` rounded to `figures` significant digits, as its digits and the power of ten of the
// last: 12.3 is {123, -1}.
std::pair<long long, int> Rounded(double value, int figures) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", figures - 1, value);
  std::string digits;
  for (const char* p = text; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  return {std::stoll(digits), exponent - (figures - 1)};
}

tutor::ProblemState Record(const Case& c) {
  tutor::ProblemState p;
  p.values = {tutor::Real6::FromInt(1), tutor::Real6::FromInt(1), tutor::Real6::FromInt(2),
              tutor::Real6::FromInt(1), tutor::Real6::FromInt(1), tutor::Real6::FromInt(1)};
  p.statusOf(c.unknown) = tutor::kUnknown;
  for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
    if (c.typed[i].empty()) continue;
    const tutor::ParsedNumber parsed = tutor::ParseNumber(c.typed[i]);
    EXPECT_FALSE(parsed.error) << c.typed[i];
    p.status[i] = tutor::kGiven;
    p.values[i] = parsed.value;
    p.halfUnits[i] = parsed.halfUnit;
  }
  return p;
}

// What became of one case beside the oracle.
enum class Checked { kNotCompared, kRefused, kCompared };

// Checks the tutor's decision on `c` against the oracle's. `rounded`: the data were rounded from a
// real motion, so that every value stands for a range that holds the exact one.
Checked CheckAgainstOracle(const Case& c, bool rounded) {
  const std::optional<Expected> expected = Oracle(c);
  if (!expected)
    return Checked::kNotCompared;  // no value from the first branch: refused for
                                   // another reason
  EXPECT_FALSE(expected->undecided) << Describe(c) << ": the oracle could not decide";
  if (expected->undecided) return Checked::kNotCompared;
  tutor::ProblemState p = Record(c);
  const tutor::Solution solution = tutor::SolveProblem(p);
  if (rounded) {
    EXPECT_FALSE(solution.refusal)
        << Describe(c) << " refused: " << static_cast<int>(solution.refusal->kind) << " "
        << static_cast<int>(solution.refusal->why);
    EXPECT_EQ(expected->disagreements, 0) << Describe(c);
  }
  if (solution.refusal) {
    // Refused although the first equation gave a value: only as impossible or out of range,
    // and only where some equation disagreed or a later branch found the data impossible.
    EXPECT_NE(solution.refusal->kind, tutor::RefusalKind::kInsufficient) << Describe(c);
    return Checked::kRefused;
  }
  EXPECT_EQ(p.suitableEquations, expected->suitable) << Describe(c);
  EXPECT_EQ(static_cast<int>(solution.disagreements.size()), expected->disagreements)
      << Describe(c);
  return Checked::kCompared;
}

TEST(AgreementOracle, TheCheckAgreesWithAnExactSearchOnRandomTextbookMotions) {
  std::mt19937_64 rng(20270104);
  std::uniform_real_distribution<double> speed(-30, 30), accel(-12, 12), time(0.3, 12);
  std::uniform_int_distribution<int> figures(2, 4), push(0, 6), coin(0, 1), pick(0, 5);
  int compared = 0, refused = 0;
  for (int n = 0; n < 10000; ++n) {
    double u = speed(rng), a = accel(rng);
    const double t = time(rng);
    if (coin(rng) && coin(rng)) u = 0;  // from rest, now and then
    if (std::abs(a) < 0.2) a = a < 0 ? -0.2 : 0.2;
    const double v = u + a * t, s = u * t + a * t * t / 2, w = (u + v) / 2;
    const double exact[tutor::kQuantityCount] = {a, u, v, s, t, w};
    Case c;
    c.unknown = tutor::kQuantities[static_cast<std::size_t>(pick(rng))];
    const bool pushed = coin(rng);
    // Every other quantity given, or all but one.
    const int dropped = coin(rng) ? pick(rng) : -1;
    for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
      if (tutor::kQuantities[i] == c.unknown || static_cast<int>(i) == dropped) continue;
      if (exact[i] == 0) {
        c.typed[i] = "0";
        c.halfUnit[i] = "0";
        continue;
      }
      auto [digits, power] = Rounded(exact[i], figures(rng));
      if (pushed) {
        const long long moved = digits + push(rng) * (coin(rng) ? 1 : -1);
        if (moved != 0) digits = moved;
      }
      c.typed[i] = std::to_string(digits) + "E" + std::to_string(power);
      c.halfUnit[i] = "5E" + std::to_string(power - 1);
    }
    switch (CheckAgainstOracle(c, !pushed)) {
      case Checked::kRefused:
        ++refused;
        break;
      case Checked::kCompared:
        ++compared;
        break;
      case Checked::kNotCompared:
        break;
    }
  }
  // Most cases reach the comparison; the pushed data some equation finds impossible are refused.
  EXPECT_GT(compared, 7000) << refused << " refused";
}

// Cases the search above found at other seeds, each typed as it rounds (digits E power: half a
// unit of the last digit). Most are rounded from real motions whose velocity hardly changes, so
// that the point values give a negative time the figures do not force, or a square root of zero
// whose sign the figures leave open; the last four were pushed off their motion.
TEST(AgreementOracle, MotionsWhoseVelocityHardlyChangesOrWhoseRootIsZero) {
  struct Row {
    Quantity unknown;
    std::array<const char*, tutor::kQuantityCount> typed;  // A, U, V, S, T, av V; "" not given
    bool rounded;
  };
  const Row rows[] = {
      {Quantity::Time, {"-2000E-4", "22E0", "221E-1", "388E-1", "", "22E0"}, true},
      {Quantity::Time, {"-2000E-4", "-24E0", "-2397E-2", "-2655E-2", "", "-239E-1"}, true},
      {Quantity::Time, {"255E-3", "-2897E-2", "-29E0", "-178E-1", "", ""}, true},
      {Quantity::Time, {"248E-3", "-279E-1", "-28E0", "-3791E-2", "", "-2770E-2"}, true},
      {Quantity::InitialVelocity, {"260E-2", "", "26E0", "13E1", "", "10E0"}, true},
      {Quantity::InitialVelocity, {"-96E-1", "", "-72E0", "-27E1", "", "-39E0"}, true},
      {Quantity::InitialVelocity, {"-10E0", "", "-10E1", "-50E1", "", "-5419E-2"}, true},
      {Quantity::Acceleration, {"", "-25E0", "247E-1", "48E-2", "", "62E-3"}, true},
      {Quantity::AverageVelocity, {"20E-2", "-27E0", "-2724E-2", "-255E-1", "", ""}, true},
      {Quantity::Time, {"18E-2", "23E0", "22E0", "172E0", "", "13E0"}, false},
      {Quantity::Time, {"240E-2", "-1476E-2", "-15E0", "-12E0", "", "-13E0"}, false},
      {Quantity::Time, {"-17E-2", "-24E0", "-23E0", "-223E0", "", "-33E0"}, false},
      {Quantity::Time, {"-4846E-4", "11E0", "112E-1", "77E0", "", "7E0"}, false},
  };
  for (const Row& row : rows) {
    Case c;
    c.unknown = row.unknown;
    for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
      const std::string typed = row.typed[i];
      if (typed.empty()) continue;
      c.typed[i] = typed;
      const int power = std::stoi(typed.substr(typed.find('E') + 1));
      c.halfUnit[i] = "5E" + std::to_string(power - 1);
    }
    EXPECT_NE(CheckAgainstOracle(c, row.rounded), Checked::kNotCompared) << Describe(c);
  }
}

}  // namespace

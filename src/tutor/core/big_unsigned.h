// A non-negative integer of any size: the exact decimal expansions of the number formats and
// the exact value of typed digits in the number parser.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tutor {

// Just the arithmetic those need: small factors and addends, powers of two, five and ten, one
// subtraction, comparison, bits and the decimal digits.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
    Trim();
  }

  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfFive(std::uint64_t power) {
    constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of 5 below 2^32
    for (; power >= 13; power -= 13) MultiplySmall(kFiveTo13);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 5;
    MultiplySmall(rest);
  }

  void MultiplyByPowerOfTwo(std::uint64_t power) {
    for (; power >= 31; power -= 31) MultiplySmall(std::uint32_t{1} << 31);
    MultiplySmall(std::uint32_t{1} << power);
  }

  void MultiplyByPowerOfTen(std::uint64_t power) {
    MultiplyByPowerOfFive(power);
    MultiplyByPowerOfTwo(power);
  }

  void AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < limbs_.size() && carry != 0; ++i) {
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // Subtracts `other`, which must not be larger.
  void Subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

  friend bool operator<(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    }
    return false;
  }

  bool IsZero() const { return limbs_.empty(); }

  std::uint64_t BitLength() const {
    if (limbs_.empty()) return 0;
    std::uint32_t top = limbs_.back();
    std::uint64_t bits = 32 * (limbs_.size() - 1);
    while (top != 0) {
      ++bits;
      top >>= 1;
    }
    return bits;
  }

  bool Bit(std::uint64_t index) const {
    const std::uint64_t limb = index / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }

  // True when any bit below `index` is set.
  bool AnyBitBelow(std::uint64_t index) const {
    const std::uint64_t whole = std::min<std::uint64_t>(index / 32, limbs_.size());
    for (std::uint64_t i = 0; i < whole; ++i) {
      if (limbs_[i] != 0) return true;
    }
    if (whole < limbs_.size() && index % 32 != 0) {
      return (limbs_[whole] & ((std::uint32_t{1} << (index % 32)) - 1)) != 0;
    }
    return false;
  }

  // The decimal digits, most significant first, without leading zeros ("0" for zero).
  std::string ToDecimal() const {
    if (limbs_.empty()) return "0";
    std::vector<std::uint32_t> n = limbs_;
    std::string reversed;
    while (!n.empty()) {
      std::uint64_t remainder = 0;
      for (std::size_t i = n.size(); i-- > 0;) {
        const std::uint64_t current = (remainder << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(current / 1000000000u);
        remainder = current % 1000000000u;
      }
      while (!n.empty() && n.back() == 0) n.pop_back();
      for (int i = 0; i < 9; ++i) {
        reversed.push_back(static_cast<char>('0' + remainder % 10));
        remainder /= 10;
      }
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

}  // namespace tutor

#include "app/real_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace veldrim::app {

namespace {

// A whole number of up to 768 bits. That is enough for any single or decimal the search compares,
// which is at most a 64-bit number times 5^56 and 2^260. Only the limbs in use are worked on.
class WholeNumber {
 public:
  explicit WholeNumber(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      std::uint32_t& limb = limbs_[static_cast<std::size_t>(i)];
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[static_cast<std::size_t>(size_++)] = static_cast<std::uint32_t>(carry);
  }

  void MultiplyByPowerOf5(int exponent) {
    constexpr std::uint32_t kFiveTo13 = 1220703125;
    for (; exponent >= 13; exponent -= 13) MultiplyBy(kFiveTo13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    MultiplyBy(rest);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0) return;
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    const int newSize = size_ + limbShift + 1;
    for (int i = newSize - 1; i >= 0; --i) {
      const int from = i - limbShift;
      std::uint64_t value = from >= 0 && from < size_
                                ? std::uint64_t{limbs_[static_cast<std::size_t>(from)]} << bitShift
                                : 0;
      if (bitShift != 0 && from >= 1 && from - 1 < size_) {
        value |= limbs_[static_cast<std::size_t>(from - 1)] >> (32 - bitShift);
      }
      limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(value);
    }
    size_ = newSize;
    while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0) --size_;
  }

  friend int Compare(const WholeNumber& a, const WholeNumber& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      const auto index = static_cast<std::size_t>(i);
      if (a.limbs_[index] != b.limbs_[index]) return a.limbs_[index] < b.limbs_[index] ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr int kLimbs = 24;
  std::array<std::uint32_t, kLimbs> limbs_{};
  int size_ = 0;  // limbs in use; the top one is not 0
};

// The sign of d * 10^s - n * 2^t.
int CompareScaled(std::uint64_t d, int s, std::uint64_t n, int t) {
  WholeNumber left(d), right(n);
  if (s >= 0) {
    left.MultiplyByPowerOf5(s);
  } else {
    right.MultiplyByPowerOf5(-s);
  }
  const int twos = s - t;
  if (twos >= 0) {
    left.ShiftLeft(twos);
  } else {
    right.ShiftLeft(-twos);
  }
  return Compare(left, right);
}

// A positive finite single as m * 2^e, with the midpoints to its neighbours. The decimals strictly
// between the midpoints read back to it. So do the midpoints themselves when m is even, because
// ties go to the even neighbour.
struct Binary {
  std::uint64_t m = 0;
  int e = 0;
  std::uint64_t lowN = 0;  // the lower midpoint, lowN * 2^lowT
  int lowT = 0;
  std::uint64_t highN = 0;  // the upper midpoint, highN * 2^highT
  int highT = 0;
  bool midpointsReadBack = false;
};

Binary Decompose(std::uint32_t bits) {
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  Binary b;
  b.m = biased == 0 ? fraction : fraction | 0x800000u;
  b.e = (biased == 0 ? 1 : biased) - 150;
  b.highN = 2 * b.m + 1;
  b.highT = b.e - 1;
  if (fraction == 0 && biased > 1) {
    // At a power of two the neighbour below is half as far.
    b.lowN = 4 * b.m - 1;
    b.lowT = b.e - 2;
  } else {
    b.lowN = 2 * b.m - 1;
    b.lowT = b.e - 1;
  }
  b.midpointsReadBack = b.m % 2 == 0;
  return b;
}

// Whether the decimal d * 10^s reads back to the single.
bool ReadsBack(const Binary& b, std::uint64_t d, int s) {
  const int low = CompareScaled(d, s, b.lowN, b.lowT);
  const int high = CompareScaled(d, s, b.highN, b.highT);
  return (low > 0 || (low == 0 && b.midpointsReadBack)) &&
         (high < 0 || (high == 0 && b.midpointsReadBack));
}

// floor(value / 10^s), from a close guess in doubles that is then made exact.
std::uint64_t FloorScaled(const Binary& b, int s) {
  const double guess = std::ldexp(static_cast<double>(b.m), b.e) / std::pow(10.0, s);
  std::uint64_t d = guess < 1 ? 0 : static_cast<std::uint64_t>(guess);
  while (d > 0 && CompareScaled(d, s, b.m, b.e) > 0) --d;
  while (CompareScaled(d + 1, s, b.m, b.e) <= 0) ++d;
  return d;
}

// Picks, of the two decimals d * 10^s next to the value, the one that reads back. When both do, it
// takes the shorter by `length`, then the nearer, then the one with an even last digit. Gives
// nothing when neither does.
template <typename Length>
std::optional<std::uint64_t> Pick(const Binary& b, int s, Length length) {
  const std::uint64_t below = FloorScaled(b, s);
  if (CompareScaled(below, s, b.m, b.e) == 0) return below;  // the value itself
  const std::uint64_t above = below + 1;
  const bool belowReadsBack = ReadsBack(b, below, s);
  const bool aboveReadsBack = ReadsBack(b, above, s);
  if (belowReadsBack && aboveReadsBack) {
    if (length(below) != length(above)) return length(below) < length(above) ? below : above;
    // To find the nearer, compare the two decimals' sum with twice the value.
    const int side = CompareScaled(below + above, s, b.m, b.e + 1);
    if (side != 0) return side > 0 ? below : above;
    return below % 2 == 0 ? below : above;
  }
  if (belowReadsBack) return below;
  if (aboveReadsBack) return above;
  return std::nullopt;
}

int DigitCount(std::uint64_t value) {
  int count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

constexpr std::uint64_t PowerOf10(int exponent) {
  std::uint64_t power = 1;
  for (; exponent > 0; --exponent) power *= 10;
  return power;
}

// The decimal exponent of the value: 10^E <= value < 10^(E+1).
int DecimalExponent(const Binary& b) {
  int exponent =
      static_cast<int>(std::floor(std::log10(std::ldexp(static_cast<double>(b.m), b.e))));
  while (CompareScaled(1, exponent, b.m, b.e) > 0) --exponent;
  while (CompareScaled(1, exponent + 1, b.m, b.e) <= 0) ++exponent;
  return exponent;
}

std::string Scientific(std::uint64_t digits, int exponent) {
  while (digits % 10 == 0 && digits >= 10) digits /= 10;
  const std::string all = std::to_string(digits);
  std::string text(1, all[0]);
  if (all.size() > 1) {
    text += '.';
    text.append(all, 1);
  }
  text += exponent < 0 ? "e-" : "e+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

std::string Fixed(std::uint64_t digits, int fractionDigits) {
  const std::uint64_t scale = PowerOf10(fractionDigits);
  std::string text = std::to_string(digits / scale);
  if (fractionDigits > 0) {
    const std::string fraction = std::to_string(digits % scale);
    text += '.';
    text.append(static_cast<std::size_t>(fractionDigits) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

std::string PositiveText(const Binary& b) {
  const int exponent = DecimalExponent(b);
  const auto sameLength = [](std::uint64_t) { return 0; };
  // The scientific form has the fewest significant digits that read back, nine at most. A decimal
  // of P digits that reads back has one of P + 1 digits as well, so the fewest can be searched for
  // by halves.
  const auto withDigits = [&](int digits) { return Pick(b, exponent - digits + 1, sameLength); };
  int fewest = 1;
  for (int most = 9; fewest < most;) {
    const int middle = (fewest + most) / 2;
    if (withDigits(middle)) {
      most = middle;
    } else {
      fewest = middle + 1;
    }
  }
  int scale = exponent - fewest + 1;
  std::uint64_t digits = *withDigits(fewest);
  int leading = exponent;  // the exponent of the first digit
  if (digits == PowerOf10(fewest)) {
    // The digits were rounded up to the next power of ten.
    digits /= 10;
    ++scale;
    ++leading;
  }
  const std::string scientific = Scientific(digits, leading);
  // The fixed form with a fraction is the same decimal, since fewer fraction digits would be fewer
  // significant ones. Without a fraction, it is the nearest whole number that reads back, when that
  // can be as short as the scientific form.
  std::string fixed;
  if (scale <= 0) {
    fixed = Fixed(digits, -scale);
  } else if (leading + 1 <= static_cast<int>(scientific.size())) {
    fixed = Fixed(*Pick(b, 0, DigitCount), 0);
  }
  return !fixed.empty() && fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

void AppendShortestReal(std::string& text, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits >> 31) text += '-';
  bits &= 0x7FFFFFFFu;
  if (bits == 0) {
    text += '0';
  } else if (bits >= 0x7F800000u) {
    text += bits == 0x7F800000u ? "inf" : "nan";
  } else {
    text += PositiveText(Decompose(bits));
  }
}

}  // namespace veldrim::app

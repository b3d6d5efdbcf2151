#pragma once
// The battle's own transcendental functions behind engine/Math/FloatMath.h, built only from IEEE-754
// operations that every IEEE machine rounds alike (+, -, *, /, sqrt, comparisons, bit moves):
// neither the C library (which picks a processor-specific variant at run time) nor the compiler
// (which folds calls of constants with its own, differently rounded, arithmetic) decides a result.
// Each function takes a float widened to double, works in double and leaves the single rounding to
// float (RoundToFloat) to its caller, so results stay within one float ulp of the correctly
// rounded value (almost always equal to it). Everything is constexpr: a constant argument folds to
// the run-time value.
// Rules: pure functions, any thread; the build keeps -ffp-contract=off (no fused multiply-adds).
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace logic::float_kernels {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kPiD = 0x1.921fb54442d18p+1;
inline constexpr double kHalfPiD = 0x1.921fb54442d18p+0;
inline constexpr double kQuarterPiD = 0x1.921fb54442d18p-1;

constexpr bool IsNaN(double x) { return x != x; }
constexpr bool SignBit(double x) { return (std::bit_cast<uint64_t>(x) >> 63) != 0; }
constexpr double Abs(double x) { return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & ~(uint64_t{1} << 63)); }
constexpr double CopySign(double magnitude, double sign) { return SignBit(sign) ? -Abs(magnitude) : Abs(magnitude); }
// condition ? a : b without a branch (the battle's angles give unpredictable quadrants).
constexpr double Select(bool condition, double a, double b) {
  const uint64_t mask = uint64_t{0} - static_cast<uint64_t>(condition);
  return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & mask) | (std::bit_cast<uint64_t>(b) & ~mask));
}
// -x when negate holds, x otherwise, without a branch.
constexpr double NegateIf(bool negate, double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ (static_cast<uint64_t>(negate) << 63));
}
// x * 2^e for a result that stays a normal double (-1022 <= e <= 1023).
constexpr double TimesPowerOfTwo(double x, int e) {
  return x * std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}
// The integer nearest x, ties to even, for |x| < 2^51: adding 1.5 * 2^52 leaves no fraction
// whatever the sign (and no branch on it).
constexpr double RoundToInteger(double x) {
  constexpr double kShift = 0x1.8p52;
  return (x + kShift) - kShift;
}
// x without its fraction (any finite x).
constexpr double TruncToInteger(double x) {
  if (!(Abs(x) < 0x1p52)) return x;
  return static_cast<double>(static_cast<int64_t>(x));
}

// x rounded to float as the processor does, overflowing to an infinity (the conversion itself would
// be undefined beyond the float range, and no constant expression).
constexpr float RoundToFloat(double x) {
  constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // the largest float plus half an ulp
  if (Abs(x) >= kRoundsToInfinity)
    return SignBit(x) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

// The correctly rounded square root, as the processor's sqrt gives it: while compiling, worked out
// digit by digit on the significand (the compiler's own sqrt is not constexpr everywhere).
constexpr double SoftSqrt(double x) {
  if (IsNaN(x) || x < 0) return kNaN;
  if (x == 0 || x == kInf) return x;
  uint64_t bits = std::bit_cast<uint64_t>(x);
  int exponent = static_cast<int>(bits >> 52);
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0) {  // subnormal: normalise
    exponent = 1;
    while ((significand & (uint64_t{1} << 52)) == 0) {
      significand <<= 1;
      --exponent;
    }
  } else {
    significand |= uint64_t{1} << 52;
  }
  int e = exponent - 1075;  // x = significand * 2^e
  if ((e & 1) != 0) {
    significand <<= 1;
    --e;
  }
  // sqrt(significand * 2^52) has 53 bits; the remainder decides the rounding (never a tie).
  const unsigned __int128 n = static_cast<unsigned __int128>(significand) << 52;
  unsigned __int128 root = 0;
  unsigned __int128 rest = n;
  unsigned __int128 bit = static_cast<unsigned __int128>(1) << 106;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  uint64_t r = static_cast<uint64_t>(root);
  if (rest > root) ++r;  // (root + 1/2)^2 = root^2 + root + 1/4
  // r * 2^((e - 52) / 2), r in [2^52, 2^53].
  return TimesPowerOfTwo(static_cast<double>(r), (e - 52) / 2);
}

constexpr double Sqrt(double x) {
  if (std::is_constant_evaluated()) return SoftSqrt(x);
  return std::sqrt(x);
}

// c0 + c1 z + ... + c5 z^5 in pairs (Estrin's scheme): a shorter chain of dependent operations
// than Horner's, at the same accuracy.
constexpr double Polynomial5(double z, double c0, double c1, double c2, double c3, double c4, double c5) {
  const double z2 = z * z;
  return (c0 + z * c1) + z2 * ((c2 + z * c3) + z2 * (c4 + z * c5));
}

// sin and cos of r for |r| <= pi / 4 (relative error below 2^-56).
constexpr double SinKernel(double r) {
  const double z = r * r;
  return r + r * z *
                 Polynomial5(z, -0x1.5555555555549p-3, 0x1.111111110f8a6p-7, -0x1.a01a019c161d5p-13,
                             0x1.71de357b1fe7dp-19, -0x1.ae5e68a2b9cebp-26, 0x1.5d93a5acfd57cp-33);
}
constexpr double CosKernel(double r) {
  const double z = r * r;
  return 1.0 - 0.5 * z +
         z * z *
             Polynomial5(z, 0x1.555555555554cp-5, -0x1.6c16c16c15177p-10, 0x1.a01a019cb1590p-16, -0x1.27e4f809c52adp-22,
                         0x1.1ee9ebdb4b1c4p-29, -0x1.8fae9be8838d4p-37);
}

// x = quadrant * pi / 2 + r with |r| <= about pi / 4.
struct HalfPiReduction {
  double r = 0;
  int quadrant = 0;  // 0..3
};
// The bits of 2 / pi from 2^-1 to 2^-256.
inline constexpr uint64_t kTwoOverPiBits[4] = {0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull,
                                               0xfe5163abdebbc561ull};
// |x| >= 2^28 (a float: x = m 2^e, m an integer below 2^24, 5 <= e <= 104): x 2 / pi modulo 4 from the
// 128 bits of 2 / pi that matter (the earlier ones give multiples of 4, the later ones less than
// 2^-100), multiplied out in integers.
constexpr HalfPiReduction ReduceHalfPiLarge(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(Abs(x));
  const int e = static_cast<int>(bits >> 52) - 1075 + 29;  // the float's 24-bit m: 29 low bits are 0
  const uint64_t m = ((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52)) >> 29;
  const int first = e - 2;  // the window's first bit (0 = 2^-1)
  const int word = first / 64;
  const int shift = first % 64;
  const auto take = [&](int i) {
    return shift == 0 ? kTwoOverPiBits[i] : (kTwoOverPiBits[i] << shift) | (kTwoOverPiBits[i + 1] >> (64 - shift));
  };
  const uint64_t high = take(word);
  const uint64_t low = take(word + 1);
  // x 2 / pi modulo 4, scaled by 2^126 (the product wraps modulo 2^128 as it should).
  const unsigned __int128 product =
      static_cast<unsigned __int128>(m) * low + (static_cast<unsigned __int128>(m * high) << 64);
  int quadrant = static_cast<int>(product >> 126);
  constexpr unsigned __int128 kOne = static_cast<unsigned __int128>(1) << 126;
  unsigned __int128 fraction = product & (kOne - 1);
  bool negative = false;
  if (fraction >= kOne / 2) {  // nearer the next quadrant
    fraction = kOne - fraction;
    negative = true;
    quadrant = (quadrant + 1) & 3;
  }
  const double f = static_cast<double>(static_cast<uint64_t>(fraction >> 64)) * 0x1p64 +
                   static_cast<double>(static_cast<uint64_t>(fraction));
  double r = f * 0x1p-126 * kHalfPiD;
  if (negative) r = -r;
  if (SignBit(x)) return {-r, (4 - quadrant) & 3};
  return {r, quadrant};
}

// x: a finite float widened to double. Below 2^28 the three-part reduction is exact to about
// 2^-75 absolute, beyond it the integer one; both keep every float argument's result within an ulp.
// (Up to pi / 4, k is 0 and r is x itself.)
constexpr HalfPiReduction ReduceHalfPi(double x) {
  if (Abs(x) >= 0x1p28) return ReduceHalfPiLarge(x);
  // pi / 2 in three parts: the first two of 25 bits, so that k times them is exact for k < 2^28
  // and both subtractions cancel exactly.
  constexpr double kPart1 = 0x1.921fb5p+0;
  constexpr double kPart2 = 0x1.110b46p-26;
  constexpr double kPart3 = 0x1.1a62633145c07p-54;
  const double k = RoundToInteger(x * 0x1.45f306dc9c883p-1);
  const double r = ((x - k * kPart1) - k * kPart2) - k * kPart3;
  return {r, static_cast<int>(static_cast<int64_t>(k) & 3)};
}

constexpr double Sin(double x) {
  if (x == 0 || IsNaN(x)) return x;  // keeps -0
  if (Abs(x) == kInf) return kNaN;
  const HalfPiReduction reduced = ReduceHalfPi(x);
  const double s = SinKernel(reduced.r);
  const double c = CosKernel(reduced.r);
  return NegateIf((reduced.quadrant & 2) != 0, Select((reduced.quadrant & 1) != 0, c, s));
}
constexpr double Cos(double x) {
  if (IsNaN(x)) return x;
  if (Abs(x) == kInf) return kNaN;
  const HalfPiReduction reduced = ReduceHalfPi(x);
  const double s = SinKernel(reduced.r);
  const double c = CosKernel(reduced.r);
  return NegateIf(((reduced.quadrant + 1) & 2) != 0, Select((reduced.quadrant & 1) != 0, s, c));
}
constexpr double Tan(double x) {
  if (x == 0 || IsNaN(x)) return x;
  if (Abs(x) == kInf) return kNaN;
  const HalfPiReduction reduced = ReduceHalfPi(x);
  const double s = SinKernel(reduced.r);
  const double c = CosKernel(reduced.r);
  const bool odd = (reduced.quadrant & 1) != 0;
  return Select(odd, -c, s) / Select(odd, s, c);
}

// atan(i / 16) for i = 0..16, rounded to double.
inline constexpr double kAtanOfSixteenths[17] = {
    0x0.0p+0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};
// atan(a / b) for 0 <= a <= b, b > 0, finite: atan(c) from the table for the nearest sixteenth c,
// plus the series of atan(t) for t = (a - c b) / (b + c a), |t| <= 1 / 32.
constexpr double AtanOfRatio(double a, double b) {
  const int i = static_cast<int>((a / b) * 16.0 + 0.5);
  const double c = i * 0.0625;
  const double t = (a - c * b) / (b + c * a);
  const double z = t * t;
  const double series = t - t * z * Polynomial5(z, 1.0 / 3, -1.0 / 5, 1.0 / 7, -1.0 / 9, 1.0 / 11, -1.0 / 13);
  return kAtanOfSixteenths[i] + series;
}

// C's atan2 for finite or infinite y and x, signed zeros and quadrants included.
constexpr double Atan2(double y, double x) {
  if (IsNaN(x) || IsNaN(y)) return IsNaN(x) ? x : y;
  const double a = Abs(y);
  const double b = Abs(x);
  double angle = 0;
  if (a == kInf || b == kInf) {
    if (a == kInf && b == kInf)
      angle = kQuarterPiD;
    else
      angle = a == kInf ? kHalfPiD : 0.0;
  } else if (b == 0) {
    angle = a == 0 ? 0.0 : kHalfPiD;
  } else {
    const bool steep = a > b;
    const double ratio = AtanOfRatio(Select(steep, b, a), Select(steep, a, b));
    angle = Select(steep, kHalfPiD - ratio, ratio);
  }
  angle = Select(SignBit(x), kPiD - angle, angle);  // x < 0 or x = -0
  return CopySign(angle, y);
}

// asin and acos for |x| <= 1 (NaN beyond), through atan2 of the sine and cosine.
constexpr double Asin(double x) {
  if (IsNaN(x) || Abs(x) > 1.0) return kNaN;
  return Atan2(x, Sqrt((1.0 - x) * (1.0 + x)));
}
constexpr double Acos(double x) {
  if (IsNaN(x) || Abs(x) > 1.0) return kNaN;
  return Atan2(Sqrt((1.0 - x) * (1.0 + x)), x);
}

// The real cube root; x = 0, infinite or NaN comes back as it is.
constexpr double Cbrt(double x) {
  if (x == 0 || IsNaN(x) || Abs(x) == kInf) return x;
  const double a = Abs(x);
  // A first guess within a few percent: the exponent bits divided by three (every float is a
  // normal double), then three Halley steps, each cubing the relative error.
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  double y = std::bit_cast<double>(bits / 3 + 0x2A9F7893782DA1CEull);
  for (int step = 0; step < 3; ++step) {
    const double y3 = y * y * y;
    y = y * (y3 + 2.0 * a) / (2.0 * y3 + a);
  }
  return CopySign(y, x);
}

inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;
// The natural logarithm for x > 0, finite (x is a float widened, so a normal double).
constexpr double LogPositive(double x) {
  // x = m 2^e with m in [sqrt(2) / 2, sqrt(2)): the exponent counted from sqrt(2) / 2's bits, so
  // that no branch depends on the significand.
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const uint64_t fromHalfRoot2 = bits - 0x3FE6A09E667F3BCDull;
  const int64_t e = static_cast<int64_t>(fromHalfRoot2) >> 52;
  const double m = std::bit_cast<double>(bits - (static_cast<uint64_t>(e) << 52));
  // log(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.1716: the series to s^21.
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  const double series =
      z * (1.0 / 3 +
           z * (1.0 / 5 +
                z * (1.0 / 7 +
                     z * (1.0 / 9 +
                          z * (1.0 / 11 +
                               z * (1.0 / 13 + z * (1.0 / 15 + z * (1.0 / 17 + z * (1.0 / 19 + z * (1.0 / 21))))))))));
  return static_cast<double>(e) * kLn2 + 2.0 * (s + s * series);
}
constexpr double Log(double x) {
  if (IsNaN(x) || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return x;
  if (x == 1.0) return 0.0;
  return LogPositive(x);
}

// 2^(j / 32) for j = 0..31, rounded to double.
inline constexpr double kExp2OfThirtySeconds[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0, 0x1.172b83c7d517bp+0,
    0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0, 0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0,
    0x1.3dea64c123422p+0, 0x1.44e086061892dp+0, 0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0,
    0x1.6247eb03a5585p+0, 0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0, 0x1.ae89f995ad3adp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0, 0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0,
    0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};
// e^t for any t; beyond the float range it is +inf or +0 (the caller rounds to float).
constexpr double Exp(double t) {
  if (IsNaN(t)) return t;
  if (t > 100.0) return kInf;  // e^89 already overflows float
  if (t < -110.0) return 0.0;  // e^-104 already rounds to float zero
  // t = (32 k + j) ln2 / 32 + r, |r| <= ln2 / 64; ln2 / 32 in two parts, the first of 40 bits so
  // that its product with n is exact.
  const double n = RoundToInteger(t * 0x1.71547652b82fep+5);
  const double r = (t - n * 0x1.62e42fefa2000p-6) - n * 0x1.9ef35793c7673p-46;
  const int whole = static_cast<int>(n);
  const int j = whole & 31;
  const int k = (whole - j) / 32;
  const double series =
      r * (1.0 + r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 + r * (1.0 / 5040)))))));
  return TimesPowerOfTwo(kExp2OfThirtySeconds[j] + kExp2OfThirtySeconds[j] * series, k);
}

// Whether a float's value is an integer, and an odd one.
constexpr bool IsInteger(double y) { return TruncToInteger(y) == y; }
constexpr bool IsOddInteger(double y) {
  if (!(Abs(y) < 0x1p53) || !IsInteger(y)) return false;
  return (static_cast<int64_t>(y) & 1) != 0;
}

// C's pow for float arguments widened to double, every special case of C99's annex F included.
constexpr double Pow(double x, double y) {
  if (y == 0 || x == 1.0) return 1.0;
  if (IsNaN(x) || IsNaN(y)) return IsNaN(x) ? x : y;
  const double ax = Abs(x);
  if (Abs(y) == kInf) {
    if (ax == 1.0) return 1.0;
    return (ax < 1.0) == (y < 0) ? kInf : 0.0;
  }
  const bool odd = IsOddInteger(y);
  if (x == 0) {
    const double magnitude = y < 0 ? kInf : 0.0;
    return odd ? CopySign(magnitude, x) : magnitude;
  }
  if (ax == kInf) {
    const double magnitude = y < 0 ? 0.0 : kInf;
    return (x < 0 && odd) ? -magnitude : magnitude;
  }
  if (x < 0 && !IsInteger(y)) return kNaN;
  // Float arguments keep |y log x| below about 2^7 wherever the result is not 0 or infinite, so
  // double's 2^-53 in the logarithm leaves the float result well inside its ulp.
  const double magnitude = Exp(y * LogPositive(ax));
  return (x < 0 && odd) ? -magnitude : magnitude;
}

// C's hypot: +inf when either argument is infinite, even beside a NaN. Float arguments squared
// neither overflow nor underflow in double.
constexpr double Hypot(double x, double y) {
  if (Abs(x) == kInf || Abs(y) == kInf) return kInf;
  if (IsNaN(x) || IsNaN(y)) return IsNaN(x) ? x : y;
  return Sqrt(x * x + y * y);
}

}  // namespace logic::float_kernels

// The battle's own float functions: within one ulp of the correctly rounded value (the C library's
// double function rounded to float stands for it) over samples of the whole float range, C's
// special cases, and the same value whether the compiler folds a call or the program runs it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/Math/FloatMath.h"

namespace {

// Checks the float functions in three ways: against the C library's double results rounded to
// float, against tables of exact special cases, and against themselves, folded at compile time and
// run on hidden values. Accuracy is counted in floats between the two results, over samples spread
// across all bit patterns plus a dense band around zero. Special cases must match exactly,
// including the sign of zero. The last test holds the software square root to the library's, bit
// for bit.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
// Rounded once, from the double. Multiplying the already rounded float pi by 0.75 would round a
// second time and could land on a neighbouring float.
const float kThreeQuarterPi = static_cast<float>(std::atan2(1.0, -1.0));

// Floats apart, counting -0 and +0 as one; not a number only matches not a number.
int64_t UlpsApart(float a, float b) {
  // A lone not-a-number gives the largest distance, so it fails whatever tolerance the caller
  // allows.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  const auto ordered = [](float v) {
    const int32_t bits = std::bit_cast<int32_t>(v);
    // Read as integers, negative floats start at INT32_MIN for -0 and grow with their magnitude.
    // The subtraction turns them round: -0 becomes 0 and the smallest negative denormal -1, so
    // neighbouring floats get neighbouring numbers. The 64 bits are needed because the distance
    // from -max to max does not fit in 32.
    return bits < 0 ? int64_t{INT32_MIN} - bits : int64_t{bits};
  };
  return std::llabs(ordered(a) - ordered(b));
}

// Bit patterns spread over every float, both signs, with the edges of each binade.
std::vector<float> SampledFloats() {
  std::vector<float> out;
  // The counter has 64 bits because the end, 2^32, does not fit in 32 and a narrower counter would
  // wrap round without ending. The step is odd, so the low bits of the mantissa vary too; it gives
  // about 65,550 samples, not-a-number patterns among them.
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 65521)
    out.push_back(std::bit_cast<float>(uint32_t(bits)));
  // 2^-149 is the smallest denormal and 2^127 the highest power of two a float holds.
  for (int e = -149; e <= 127; ++e) {
    for (float sign : {1.0f, -1.0f}) {
      const float p = sign * std::ldexp(1.0f, e);
      // The power itself, its neighbour towards zero and its neighbour away from zero; sign * kInf
      // points outwards for both signs. The inner neighbour of 2^-149 is zero.
      out.insert(out.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, sign * kInf)});
    }
  }
  return out;
}

// The arguments that matter most to the battle: angles and ratios, densely.
std::vector<float> DenseSmallFloats() {
  std::vector<float> out;
  // About 16,400 values. The sum rounds as it goes, so the points are not exact multiples of the
  // step.
  for (float x = -8.0f; x <= 8.0f; x += 0.000977f) out.push_back(x);
  return out;
}

// One row of the sweep: the function under test and the double function whose rounded result it is
// measured against. Both are plain function pointers, so the lambdas in the table must not capture
// anything.
struct OneArgument {
  const char* name;
  float (*own)(float);
  double (*reference)(double);
};

// Functions of two arguments are swept with one of them fixed. The reference widens the same
// float, as in double{-0.7f}: the double -0.7 is another number, and the two sides would then be
// given different inputs. Constants such as 2.5 and -3 are exact in both types and need no such
// care.
const OneArgument kOneArgument[] = {
    {"sin", logic::FloatSin, [](double x) { return std::sin(x); }},
    {"cos", logic::FloatCos, [](double x) { return std::cos(x); }},
    {"tan", logic::FloatTan, [](double x) { return std::tan(x); }},
    {"asin", logic::FloatAsin, [](double x) { return std::asin(x); }},
    {"acos", logic::FloatAcos, [](double x) { return std::acos(x); }},
    {"cbrt", logic::FloatCbrt, [](double x) { return std::cbrt(x); }},
    {"log", logic::FloatLog, [](double x) { return std::log(x); }},
    {"atan2(x, 1)", [](float x) { return logic::FloatAtan2(x, 1.0f); }, [](double x) { return std::atan2(x, 1.0); }},
    {"atan2(-0.7, x)", [](float x) { return logic::FloatAtan2(-0.7f, x); },
     [](double x) { return std::atan2(double{-0.7f}, x); }},
    {"atan2(x, -3e-30)", [](float x) { return logic::FloatAtan2(x, -3e-30f); },
     [](double x) { return std::atan2(x, double{-3e-30f}); }},
    {"pow(2.5, x)", [](float x) { return logic::FloatPow(2.5f, x); }, [](double x) { return std::pow(2.5, x); }},
    {"pow(x, 1.37)", [](float x) { return logic::FloatPow(x, 1.37f); },
     [](double x) { return std::pow(x, double{1.37f}); }},
    {"pow(x, -3)", [](float x) { return logic::FloatPow(x, -3.0f); }, [](double x) { return std::pow(x, -3.0); }},
    {"pow(-x, 7)", [](float x) { return logic::FloatPow(-x, 7.0f); }, [](double x) { return std::pow(-x, 7.0); }},
    {"hypot(x, 3e-3)", [](float x) { return logic::FloatHypot(x, 3e-3f); },
     [](double x) { return std::hypot(x, double{3e-3f}); }},
    {"hypot(x, 1e38)", [](float x) { return logic::FloatHypot(x, 1e38f); },
     [](double x) { return std::hypot(x, double{1e38f}); }},
};

TEST(FloatMath, EachFunctionIsWithinAnUlpOfTheCorrectlyRoundedValueOverTheWholeRange) {
  const std::vector<float> sampled = SampledFloats();
  const std::vector<float> dense = DenseSmallFloats();
  for (const OneArgument& f : kOneArgument) {
    int64_t worst = 0;
    float worstAt = 0;
    int64_t off = 0;
    for (const std::vector<float>* inputs : {&sampled, &dense}) {
      for (float x : *inputs) {
        // Rounding the reference to float comes first, so the distance counts floats and not
        // digits that a float cannot hold.
        const int64_t apart = UlpsApart(f.own(x), static_cast<float>(f.reference(x)));
        // Counts each input that misses the rounded reference at all. The limit on it below is far
        // stricter than the one on the worst distance: eight misses among some 80,000 inputs.
        if (apart > 0) ++off;
        if (apart > worst) {
          worst = apart;
          worstAt = x;
        }
      }
    }
    // The argument is printed in hexadecimal as well, which gives its exact value for repeating
    // the call.
    EXPECT_LE(worst, 1) << f.name << " at " << worstAt << " (" << std::hexfloat << worstAt << ")";
    // Worked out in double, the result is almost always the correctly rounded one.
    EXPECT_LE(off, 8) << f.name;
  }
}

TEST(FloatMath, SineAndCosineReduceHugeArgumentsAndThoseNearMultiplesOfHalfPi) {
  // Beyond 2^28 the reduction goes through the bits of 2 / pi; near multiples of pi / 2 the
  // result is tiny and only an exact reduction keeps its digits.
  const float cases[] = {1e6f,
                         1.0e6f + 0.0625f,
                         16777215.0f,
                         268435456.0f,
                         4.2e8f,
                         1e10f,
                         1.5e20f,
                         3.0e38f,
                         kMax,
                         -kMax,
                         1.5707964f,
                         3.1415927f,
                         4.712389f,
                         6.2831855f,
                         205887.42f,
                         1.9255355e8f,
                         16367173.0f * 4.7223665e21f};
  for (float x : cases) {
    // Each argument is tried with both neighbours. Above kMax the neighbour is infinity, where
    // both sides give not-a-number and count as equal.
    for (float probe : {x, std::nextafter(x, 0.0f), std::nextafter(x, kInf)}) {
      // The sine of 3.1415927f is about -8.7e-8, which is just the gap between that float and pi.
      // A reduction with a rounded pi would lose it.
      EXPECT_LE(UlpsApart(logic::FloatSin(probe), static_cast<float>(std::sin(double{probe}))), 1) << probe;
      EXPECT_LE(UlpsApart(logic::FloatCos(probe), static_cast<float>(std::cos(double{probe}))), 1) << probe;
      EXPECT_LE(UlpsApart(logic::FloatTan(probe), static_cast<float>(std::tan(double{probe}))), 1) << probe;
    }
  }
}

// One call with its result already worked out and the value it must have; the text names the call
// in a failure.
struct Exact {
  const char* what;
  float got;
  float expected;
};

void ExpectIdentical(const Exact& c) {
  // Not-a-number never equals itself, so it needs a branch of its own. Its sign and payload are
  // not compared.
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
  } else {
    EXPECT_EQ(c.got, c.expected) << c.what;
    // -0 == +0 holds, so the comparison above would let the wrong zero through.
    EXPECT_EQ(std::signbit(c.got), std::signbit(c.expected)) << c.what << " has the wrong sign of zero";
  }
}

TEST(FloatMath, ZerosInfinitiesAndNaNsGiveCsResults) {
  using namespace logic;
  // Cases sit on both sides of each limit. 1.0000001f is the first float above 1, so asin must
  // already refuse it. hypot(max, max) is about 4.8e38 and overflows, while hypot(3e38, 1e38),
  // about 3.16e38, still fits although the squares would not fit in a float. For hypot an infinite
  // side wins even over not-a-number.
  const Exact cases[] = {
      {"sin(-0)", FloatSin(-0.0f), -0.0f},
      {"sin(+0)", FloatSin(0.0f), 0.0f},
      {"sin(denormal)", FloatSin(-kDenormal), -kDenormal},
      {"sin(inf)", FloatSin(kInf), kNaN},
      {"sin(nan)", FloatSin(kNaN), kNaN},
      {"cos(-0)", FloatCos(-0.0f), 1.0f},
      {"cos(-inf)", FloatCos(-kInf), kNaN},
      {"tan(-0)", FloatTan(-0.0f), -0.0f},
      {"tan(inf)", FloatTan(kInf), kNaN},
      {"asin(-0)", FloatAsin(-0.0f), -0.0f},
      {"asin(1)", FloatAsin(1.0f), kHalfPi},
      {"asin(-1)", FloatAsin(-1.0f), -kHalfPi},
      {"asin(1.0000001)", FloatAsin(1.0000001f), kNaN},
      {"asin(nan)", FloatAsin(kNaN), kNaN},
      {"acos(1)", FloatAcos(1.0f), 0.0f},
      {"acos(-1)", FloatAcos(-1.0f), kPi},
      {"acos(-0)", FloatAcos(-0.0f), kHalfPi},
      {"acos(-1.5)", FloatAcos(-1.5f), kNaN},
      {"acos(inf)", FloatAcos(kInf), kNaN},
      {"atan2(+0, +0)", FloatAtan2(0.0f, 0.0f), 0.0f},
      {"atan2(-0, +0)", FloatAtan2(-0.0f, 0.0f), -0.0f},
      {"atan2(+0, -0)", FloatAtan2(0.0f, -0.0f), kPi},
      {"atan2(-0, -0)", FloatAtan2(-0.0f, -0.0f), -kPi},
      {"atan2(+0, -1)", FloatAtan2(0.0f, -1.0f), kPi},
      {"atan2(-0, -1)", FloatAtan2(-0.0f, -1.0f), -kPi},
      {"atan2(-0, 1)", FloatAtan2(-0.0f, 1.0f), -0.0f},
      {"atan2(1, 0)", FloatAtan2(1.0f, 0.0f), kHalfPi},
      {"atan2(-1, -0)", FloatAtan2(-1.0f, -0.0f), -kHalfPi},
      {"atan2(1, 1)", FloatAtan2(1.0f, 1.0f), kPi * 0.25f},
      {"atan2(-1, -1)", FloatAtan2(-1.0f, -1.0f), kThreeQuarterPi * -1.0f},
      {"atan2(1, -1)", FloatAtan2(1.0f, -1.0f), kThreeQuarterPi},
      {"atan2(inf, inf)", FloatAtan2(kInf, kInf), kPi * 0.25f},
      {"atan2(-inf, -inf)", FloatAtan2(-kInf, -kInf), -kThreeQuarterPi},
      {"atan2(inf, 5)", FloatAtan2(kInf, 5.0f), kHalfPi},
      {"atan2(5, -inf)", FloatAtan2(5.0f, -kInf), kPi},
      {"atan2(-5, inf)", FloatAtan2(-5.0f, kInf), -0.0f},
      {"atan2(nan, 1)", FloatAtan2(kNaN, 1.0f), kNaN},
      {"atan2(1, nan)", FloatAtan2(1.0f, kNaN), kNaN},
      {"atan2(max, denormal)", FloatAtan2(kMax, kDenormal), kHalfPi},
      {"cbrt(-27)", FloatCbrt(-27.0f), -3.0f},
      {"cbrt(-0)", FloatCbrt(-0.0f), -0.0f},
      {"cbrt(-inf)", FloatCbrt(-kInf), -kInf},
      {"cbrt(1e-45)", FloatCbrt(kDenormal), static_cast<float>(std::cbrt(double{kDenormal}))},
      {"cbrt(nan)", FloatCbrt(kNaN), kNaN},
      {"cbrt(0.125)", FloatCbrt(0.125f), 0.5f},
      {"log(+0)", FloatLog(0.0f), -kInf},
      {"log(-0)", FloatLog(-0.0f), -kInf},
      {"log(-1)", FloatLog(-1.0f), kNaN},
      {"log(-inf)", FloatLog(-kInf), kNaN},
      {"log(inf)", FloatLog(kInf), kInf},
      {"log(1)", FloatLog(1.0f), 0.0f},
      {"log(nan)", FloatLog(kNaN), kNaN},
      {"hypot(max, max)", FloatHypot(kMax, kMax), kInf},
      {"hypot(3e38, 1e38)", FloatHypot(3e38f, 1e38f), static_cast<float>(std::hypot(double{3e38f}, double{1e38f}))},
      {"hypot(-3, 4)", FloatHypot(-3.0f, 4.0f), 5.0f},
      {"hypot(denormal, 0)", FloatHypot(kDenormal, 0.0f), kDenormal},
      {"hypot(nan, -inf)", FloatHypot(kNaN, -kInf), kInf},
      {"hypot(inf, nan)", FloatHypot(kInf, kNaN), kInf},
      {"hypot(nan, 1)", FloatHypot(kNaN, 1.0f), kNaN},
  };
  for (const Exact& c : cases) ExpectIdentical(c);
}

TEST(FloatMath, PowerFollowsC99sSpecialCases) {
  using logic::FloatPow;
  // With a negative base or -0 the sign depends on whether the exponent is an odd integer: -0 to
  // the -3 is -inf, but to the -2 or -0.5 it is +inf. From 2^24 upwards every finite float is an
  // even integer, so 2^24 - 1 is the largest odd exponent there is. At the small end 2^-149 is the
  // last denormal, and 2^-151 is below half of it and rounds to zero.
  const Exact cases[] = {
      {"pow(nan, 0)", FloatPow(kNaN, 0.0f), 1.0f},
      {"pow(nan, -0)", FloatPow(kNaN, -0.0f), 1.0f},
      {"pow(1, nan)", FloatPow(1.0f, kNaN), 1.0f},
      {"pow(1, inf)", FloatPow(1.0f, kInf), 1.0f},
      {"pow(-1, inf)", FloatPow(-1.0f, kInf), 1.0f},
      {"pow(-1, -inf)", FloatPow(-1.0f, -kInf), 1.0f},
      {"pow(nan, 1)", FloatPow(kNaN, 1.0f), kNaN},
      {"pow(2, nan)", FloatPow(2.0f, kNaN), kNaN},
      {"pow(+0, -3)", FloatPow(0.0f, -3.0f), kInf},
      {"pow(-0, -3)", FloatPow(-0.0f, -3.0f), -kInf},
      {"pow(-0, -2)", FloatPow(-0.0f, -2.0f), kInf},
      {"pow(-0, -0.5)", FloatPow(-0.0f, -0.5f), kInf},
      {"pow(-0, -inf)", FloatPow(-0.0f, -kInf), kInf},
      {"pow(-0, 3)", FloatPow(-0.0f, 3.0f), -0.0f},
      {"pow(-0, 2)", FloatPow(-0.0f, 2.0f), 0.0f},
      {"pow(-0, 0.5)", FloatPow(-0.0f, 0.5f), 0.0f},
      {"pow(+0, 3)", FloatPow(0.0f, 3.0f), 0.0f},
      {"pow(0.5, -inf)", FloatPow(0.5f, -kInf), kInf},
      {"pow(-2, -inf)", FloatPow(-2.0f, -kInf), 0.0f},
      {"pow(-0.5, inf)", FloatPow(-0.5f, kInf), 0.0f},
      {"pow(2, inf)", FloatPow(2.0f, kInf), kInf},
      {"pow(-inf, -3)", FloatPow(-kInf, -3.0f), -0.0f},
      {"pow(-inf, -2)", FloatPow(-kInf, -2.0f), 0.0f},
      {"pow(-inf, 3)", FloatPow(-kInf, 3.0f), -kInf},
      {"pow(-inf, 2.5)", FloatPow(-kInf, 2.5f), kInf},
      {"pow(inf, -1)", FloatPow(kInf, -1.0f), 0.0f},
      {"pow(inf, 0.5)", FloatPow(kInf, 0.5f), kInf},
      {"pow(-8, 1/3)", FloatPow(-8.0f, 1.0f / 3.0f), kNaN},
      {"pow(-2, 3)", FloatPow(-2.0f, 3.0f), -8.0f},
      {"pow(-2, 2^24)", FloatPow(-2.0f, 16777216.0f), kInf},
      {"pow(-1, 2^25)", FloatPow(-1.0f, 33554432.0f), 1.0f},
      {"pow(-1, 2^24 - 1)", FloatPow(-1.0f, 16777215.0f), -1.0f},
      {"pow(2, 10)", FloatPow(2.0f, 10.0f), 1024.0f},
      {"pow(10, -2)", FloatPow(10.0f, -2.0f), 0.01f},
      {"pow(2, -149)", FloatPow(2.0f, -149.0f), kDenormal},
      {"pow(2, -151)", FloatPow(2.0f, -151.0f), 0.0f},
      {"pow(2, 128)", FloatPow(2.0f, 128.0f), kInf},
      {"pow(-2, 129)", FloatPow(-2.0f, 129.0f), -kInf},
      {"pow(9, 0.5)", FloatPow(9.0f, 0.5f), 3.0f},
      {"pow(max, 1)", FloatPow(kMax, 1.0f), kMax},
  };
  for (const Exact& c : cases) ExpectIdentical(c);
}

// Arguments whose results the compiler works out while compiling; the test then runs the same
// calls on values it cannot see through.
constexpr float kArguments[] = {0.0f,  -0.0f,  1e-30f,     0.1f, 0.5f, 0.7853982f, 1.0f,  1.5707964f, 2.5f,
                                -3.0f, 100.0f, 12345.678f, 1e6f, 3e8f, 1e20f,      3e38f, -kInf,      kNaN};
// Taken from the table, so a new argument lengthens the results and the loops with it.
constexpr int kCount = sizeof kArguments / sizeof kArguments[0];
// One row for each argument, one column for each function. The eleven columns are counted again in
// the run-time test and its loop; all have to change together.
struct Folded {
  float values[kCount][11] = {};
};
// The column order here must match the run array in the test below, which pairs results by index
// alone.
constexpr Folded FoldAll() {
  Folded out;
  for (int i = 0; i < kCount; ++i) {
    const float x = kArguments[i];
    // Brings arguments above 1 into the domain of asin and acos: 2.5 becomes 0.4. Those below -1
    // stay outside and not-a-number passes through unchanged, so these results are compared as
    // well. The test must repeat the same expression.
    const float clamped = x > 1.0f ? 1.0f / x : x;
    out.values[i][0] = logic::FloatSin(x);
    out.values[i][1] = logic::FloatCos(x);
    out.values[i][2] = logic::FloatTan(x);
    out.values[i][3] = logic::FloatAtan2(x, 0.75f);
    out.values[i][4] = logic::FloatAtan2(-0.25f, x);
    out.values[i][5] = logic::FloatAsin(clamped);
    out.values[i][6] = logic::FloatAcos(clamped);
    out.values[i][7] = logic::FloatCbrt(x);
    out.values[i][8] = logic::FloatLog(x);
    out.values[i][9] = logic::FloatPow(x, -1.25f);
    out.values[i][10] = logic::FloatHypot(x, 0.5f);
  }
  return out;
}
// A constexpr variable has to be worked out by the compiler; a call that could not be would stop
// the build.
constexpr Folded kFolded = FoldAll();
// Row 4 is the argument 0.5, so reordering the arguments breaks this line.
static_assert(logic::FloatSin(0.5f) == kFolded.values[4][0]);

TEST(FloatMath, TheCompilerFoldsACallToTheValueTheProgramComputes) {
  for (int i = 0; i < kCount; ++i) {
    // A volatile read happens at run time, so the compiler cannot put in the known argument and
    // fold the calls after all.
    volatile float hidden = kArguments[i];
    const float x = hidden;
    const float clamped = x > 1.0f ? 1.0f / x : x;
    // Same functions, constants and order as the columns filled in FoldAll.
    const float run[11] = {logic::FloatSin(x),          logic::FloatCos(x),           logic::FloatTan(x),
                           logic::FloatAtan2(x, 0.75f), logic::FloatAtan2(-0.25f, x), logic::FloatAsin(clamped),
                           logic::FloatAcos(clamped),   logic::FloatCbrt(x),          logic::FloatLog(x),
                           logic::FloatPow(x, -1.25f),  logic::FloatHypot(x, 0.5f)};
    // Bits are compared, not values: this tells -0 from +0, and lets a not-a-number result match
    // its folded twin, which == never would.
    for (int f = 0; f < 11; ++f)
      EXPECT_EQ(std::bit_cast<uint32_t>(run[f]), std::bit_cast<uint32_t>(kFolded.values[i][f]))
          << "argument " << x << ", function " << f;
  }
}

TEST(FloatMath, TheCompileTimeSquareRootRoundsAsTheProcessorsDoes) {
  // Doubles of every size (subnormal to huge), and the float squares the functions take roots of.
  std::vector<double> inputs = {0x1p-1074, 0x1.8p-1070, 0x1p-1022, 0.5, 2.0, 3.0, 0x1.fffffffffffffp+1023};
  // Walks the bit patterns of the positive doubles and ends before infinity's pattern. The step is
  // about a seventeenth of a binade, so each exponent of the normal numbers is met some 17 times,
  // about 34,000 values in all.
  for (uint64_t bits = 1; bits < 0x7FF0000000000000ull; bits += 0x0000F3A1C2D3E4F5ull)
    inputs.push_back(std::bit_cast<double>(bits));
  // The square of a float is exact in double, 24 + 24 bits fitting into 53, and even the largest
  // one is far from overflowing; only the added 0.25 may round. Infinities and not-a-number are
  // left out because their bits need not agree.
  for (float f : SampledFloats())
    if (std::isfinite(f)) inputs.push_back(double{f} * double{f} + 0.25);
  // IEEE square roots are correctly rounded, so there is one right answer for each input and no
  // tolerance is given.
  for (double x : inputs)
    EXPECT_EQ(std::bit_cast<uint64_t>(logic::float_kernels::SoftSqrt(x)), std::bit_cast<uint64_t>(std::sqrt(x)))
        << std::hexfloat << x;
  EXPECT_TRUE(std::isnan(logic::float_kernels::SoftSqrt(-1.0)));
  EXPECT_EQ(logic::float_kernels::SoftSqrt(-0.0), 0.0);
  // The equality before this holds for either zero; the sign needs its own check.
  EXPECT_TRUE(std::signbit(logic::float_kernels::SoftSqrt(-0.0)));
}

}  // namespace

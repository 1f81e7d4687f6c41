// Round: banker's rounding, independent of the FPU mode, loud on bad input.
#include "platform/basics/round.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>

#include "platform/basics/exceptions.h"

namespace {

// Round is checked against a table of chosen values, against std::nearbyint on random ones, and
// for EInvalidOp where no result exists. The first two checks run in four FPU rounding modes. That
// mode outlives a test, so each test that changes it holds a TModeGuard.
struct TRoundCase {
  double in;
  std::int32_t out;
};

// Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14. 0.49999999999999994 is the largest
// double below one half; adding 0.5 and truncating would wrongly give 1. -2147483648.5 ties to the
// even -2147483648, which still fits.
const TRoundCase Cases[] = {
    {12.5, 12},   {13.5, 14},   {-0.5, 0},    {-1.5, -2},  {25.0, 25},  {37.5, 38},
    {0.49999999999999994, 0},   {-0.49999999999999994, 0}, {2.5000000000000004, 3},
    {1e-300, 0},  {-2.5, -2},   {-3.5, -4},   {0.0, 0},    {-0.0, 0},
    {2147483647.0, 2147483647}, {2147483647.4, 2147483647}, {-2147483648.0, -2147483648},
    {-2147483648.5, -2147483648},
};

const int Modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// Restores round-to-nearest even if an assertion fails mid-test.
struct TModeGuard {
  ~TModeGuard() { std::fesetround(FE_TONEAREST); }
};

TEST(Round, GivesNearestWithHalvesToEvenInEveryFpuMode) {
  TModeGuard guard;
  for (int mode : Modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const auto& c : Cases) EXPECT_EQ(Round(c.in), c.out) << c.in << " in mode " << mode;
  }
}

TEST(Round, AgreesWithTiesToEvenOverTheWholeRange) {
  TModeGuard guard;
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> wide(-2147483648.0, 2147483647.0);
  std::uniform_int_distribution<std::int32_t> whole(-100000, 100000);
  for (int mode : Modes) {
    for (int i = 0; i < 20000; ++i) {
      // Wide values, and exact and near halves, which are where rounding goes wrong.
      const double half = whole(gen) + 0.5;
      for (double x : {wide(gen), half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)}) {
        // std::nearbyint obeys the current mode, so the expected value needs round-to-nearest; the
        // mode under test is set only afterwards.
        std::fesetround(FE_TONEAREST);
        const double expected = std::nearbyint(x);
        std::fesetround(mode);
        ASSERT_EQ(Round(x), static_cast<std::int32_t>(expected)) << x << " in mode " << mode;
      }
    }
  }
}

TEST(Round, RaisesOnValuesWithNoInt32Result) {
  for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), 2147483647.5, 2147483648.0, -2147483649.0,
                   -2147483648.51, 1e300}) {
    // 2147483647.5 raises because its even neighbour, 2147483648, is one past the int32 maximum.
    EXPECT_THROW(Round(x), EInvalidOp) << x;
  }
}

}  // namespace

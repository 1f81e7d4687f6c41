// The platform's generator: 32-bit resolution, range, seeding.
#include "platform/basics/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> Draws(std::uint64_t seed, int count) {
  SetRandSeed(seed);
  std::vector<double> out;
  for (int i = 0; i < count; ++i) out.push_back(Random());
  return out;
}

TEST(Random, YieldsMultiplesOfTwoToTheMinus32InUnitInterval) {
  double sum = 0;
  for (double r : Draws(1, 100000)) {
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    const double scaled = r * 4294967296.0;
    ASSERT_EQ(scaled, std::floor(scaled)) << r;
    sum += r;
  }
  // Uniform: the mean of 100000 draws lies within a few standard errors of 1/2.
  EXPECT_NEAR(sum / 100000, 0.5, 0.005);
}

TEST(Random, SameSeedReplaysAndOtherSeedsDiffer) {
  EXPECT_EQ(Draws(42, 1000), Draws(42, 1000));
  EXPECT_NE(Draws(42, 1000), Draws(43, 1000));
}

}  // namespace

// The dance's rectangles for known streams, the draw count and order, and replay.
#include "dance/choreography.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<TRect> Dance(TRandomSource source) {
  TChoreography choreography;
  std::vector<TRect> frames;
  for (int i = 0; i < TChoreography::FrameCount; ++i) frames.push_back(choreography.NextFrame(source));
  return frames;
}

std::vector<TRect> DanceOnConstant(double r) {
  auto constant = [r] { return r; };
  return Dance(constant);
}

// Frame numbers below count from 1 over the whole dance: 1-200 breathe, 201-400 wander.
struct ConstantCase {
  double r;
  int frame;
  TRect expected;
};

const ConstantCase ConstantCases[] = {
    {0.5, 1, {100, 100, 775, 600}},
    {0.5, 200, {100, 100, 775, 600}},
    {0.5, 201, {127, 198, 802, 698}},
    {0.5, 300, {-33, 91, 642, 591}},
    {0.5, 400, {133, 202, 808, 702}},
    {0.0, 1, {100, 100, 750, 600}},
    {0.0, 201, {114, 185, 764, 685}},
    {0.0, 400, {-2367, -2297, -1717, -1797}},
    {1.0 - 0x1p-32, 1, {100, 100, 800, 600}},
    {1.0 - 0x1p-32, 400, {2630, 2700, 3330, 3200}},
    {0.25, 1, {100, 100, 762, 600}},  // 12.5 rounds down to 12
    {0.75, 1, {100, 100, 788, 600}},  // 37.5 rounds up to 38
};

TEST(Choreography, GivesTheKnownFramesForConstantStreams) {
  for (const auto& c : ConstantCases) {
    const auto frames = DanceOnConstant(c.r);
    EXPECT_EQ(frames[c.frame - 1], c.expected) << "r = " << c.r << ", frame " << c.frame;
  }
}

TEST(Choreography, BreathesInPlaceForTheWholeFirstPhase) {
  const auto frames = DanceOnConstant(0.5);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(frames[i], (TRect{100, 100, 775, 600})) << i;
}

TEST(Choreography, HalfStreamDescribesABowlWithHalvesRoundedToEven) {
  const auto frames = DanceOnConstant(0.5);
  auto wander = [&](int i) { return frames[200 + i - 1]; };
  // x bottoms out at -33 from wandering frame 84 through 115: the steps of
  // exactly -0.5 (frame 85) and +0.5 (frame 115) round to 0, not away from zero.
  EXPECT_EQ(wander(83).Left, -32);
  for (int i = 84; i <= 115; ++i) EXPECT_EQ(wander(i).Left, -33) << i;
  EXPECT_EQ(wander(116).Left, -32);
  EXPECT_EQ(wander(76).Top, 92);
  for (int i = 77; i <= 122; ++i) EXPECT_EQ(wander(i).Top, 91) << i;
  EXPECT_EQ(wander(123).Top, 92);
}

TEST(Choreography, EveryFrameIs650To700WideAnd500High) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  auto source = [&] { return uniform(gen); };
  for (const TRect& r : Dance(source)) {
    EXPECT_GE(r.Width(), 650);
    EXPECT_LE(r.Width(), 700);
    EXPECT_EQ(r.Height(), 500);
  }
}

// A source that hands out distinct values and records which frame drew each.
struct Recorder {
  std::vector<double> values;
  std::size_t next = 0;
  double operator()() { return values.at(next++); }
};

TEST(Choreography, DrawsOneValuePerBreathAndThreePerStepInTheStatedOrder) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Recorder recorder;
  for (int i = 0; i < 800; ++i) recorder.values.push_back(uniform(gen));
  const auto frames = Dance(recorder);
  EXPECT_EQ(recorder.next, 800u);

  // Check each frame against the value it must have drawn, in order:
  // breathing frame k draws value k; wandering frame i draws x-jitter,
  // y-jitter, then width.
  auto width = [](double r) { return 650 + static_cast<std::int64_t>(std::nearbyint(50 * r)); };
  for (int k = 0; k < 200; ++k) EXPECT_EQ(frames[k].Width(), width(recorder.values[k])) << k;
  std::int64_t x = 130, y = 200;
  for (int i = 1; i <= 200; ++i) {
    const double* v = &recorder.values[200 + 3 * (i - 1)];
    x += static_cast<std::int64_t>(std::nearbyint((i - 100) / 30.0 + 25 * (v[0] - 0.5)));
    y += static_cast<std::int64_t>(std::nearbyint((i - 100) / 45.0 + 25 * (v[1] - 0.5)));
    const TRect& r = frames[199 + i];
    ASSERT_EQ(r.Left, x) << i;
    ASSERT_EQ(r.Top, y) << i;
    ASSERT_EQ(r.Width(), width(v[2])) << i;
  }
}

TEST(Choreography, ResetStartsEachDanceAfreshAndAStreamReplaysExactly) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Recorder recorder;
  auto live = [&] {
    recorder.values.push_back(uniform(gen));
    return recorder.values.back();
  };
  TChoreography choreography;
  std::vector<TRect> first;
  for (int i = 0; i < TChoreography::FrameCount; ++i) first.push_back(choreography.NextFrame(live));
  EXPECT_EQ(choreography.Phase(), dpWander);

  choreography.Reset();
  EXPECT_EQ(choreography.Phase(), dpBreathe);
  std::vector<TRect> replay;
  for (int i = 0; i < TChoreography::FrameCount; ++i) replay.push_back(choreography.NextFrame(recorder));
  EXPECT_EQ(replay, first);
}

}  // namespace

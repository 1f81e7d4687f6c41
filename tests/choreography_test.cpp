// The dance's rectangles for known streams, which draw feeds which coordinate, and replay.
#include "dance/choreography.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<TRect> Dance(TRandomSource source) {
  TChoreography choreography;
  std::vector<TRect> frames;
  for (int i = 0; i < 400; ++i) frames.push_back(choreography.NextFrame(source));
  return frames;
}

std::vector<TRect> DanceOnConstant(double r) {
  auto constant = [r] { return r; };
  return Dance(constant);
}

// Frame numbers below count from 1 over the whole dance: 1-200 breathe, 201-400 wander.
// Every frame from first to last must be the expected rectangle.
struct TConstantCase {
  double r;
  int first;
  int last;
  TRect expected;
};

const TConstantCase ConstantCases[] = {
    {0.5, 1, 200, {100, 100, 775, 600}},  // breathing in place for the whole phase
    {0.5, 201, 201, {127, 198, 802, 698}},
    {0.5, 300, 300, {-33, 91, 642, 591}},
    {0.5, 400, 400, {133, 202, 808, 702}},
    {0.0, 1, 200, {100, 100, 750, 600}},
    {0.0, 201, 201, {114, 185, 764, 685}},
    {0.0, 400, 400, {-2367, -2297, -1717, -1797}},
    {1.0 - 0x1p-32, 1, 200, {100, 100, 800, 600}},
    {1.0 - 0x1p-32, 400, 400, {2630, 2700, 3330, 3200}},
    {0.25, 1, 1, {100, 100, 762, 600}},  // 12.5 rounds down to 12
    {0.75, 1, 1, {100, 100, 788, 600}},  // 37.5 rounds up to 38
};

TEST(Choreography, GivesTheKnownFramesForConstantStreams) {
  for (const auto& c : ConstantCases) {
    const auto frames = DanceOnConstant(c.r);
    for (int frame = c.first; frame <= c.last; ++frame)
      EXPECT_EQ(frames[frame - 1], c.expected) << "r = " << c.r << ", frame " << frame;
  }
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

// Draw n (from 0) yields ((269 n) mod 800 + 0.5) / 800. As 269 is prime to
// 800, the 800 draws are the values (k + 0.5) / 800, each once, and
// neighbouring draws lie about a third apart, so a draw taken out of turn
// moves a coordinate by several pixels. No sum of the dance lands within
// 1/10000 of a half, so the figures below do not hang on how a tie rounds.
struct TMarkedStream {
  int drawn = 0;
  double operator()() {
    if (drawn == 800) throw std::out_of_range("an 801st draw");
    return ((269 * drawn++) % 800 + 0.5) / 800;
  }
};

// Worked out from the rules with exact fractions. Breathing frame f takes
// draw f-1: frame 1, r = 0.000625, width 650 + Round(0.03125) = 650; frame 200,
// draw 199, r = 731.5/800, width 650 + Round(45.71875) = 696. Wandering
// frame i takes draws 197 + 3i (x jitter), 198 + 3i (y jitter), 199 + 3i (width):
// frame 1 (201 overall) takes 0.250625, 0.586875, 0.923125, so
//   x = 130 + Round(-99/30 + 25 * (0.250625 - 0.5)) = 130 + Round(-9.534375) = 120,
//   y = 200 + Round(-99/45 + 25 * (0.586875 - 0.5)) = 200 + Round(-0.028125) = 200,
//   width = 650 + Round(50 * 0.923125) = 650 + Round(46.15625) = 696;
// frame 2 (202 overall) takes 0.259375, 0.595625, 0.931875, so
//   x = 120 + Round(-98/30 - 6.015625) = 111, y = 200 + Round(-98/45 + 2.390625) = 200,
//   width = 650 + Round(46.59375) = 697.
struct TMarkedFrame {
  int frame;
  TRect expected;
};

const TMarkedFrame MarkedFrames[] = {
    {1, {100, 100, 750, 600}},   {2, {100, 100, 767, 600}},   {3, {100, 100, 784, 600}},
    {200, {100, 100, 796, 600}}, {201, {120, 200, 816, 700}}, {202, {111, 200, 808, 700}},
    {203, {102, 200, 799, 700}}, {300, {75, 90, 764, 590}},   {400, {391, 240, 1074, 740}},
};

TEST(Choreography, TakesOneDrawPerBreathAndThreePerStepXThenYThenWidth) {
  TMarkedStream stream;
  const auto frames = Dance(stream);
  EXPECT_EQ(stream.drawn, 800);
  for (const auto& m : MarkedFrames) EXPECT_EQ(frames[m.frame - 1], m.expected) << "frame " << m.frame;
}

// A recorded stream, replayed value by value.
struct TReplay {
  std::vector<double> values;
  std::size_t next = 0;
  double operator()() { return values.at(next++); }
};

TEST(Choreography, ResetStartsEachDanceAfreshAndAStreamReplaysExactly) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  TReplay recorded;
  auto live = [&] {
    recorded.values.push_back(uniform(gen));
    return recorded.values.back();
  };
  TChoreography choreography;
  std::vector<TRect> first;
  for (int i = 0; i < 400; ++i) first.push_back(choreography.NextFrame(live));
  EXPECT_EQ(choreography.Phase(), dpWander);

  choreography.Reset();
  EXPECT_EQ(choreography.Phase(), dpBreathe);
  std::vector<TRect> replay;
  for (int i = 0; i < 400; ++i) replay.push_back(choreography.NextFrame(recorded));
  EXPECT_EQ(replay, first);
}

}  // namespace

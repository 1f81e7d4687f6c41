// The two phases of a dance: breathing in place, then a drifting random walk.
#include "dance/choreography.h"

#include "platform/basics/round.h"

namespace {

constexpr int BreatheFrames = 200;
constexpr int WanderFrames = 200;
static_assert(BreatheFrames + WanderFrames == TChoreography::FrameCount);

constexpr std::int32_t WanderStartX = 130;
constexpr std::int32_t WanderStartY = 200;
constexpr std::int32_t BaseWidth = 650;
constexpr double WidthSpread = 50.0;
constexpr std::int32_t Height = 500;
constexpr int DriftMidpoint = 100;
constexpr double HorizontalDriftDivisor = 30.0;
constexpr double VerticalDriftDivisor = 45.0;
constexpr double JitterFactor = 25.0;

// One step of the walk: the drift of frame i plus a jitter in [-12.5, 12.5),
// summed in double and rounded once.
std::int32_t Step(int frame, double divisor, double draw) {
  return Round((frame - DriftMidpoint) / divisor + JitterFactor * (draw - 0.5));
}

}  // namespace

void TChoreography::Reset() {
  phase_ = dpBreathe;
  frame_ = 1;
  x_ = OpeningLeft;
  y_ = OpeningTop;
}

TRect TChoreography::FrameAt(std::int32_t x, std::int32_t y, double widthDraw) const {
  return TRect{x, y, x + BaseWidth + Round(WidthSpread * widthDraw), y + Height};
}

TRect TChoreography::NextFrame(TRandomSource source) {
  if (phase_ == dpBreathe) {
    const TRect rect = FrameAt(x_, y_, source());
    if (++frame_ > BreatheFrames) {
      phase_ = dpWander;
      frame_ = 1;
      x_ = WanderStartX;
      y_ = WanderStartY;
    }
    return rect;
  }
  // The draw order is fixed: horizontal jitter, vertical jitter, width.
  const double horizontal = source();
  const double vertical = source();
  x_ += Step(frame_, HorizontalDriftDivisor, horizontal);
  y_ += Step(frame_, VerticalDriftDivisor, vertical);
  const TRect rect = FrameAt(x_, y_, source());
  ++frame_;
  return rect;
}

// TChoreography: the arithmetic of a dance — which rectangle each of its 400
// frames is stretched into — free of any drawing, window or file code.
#pragma once

#include <cstdint>

#include "dance/random_source.h"
#include "platform/basics/rect.h"

enum TDancePhase { dpBreathe, dpWander };

class TChoreography {
 public:
  // Frames per dance, both phases together.
  static constexpr int FrameCount = 400;
  // Values one dance draws: one per breathing frame, three per wandering one.
  static constexpr int DrawsPerDance = 200 * 1 + 200 * 3;
  // Where the picture is first shown at its natural size.
  static constexpr std::int32_t OpeningLeft = 100;
  static constexpr std::int32_t OpeningTop = 100;

  TChoreography() { Reset(); }

  // Back to the start of a dance: breathing, frame 1, at (100, 100).
  void Reset();

  // The next frame's rectangle. Draws one value from source while
  // breathing and three while wandering (horizontal jitter, vertical
  // jitter, width), then advances. Call FrameCount times after Reset().
  TRect NextFrame(TRandomSource source);

  TDancePhase Phase() const { return phase_; }

 private:
  TRect FrameAt(std::int32_t x, std::int32_t y, double widthDraw) const;

  TDancePhase phase_ = dpBreathe;
  int frame_ = 1;  // 1 to 200 within the phase
  std::int32_t x_ = OpeningLeft;
  std::int32_t y_ = OpeningTop;
};

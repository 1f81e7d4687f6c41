// PlayDance: one whole dance of "mademoiselle.bmp" onto a canvas — the
// opening placement, then 400 stretched frames, each after a pause.
#pragma once

#include <cstdint>
#include <functional>

#include "dance/random_source.h"
#include "platform/graphics/canvas.h"

// The picture, looked for in the process's current directory.
inline constexpr const char* PictureFileName = "mademoiselle.bmp";

// Plays a dance with the platform's Randomize and Random and the real pause.
// Raises the picture's load error, with nothing drawn and nothing seeded,
// when "mademoiselle.bmp" cannot be loaded.
void PlayDance(TCanvas& canvas);

// What a dance is driven by. The program always uses the real ones; tests
// supply their own so a dance plays in milliseconds.
struct TDanceDrivers {
  std::function<void()> randomize;
  TRandomSource random;
  std::function<void(std::int64_t)> pause;
};

void PlayDance(TCanvas& canvas, const TDanceDrivers& drivers);

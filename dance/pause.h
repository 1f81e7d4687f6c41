// The pause between frames: a busy count of empty steps on the calling
// thread, with no sleep, timer, clock or event handling.
#pragma once

#include <cstdint>

// Steps in the pause before each frame.
constexpr std::int64_t PauseCount = 50'000'000;

// Counts count steps down to zero, about one processor cycle each.
void Pause(std::int64_t count);

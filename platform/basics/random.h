// The run-time random generator: Randomize seeds it, Random draws from it.
#pragma once

#include <cstdint>

// A uniform real k / 2^32 for a 32-bit k, so 0 <= r <= 1 - 2^-32.
double Random();

// Seeds the generator from the time of day, to the millisecond.
void Randomize();

// Sets the seed directly, so a test can replay a known stream.
void SetRandSeed(std::uint64_t seed);

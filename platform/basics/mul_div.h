// MulDivRound: a number scaled by a fraction in one step, rounded as the
// system's MulDiv rounds (named apart from it: Windows declares that one).
#pragma once

#include <cstdint>

// number × numerator ÷ denominator in 64 bits, rounded to the nearest
// integer with exact halves away from zero. Needs denominator != 0 and the
// product within 64 bits.
std::int64_t MulDivRound(std::int64_t number, std::int32_t numerator, std::int32_t denominator);

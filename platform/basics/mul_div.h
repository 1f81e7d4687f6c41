// MulDiv: a number scaled by a fraction in one step, rounded as the system's
// routine of that name rounds.
#pragma once

#include <cstdint>

// number × numerator ÷ denominator, the product taken in 64 bits, rounded to
// the nearest integer with exact halves away from zero. -1 when denominator
// is 0 or the result does not fit in 32 bits, as the system's routine gives.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);
// The same rounding on 64-bit numbers, for coordinates that reach past the
// 32-bit range. Needs denominator != 0 and the product within 64 bits.
std::int64_t MulDiv64(std::int64_t number, std::int32_t numerator, std::int32_t denominator);

// Round: the run-time rounding routine — nearest integer, exact halves to even.
#pragma once

#include <cstdint>

// Rounds x to the nearest 32-bit integer, an exact half going to the even
// neighbour, whatever rounding mode the floating-point unit was left in.
// NaN, infinities and results outside the int32_t range raise EInvalidOp.
std::int32_t Round(double x);

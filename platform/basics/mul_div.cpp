// MulDiv: one product, one division, halves away from zero.
#include "platform/basics/mul_div.h"

#include <limits>

std::int64_t MulDiv64(std::int64_t number, std::int32_t numerator, std::int32_t denominator) {
  std::int64_t product = number * numerator;
  std::int64_t divisor = denominator;
  if (divisor < 0) {
    divisor = -divisor;
    product = -product;
  }
  // Division truncates towards zero, so half the divisor added on the side
  // away from zero rounds an exact half away from it.
  const std::int64_t half = divisor / 2;
  return (product >= 0 ? product + half : product - half) / divisor;
}

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  const std::int64_t result = MulDiv64(number, numerator, denominator);
  if (result < std::numeric_limits<std::int32_t>::min() || result > std::numeric_limits<std::int32_t>::max())
    return -1;
  return static_cast<std::int32_t>(result);
}

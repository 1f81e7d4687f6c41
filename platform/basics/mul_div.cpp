// MulDivRound: one product, one division, halves away from zero.
#include "platform/basics/mul_div.h"

std::int64_t MulDivRound(std::int64_t number, std::int32_t numerator, std::int32_t denominator) {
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

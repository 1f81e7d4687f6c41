// Banker's rounding that does not depend on the FPU rounding mode.
#include "platform/basics/round.h"

#include <cmath>

#include "platform/basics/exceptions.h"

std::int32_t Round(double x) {
  if (!std::isfinite(x)) throw EInvalidOp();
  // floor is exact in every rounding mode, and so is x - floor(x) for any
  // finite double (the difference is representable), so no step depends on
  // the current mode.
  const double below = std::floor(x);
  const double fraction = x - below;
  double result = below;
  // Odd when half of it is not whole: exact too (halving a whole double, then its floor),
  // and no fmod, which the web page's module would carry for this one test.
  const bool odd = std::floor(below / 2.0) * 2.0 != below;
  if (fraction > 0.5 || (fraction == 0.5 && odd)) result = below + 1.0;
  if (result < -2147483648.0 || result > 2147483647.0) throw EInvalidOp();
  return static_cast<std::int32_t>(result);
}

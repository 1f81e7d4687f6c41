// A PCG32 generator (O'Neill's permuted congruential generator): small,
// fast and statistically sound, with exactly 32 bits per draw.
#include "platform/basics/random.h"

#include <sys/time.h>

namespace {

constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL;

std::uint64_t state = 0x853C49E6748FEA9BULL;

std::uint32_t NextWord() {
  const std::uint64_t old = state;
  state = old * Multiplier + Increment;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(old >> 59U);
  return (xorshifted >> rotation) | (xorshifted << ((32U - rotation) & 31U));
}

}  // namespace

double Random() { return NextWord() * (1.0 / 4294967296.0); }

void SetRandSeed(std::uint64_t seed) {
  // The generator's own seeding step, so nearby seeds give unrelated streams.
  state = 0;
  NextWord();
  state += seed;
  NextWord();
}

void Randomize() {
  // The C library's clock rather than std::chrono's, whose error path (a
  // system_error and its formatted message) would weigh on the web page's
  // module; gettimeofday, as mingw-w64 has no timespec_get.
  timeval now{};
  gettimeofday(&now, nullptr);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec % (24LL * 60 * 60)) * 1000 +
                  static_cast<std::uint64_t>(now.tv_usec / 1000);
  SetRandSeed(ms);
}

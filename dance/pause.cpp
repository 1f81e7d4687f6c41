// A register-counted loop that the optimiser may neither remove nor shorten.
#include "dance/pause.h"

namespace {

// Tells the compiler the counter may have changed behind its back, so every
// step must really run; the counter stays in a register, unlike a volatile
// variable, whose memory round trip costs several cycles and varies by processor.
// Always inlined: called, it would take the counter's address, and a build for
// size (the web page's) inlines no more than it must.
[[gnu::always_inline]] inline void Opaque(std::int64_t& value) {
#if defined(__GNUC__) || defined(__clang__)
  asm volatile("" : "+r"(value));
#else
  // Elsewhere a volatile round trip is the portable way to keep each step.
  volatile std::int64_t copy = value;
  value = copy;
#endif
}

}  // namespace

void Pause(std::int64_t count) {
  for (std::int64_t step = count; step > 0; --step) Opaque(step);
}

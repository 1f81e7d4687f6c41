// What the SSE2 and AVX2 row kernels share: four pixels of one source row
// gathered into one register. Only for files built with DANSE_X86_KERNELS.
#pragma once

#include <emmintrin.h>

#include <cstdint>

// Four source pixels in one register, lowest column first. Always inlined, so
// that the AVX2 kernels get it in their own instruction encoding rather than
// call SSE code.
__attribute__((always_inline)) inline __m128i GatherFourPixels(const std::uint32_t* s, std::uint32_t a,
                                                               std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const __m128i ab =
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(s[a])), _mm_cvtsi32_si128(static_cast<int>(s[b])));
  const __m128i cd =
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(s[c])), _mm_cvtsi32_si128(static_cast<int>(s[d])));
  return _mm_unpacklo_epi64(ab, cd);
}

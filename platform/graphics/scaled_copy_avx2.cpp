// The AVX2 row kernels, used where the processor has AVX2. Eight columns
// whose sources lie within 16 pixels (enlargements, reductions to about
// 2:1) come from one or two unaligned loads per row and lane permutes;
// columns spread wider are gathered four at a time. The processor's own
// gather instruction is not used: on the AMD Zen 3 measured it took 1.7
// times as long as loading the pixels one by one.
#include "platform/graphics/scaled_copy_kernels.h"

#ifdef DANSE_X86_KERNELS

#include <immintrin.h>

#include "platform/graphics/scaled_copy_x86.h"

// Only these functions are built for AVX2, so nothing outside them can
// reach a processor without it.
#define DANSE_AVX2 __attribute__((target("avx2")))

namespace {

DANSE_AVX2 __m256i Load8(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
DANSE_AVX2 void Store8(std::uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
DANSE_AVX2 void Store4(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Eight pixels whose sources are s[offset[i]], every offset below 8.
DANSE_AVX2 __m256i FromOneLoad(const std::uint32_t* s, __m256i offsets) {
  return _mm256_permutevar8x32_epi32(Load8(s), offsets);
}

// The same with every offset below 16; the permute looks at the offsets'
// low three bits only, so each load is permuted by the same offsets and
// high picks, where an offset is 8 or more, the second.
DANSE_AVX2 __m256i FromTwoLoads(const std::uint32_t* s, __m256i offsets, __m256i high) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(Load8(s), offsets),
                            _mm256_permutevar8x32_epi32(Load8(s + 8), offsets), high);
}

template <int Rows>
DANSE_AVX2 void GatherRows(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count,
                           std::uint32_t sourceWidth) {
  const std::uint32_t* s[Rows];
  std::uint32_t* d[Rows];
#pragma GCC unroll 4
  for (int r = 0; r < Rows; ++r) {
    s[r] = batch.Sources[r];
    d[r] = batch.Dests[r];
  }
  const __m256i seven = _mm256_set1_epi32(7);
  std::int64_t k = 0;
  for (; k + 8 <= count; k += 8) {
    // Columns only grow, so the eight sources lie in [first, first + spread].
    const std::uint32_t first = columns[k];
    const std::uint32_t spread = columns[k + 7] - first;
    // Loads stay inside the row: first < sourceWidth < 2^31, so no sum wraps.
    const bool oneLoad = spread < 8 && first + 8 <= sourceWidth;
    const bool twoLoads = spread < 16 && first + 16 <= sourceWidth;
    if (oneLoad || twoLoads) {
      const __m256i offsets = _mm256_sub_epi32(Load8(columns + k), _mm256_set1_epi32(static_cast<int>(first)));
      if (oneLoad) {
#pragma GCC unroll 4
        for (int r = 0; r < Rows; ++r) Store8(d[r] + k, FromOneLoad(s[r] + first, offsets));
      } else {
        const __m256i high = _mm256_cmpgt_epi32(offsets, seven);
#pragma GCC unroll 4
        for (int r = 0; r < Rows; ++r) Store8(d[r] + k, FromTwoLoads(s[r] + first, offsets, high));
      }
      continue;
    }
    // The offsets in locals: a store through a row could alias them and force reloads.
    const std::uint32_t c0 = columns[k], c1 = columns[k + 1], c2 = columns[k + 2], c3 = columns[k + 3];
    const std::uint32_t c4 = columns[k + 4], c5 = columns[k + 5], c6 = columns[k + 6], c7 = columns[k + 7];
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) {
      Store4(d[r] + k, GatherFourPixels(s[r], c0, c1, c2, c3));
      Store4(d[r] + k + 4, GatherFourPixels(s[r], c4, c5, c6, c7));
    }
  }
  for (; k < count; ++k) {
    const std::uint32_t a = columns[k];
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) d[r][k] = s[r][a];
  }
}

DANSE_AVX2 void Gather(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count,
                       std::uint32_t sourceWidth) {
  switch (batch.Rows) {
    case 4: GatherRows<4>(batch, columns, count, sourceWidth); break;
    case 3: GatherRows<3>(batch, columns, count, sourceWidth); break;
    case 2: GatherRows<2>(batch, columns, count, sourceWidth); break;
    default: GatherRows<1>(batch, columns, count, sourceWidth); break;
  }
}

// Sixteen pixels, one 64-byte line, a step.
DANSE_AVX2 void Copy(std::uint32_t* dest, const std::uint32_t* source, std::int64_t count) {
  std::int64_t k = 0;
  for (; k + 16 <= count; k += 16) {
    const __m256i a = Load8(source + k), b = Load8(source + k + 8);
    Store8(dest + k, a);
    Store8(dest + k + 8, b);
  }
  if (k + 8 <= count) {
    Store8(dest + k, Load8(source + k));
    k += 8;
  }
  for (; k < count; ++k) dest[k] = source[k];
}

}  // namespace

const TRowKernels& Avx2RowKernels() {
  static constexpr TRowKernels Kernels{Gather, Copy};
  return Kernels;
}

#endif

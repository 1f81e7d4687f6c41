// The SSE2 row kernels, the x86-64 baseline: the gather stores four columns
// of up to four rows a step (the row count a template constant, so the row
// loop unrolls), the copy sixteen pixels a step.
#include "platform/graphics/scaled_copy_kernels.h"

#ifdef DANSE_X86_KERNELS

#include <emmintrin.h>

#include "platform/graphics/scaled_copy_x86.h"

namespace {

void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
__m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Rows is a constant so the row loops unroll and the row pointers stay in registers.
template <int Rows>
void GatherRows(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count) {
  const std::uint32_t* s[Rows];
  std::uint32_t* d[Rows];
#pragma GCC unroll 4
  for (int r = 0; r < Rows; ++r) {
    s[r] = batch.Sources[r];
    d[r] = batch.Dests[r];
  }
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::uint32_t a = columns[k], b = columns[k + 1], c = columns[k + 2], e = columns[k + 3];
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) Store(d[r] + k, GatherFourPixels(s[r], a, b, c, e));
  }
  for (; k < count; ++k) {
    const std::uint32_t a = columns[k];
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) d[r][k] = s[r][a];
  }
}

void Gather(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count, std::uint32_t) {
  switch (batch.Rows) {
    case 4: GatherRows<4>(batch, columns, count); break;
    case 3: GatherRows<3>(batch, columns, count); break;
    case 2: GatherRows<2>(batch, columns, count); break;
    default: GatherRows<1>(batch, columns, count); break;
  }
}

// Sixteen pixels, one 64-byte line, a step.
void Copy(std::uint32_t* dest, const std::uint32_t* source, std::int64_t count) {
  std::int64_t k = 0;
  for (; k + 16 <= count; k += 16) {
    const __m128i a = Load(source + k), b = Load(source + k + 4), c = Load(source + k + 8), e = Load(source + k + 12);
    Store(dest + k, a);
    Store(dest + k + 4, b);
    Store(dest + k + 8, c);
    Store(dest + k + 12, e);
  }
  for (; k + 4 <= count; k += 4) Store(dest + k, Load(source + k));
  for (; k < count; ++k) dest[k] = source[k];
}

}  // namespace

const TRowKernels& Sse2RowKernels() {
  static constexpr TRowKernels Kernels{Gather, Copy};
  return Kernels;
}

#endif

// The portable row kernels: plain C++, the reference the SIMD sets must
// match pixel for pixel, and the set used off x86-64.
#include <cstring>

#include "platform/graphics/scaled_copy_kernels.h"

namespace {

// Four pixels of one row in one 16-byte write: wider stores keep more
// destination cache lines in flight, and compilers build them in vector registers.
void StoreFour(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t a, std::uint32_t b, std::uint32_t c,
               std::uint32_t d) {
  const std::uint32_t four[4] = {src[a], src[b], src[c], src[d]};
  std::memcpy(dst, four, sizeof four);
}

void GatherTail(std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* columns, std::int64_t from,
                std::int64_t count) {
  for (std::int64_t k = from; k < count; ++k) dst[k] = src[columns[k]];
}

// The column offsets are read into locals once per four columns: a store
// through a row could otherwise alias them and force a reload.
void GatherOne(std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* columns, std::int64_t count) {
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) StoreFour(d + k, s, columns[k], columns[k + 1], columns[k + 2], columns[k + 3]);
  GatherTail(d, s, columns, k, count);
}

void GatherTwo(std::uint32_t* d0, std::uint32_t* d1, const std::uint32_t* s0, const std::uint32_t* s1,
               const std::uint32_t* columns, std::int64_t count) {
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::uint32_t a = columns[k], b = columns[k + 1], c = columns[k + 2], d = columns[k + 3];
    StoreFour(d0 + k, s0, a, b, c, d);
    StoreFour(d1 + k, s1, a, b, c, d);
  }
  GatherTail(d0, s0, columns, k, count);
  GatherTail(d1, s1, columns, k, count);
}

// Written out by hand: the pointers kept in locals, not reloaded from an array.
void GatherFour(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count) {
  std::uint32_t* const d0 = batch.Dests[0];
  std::uint32_t* const d1 = batch.Dests[1];
  std::uint32_t* const d2 = batch.Dests[2];
  std::uint32_t* const d3 = batch.Dests[3];
  const std::uint32_t* const s0 = batch.Sources[0];
  const std::uint32_t* const s1 = batch.Sources[1];
  const std::uint32_t* const s2 = batch.Sources[2];
  const std::uint32_t* const s3 = batch.Sources[3];
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::uint32_t a = columns[k], b = columns[k + 1], c = columns[k + 2], d = columns[k + 3];
    StoreFour(d0 + k, s0, a, b, c, d);
    StoreFour(d1 + k, s1, a, b, c, d);
    StoreFour(d2 + k, s2, a, b, c, d);
    StoreFour(d3 + k, s3, a, b, c, d);
  }
  GatherTail(d0, s0, columns, k, count);
  GatherTail(d1, s1, columns, k, count);
  GatherTail(d2, s2, columns, k, count);
  GatherTail(d3, s3, columns, k, count);
}

void Gather(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count, std::uint32_t) {
  if (batch.Rows == 4) {
    GatherFour(batch, columns, count);
    return;
  }
  int i = 0;
  for (; i + 2 <= batch.Rows; i += 2)
    GatherTwo(batch.Dests[i], batch.Dests[i + 1], batch.Sources[i], batch.Sources[i + 1], columns, count);
  if (i < batch.Rows) GatherOne(batch.Dests[i], batch.Sources[i], columns, count);
}

void Copy(std::uint32_t* dest, const std::uint32_t* source, std::int64_t count) {
  std::memcpy(dest, source, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}

}  // namespace

const TRowKernels& ScalarRowKernels() {
  static constexpr TRowKernels Kernels{Gather, Copy};
  return Kernels;
}

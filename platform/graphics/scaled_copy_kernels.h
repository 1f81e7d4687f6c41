// The inner loops of CopyScaled behind one small interface: a portable set,
// and SSE2 and AVX2 sets on x86-64, the best the processor runs chosen once.
#pragma once

#include <array>
#include <cstdint>

// Rows that show distinct source rows, gathered in one pass over the column
// offsets so each offset is loaded once for them all.
struct TGatherBatch {
  static constexpr int MaxRows = 4;
  std::array<const std::uint32_t*, MaxRows> Sources{};
  std::array<std::uint32_t*, MaxRows> Dests{};
  int Rows = 0;  // 1 to MaxRows in use
};

struct TRowKernels {
  // Dests[r][k] = Sources[r][columns[k]] for k < count and r < Rows. Every
  // column offset is below sourceWidth, the length of each source row, and
  // no source pixel at or past sourceWidth is read.
  void (*Gather)(const TGatherBatch& batch, const std::uint32_t* columns, std::int64_t count,
                 std::uint32_t sourceWidth);
  // count pixels from source to dest; the two do not overlap.
  void (*Copy)(std::uint32_t* dest, const std::uint32_t* source, std::int64_t count);
};

// The sets there are. cpScalar is the reference: plain C++, built everywhere.
enum TCopyPath { cpScalar, cpSse2, cpAvx2 };

// True when this build has the path and this processor can run it.
bool CopyPathAvailable(TCopyPath path);
// The path CopyScaled uses, and its set: the forced one if any, else the
// best available.
TCopyPath ActiveCopyPath();
const TRowKernels& ActiveRowKernels();
// For tests and benchmarks: makes CopyScaled use path (which must be
// available) until UnforceCopyPath.
void ForceCopyPath(TCopyPath path);
void UnforceCopyPath();

// Each set, defined in its own file. The x86 ones exist only on x86-64 and
// only with GCC or Clang (MinGW's included): they need those compilers'
// per-function target attribute, __builtin_cpu_supports and unroll pragmas,
// which other compilers such as MSVC lack; elsewhere the portable set runs.
const TRowKernels& ScalarRowKernels();
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DANSE_X86_KERNELS 1
const TRowKernels& Sse2RowKernels();
const TRowKernels& Avx2RowKernels();
#endif

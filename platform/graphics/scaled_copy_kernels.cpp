// Choosing the row kernels: the best set this processor runs, found once,
// unless a test or benchmark forces one.
#include "platform/graphics/scaled_copy_kernels.h"

#include <cstdlib>
#include <optional>

namespace {

std::optional<TCopyPath> Forced;

const TRowKernels& KernelsOf(TCopyPath path) {
  switch (path) {
#ifdef DANSE_X86_KERNELS
    case cpAvx2: return Avx2RowKernels();
    case cpSse2: return Sse2RowKernels();
#endif
    default: return ScalarRowKernels();
  }
}

TCopyPath BestPath() {
  for (TCopyPath path : {cpAvx2, cpSse2})
    if (CopyPathAvailable(path)) return path;
  return cpScalar;
}

}  // namespace

bool CopyPathAvailable(TCopyPath path) {
  switch (path) {
    case cpScalar: return true;
#ifdef DANSE_X86_KERNELS
    case cpSse2: return true;  // every x86-64 processor has it
    case cpAvx2:
      // Safe however early it is asked; the check also covers the system
      // saving the AVX registers.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#endif
    default: return false;
  }
}

TCopyPath ActiveCopyPath() {
  static const TCopyPath best = BestPath();
  return Forced.value_or(best);
}

const TRowKernels& ActiveRowKernels() { return KernelsOf(ActiveCopyPath()); }

void ForceCopyPath(TCopyPath path) {
  if (!CopyPathAvailable(path)) std::abort();  // a caller asking for what cannot run is a bug in the caller
  Forced = path;
}

void UnforceCopyPath() { Forced.reset(); }

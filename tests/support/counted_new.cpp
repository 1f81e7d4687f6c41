// The replaced global operator new and delete behind counted_new.h. Built as an
// object library, so that the replacement is linked into every program that asks
// for it, whether or not the program names anything of it.
#include "tests/support/counted_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
std::atomic<long> untilFailure{0};  // 0: none fails; n: the n-th from now fails
std::atomic<bool> failed{false};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (untilFailure.load() > 0 && --untilFailure == 0) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace testsupport {

long Allocations() { return allocations.load(); }

TFailingAllocation::TFailingAllocation(long n) {
  failed = false;
  untilFailure = n;
}

TFailingAllocation::~TFailingAllocation() { untilFailure = 0; }

bool TFailingAllocation::Failed() const { return failed.load(); }

}  // namespace testsupport

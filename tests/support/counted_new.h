// The global operator new of a test program that links danse_counted_new:
// every allocation counted, and any one of them made to fail on request.
#pragma once

namespace testsupport {

// Allocations through the global operator new since the program started, on every thread.
long Allocations();

// Makes the n-th allocation from now (1: the next) throw std::bad_alloc, for the scope's length.
class TFailingAllocation {
 public:
  explicit TFailingAllocation(long n);
  ~TFailingAllocation();
  TFailingAllocation(const TFailingAllocation&) = delete;
  TFailingAllocation& operator=(const TFailingAllocation&) = delete;

  // Whether the allocation chosen has been made, and failed.
  bool Failed() const;
};

}  // namespace testsupport

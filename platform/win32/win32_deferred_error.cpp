// The kept error: one per thread, since each thread has its own message loop.
#include "platform/win32/win32_deferred_error.h"

#include "platform/win32/win32_api.h"

namespace {

thread_local std::exception_ptr deferred;

}  // namespace

void DeferError(std::exception_ptr error) {
  if (deferred) return;
  deferred = std::move(error);
  // A thread message is lost if a modal loop (a message box) takes it; the
  // error then waits for the next message that returns to our loop.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void ThrowDeferredError() {
  if (!deferred) return;
  std::exception_ptr error = std::move(deferred);
  deferred = nullptr;
  std::rethrow_exception(error);
}

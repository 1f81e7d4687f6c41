// An exception caught at a window procedure's edge, kept until the message
// loop that dispatched the message has it back in its hands.
#pragma once

#include <exception>

// Keeps error (the first, if several come before the loop looks) and wakes
// the thread's loop, which may be waiting in GetMessage for a posted message.
void DeferError(std::exception_ptr error);

// Throws the kept error, if any, and forgets it.
void ThrowDeferredError();

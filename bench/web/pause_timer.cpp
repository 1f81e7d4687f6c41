// One pause of the dance timed in a page: the dance's own pause code, built as a
// module that the page benchmark loads beside the program.
#include <emscripten.h>

#include "dance/pause.h"

// Milliseconds that one pause before a frame takes.
extern "C" EMSCRIPTEN_KEEPALIVE double TimePause() {
  const double start = emscripten_get_now();
  Pause(PauseCount);
  return emscripten_get_now() - start;
}

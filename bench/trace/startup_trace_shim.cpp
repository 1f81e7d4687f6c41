// Preloaded into a program (LD_PRELOAD) to time its start-up from outside
// its code: each step's entry and return, on the monotonic clock in ms from
// DANSE_TRACE_T0 (ns, taken just before exec), one line each to the file
// DANSE_TRACE_FILE. The steps are the calls every start makes: SDL's set-up,
// the window, its surface and first present, the font, the libraries opened
// late, and the loop's first waits.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

int TraceFd() {
  static const int fd = [] {
    const char* path = std::getenv("DANSE_TRACE_FILE");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
  }();
  return fd;
}

void Mark(const char* what, const char* detail = "") {
  static const long long start = [] {
    const char* t0 = std::getenv("DANSE_TRACE_T0");
    return t0 ? std::atoll(t0) : Now();
  }();
  if (TraceFd() < 0) return;
  char line[256];
  const int length = std::snprintf(line, sizeof line, "%.3f %s %s\n", (Now() - start) / 1e6, what, detail);
  if (length > 0) (void)!write(TraceFd(), line, static_cast<std::size_t>(length));
}

template <class TFunction>
TFunction Next(const char* name) {
  return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, name));
}

// The first few calls of a function are the start's; later ones (each
// frame's present, each wait) are not marked.
bool Early(int& count, int limit) { return count++ < limit; }

// Waits before the first present are start-up's own (Xlib's, D-Bus's).
bool& Presented() {
  static bool presented = false;
  return presented;
}

}  // namespace

// Before main: the libraries linked in are loaded and relocated.
__attribute__((constructor)) static void Loaded() { Mark("constructors", ""); }

extern "C" {

int SDL_Init(unsigned flags) {
  Mark("SDL_Init", "begin");
  const int result = Next<int (*)(unsigned)>("SDL_Init")(flags);
  Mark("SDL_Init", "end");
  return result;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
  Mark("SDL_CreateWindow", "begin");
  void* window = Next<void* (*)(const char*, int, int, int, int, unsigned)>("SDL_CreateWindow")(title, x, y, w, h, flags);
  Mark("SDL_CreateWindow", "end");
  return window;
}

void* SDL_GetWindowSurface(void* window) {
  static int count = 0;
  const bool early = Early(count, 1);
  if (early) Mark("SDL_GetWindowSurface", "begin");
  void* surface = Next<void* (*)(void*)>("SDL_GetWindowSurface")(window);
  if (early) Mark("SDL_GetWindowSurface", "end");
  return surface;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static int calls = 0;
  const bool early = Early(calls, 1);
  const int result = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects")(window, rects, count);
  if (early) Mark("first present", "end");
  Presented() = true;
  return result;
}

int SDL_UpdateWindowSurface(void* window) {
  static int calls = 0;
  const bool early = Early(calls, 1);
  const int result = Next<int (*)(void*)>("SDL_UpdateWindowSurface")(window);
  if (early) Mark("first present", "end");
  Presented() = true;
  return result;
}

// The face, whichever library opens it.
int FT_Open_Face(void* library, const void* args, long index, void** face) {
  static int count = 0;
  const bool early = Early(count, 1);
  if (early) Mark("font face", "begin");
  const int result = Next<int (*)(void*, const void*, long, void**)>("FT_Open_Face")(library, args, index, face);
  if (early) Mark("font face", "end");
  return result;
}

void* TTF_OpenFont(const char* file, int size) {
  static int count = 0;
  const bool early = Early(count, 1);
  if (early) Mark("TTF_OpenFont", "begin");
  void* font = Next<void* (*)(const char*, int)>("TTF_OpenFont")(file, size);
  if (early) Mark("TTF_OpenFont", "end");
  return font;
}

void* dlopen(const char* file, int mode) {
  static auto next = Next<void* (*)(const char*, int)>("dlopen");
  Mark("dlopen", file ? file : "(self)");
  void* handle = next(file, mode);
  Mark("dlopen end", file ? file : "(self)");
  return handle;
}

// The loop's waits: the first with no end after the first present is the
// program at rest.
int poll(pollfd* fds, nfds_t count, int timeout) {
  static auto next = Next<int (*)(pollfd*, nfds_t, int)>("poll");
  static int restsMarked = 0;
  if (timeout < 0 && Presented() && Early(restsMarked, 1)) Mark("rest", "poll with no end");
  return next(fds, count, timeout);
}

}  // extern "C"

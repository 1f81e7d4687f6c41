// TWaylandShmScreen: a Wayland window's client pixels, put on screen through
// shared memory the compositor reads (wl_shm), at the window's full pixel
// size: what a window drawn by its own code is, without any OpenGL of ours.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"

class TWaylandShmScreen {
 public:
  // For window, whose SDL driver is Wayland's; raises Exception when the
  // compositor offers no shared memory.
  explicit TWaylandShmScreen(SDL_Window* window);
  ~TWaylandShmScreen();
  TWaylandShmScreen(const TWaylandShmScreen&) = delete;
  TWaylandShmScreen& operator=(const TWaylandShmScreen&) = delete;

  // Pixels of width x height, made anew (their content undefined); raises
  // EOutOfMemory when there is no room for them.
  void Fit(int width, int height, int scale);
  // Our pixels, drawn on freely: the compositor reads only the buffers.
  TSurface Surface() const;
  // Puts area (inside the surface) on screen: copied into a buffer the
  // compositor no longer reads, attached with that damage, committed.
  void Present(const TRect& area);

 private:
  struct TConnection;
  struct TBuffer;
  // A buffer the compositor has given back, waiting for one if need be.
  TBuffer& FreeBuffer();

  std::unique_ptr<TConnection> connection_;
  std::unique_ptr<std::uint32_t[]> pixels_;
  int width_ = 0;
  int height_ = 0;
  // Two: one shows while the other is drawn, and the compositor gives a
  // buffer back once it has read it.
  std::array<std::unique_ptr<TBuffer>, 2> buffers_;
};

// Placing a framed top-level window so that its outer frame, title bar and
// borders included, has the size and position the form asks for.
#pragma once

#include <SDL.h>

#include "platform/forms/frame_extents.h"

// For as long as a window lives. Made while it is hidden: sizes and places it
// so the frame is width x height at (left, top), with the frame the window
// manager (X11) tells before mapping. Some tell it only once the window is
// managed (KWin): the client is fitted again then, as long as it still has
// the size it was given. With no window manager, or where a client cannot
// place itself (Wayland), the client area is what assumed (the frame the
// size counts) leaves.
class TFramePlacement {
 public:
  TFramePlacement(SDL_Window* window, int left, int top, int width, int height, const TFrameExtents& assumed);
  ~TFramePlacement();
  TFramePlacement(const TFramePlacement&) = delete;
  TFramePlacement& operator=(const TFramePlacement&) = delete;

 private:
  static int SDLCALL Watch(void* self, SDL_Event* event);
  void FitToFrame();

  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned long xwindow_ = 0;
  unsigned long extentsAtom_ = 0;
  int width_;
  int height_;
  TFrameExtents frame_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

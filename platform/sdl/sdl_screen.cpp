// The window surface's path and Wayland's shared memory of putting pixels on screen.
#include "platform/sdl/sdl_screen.h"

#include <algorithm>
#include <string>

#include "platform/basics/exceptions.h"
#include "platform/sdl/sdl_density.h"
#include "platform/sdl/wayland/wayland_shm_screen.h"
#include "platform/sdl/wayland/wayland_window_of.h"

// Keeps a window's drawable pixels and puts rectangles of them on screen, by one of two paths
// fixed here: shared_ when it is set, SDL's window surface otherwise. No pixels exist until Fit
// has run, and it must run again after a size change, since SDL's old surface is then invalid.
// Callers draw into what Surface returns and then call Present.
TSdlScreen::TSdlScreen(SDL_Window* window)
    : window_(window), shared_(IsWayland() ? std::make_unique<TWaylandShmScreen>(window) : nullptr) {}

// Defined here because the unique_ptr needs the complete TWaylandShmScreen to delete it.
TSdlScreen::~TSdlScreen() = default;

void TSdlScreen::Fit() {
  if (!shared_) {
    FitWindowSurface();
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  shared_->Fit(width, height, PixelsPerUnit(window_));
}

// Also false before the first Fit, when Surface has no pixels.
bool TSdlScreen::Fits() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  const TSurface surface = Surface();
  return surface.Pixels && surface.Width == width && surface.Height == height;
}

void TSdlScreen::FitWindowSurface() {
  screen_ = SDL_GetWindowSurface(window_);
  if (!screen_) {
    std::string reason = SDL_GetError();
    if (reason.empty()) reason = std::string("the ") + SDL_GetCurrentVideoDriver() + " video driver has no window surface";
    throw Exception("SDL_GetWindowSurface: " + reason);
  }
  // Dropped first, so that a surface already in our format is drawn on directly and no shadow of
  // an old size remains.
  shadow_.reset();
  if (screen_->format->format != SDL_PIXELFORMAT_RGB888) {
    shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, screen_->w, screen_->h, 32, SDL_PIXELFORMAT_RGB888));
    if (!shadow_) throw Exception(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
  }
}

TSurface TSdlScreen::Surface() const {
  if (shared_) return shared_->Surface();
  SDL_Surface* pixels = shadow_ ? shadow_.get() : screen_;
  if (!pixels) return {};
  return {static_cast<std::uint32_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch};
}

void TSdlScreen::Present(const TRect& area) {
  if (shared_) {
    shared_->Present(area);
    return;
  }
  SDL_Rect rect{area.Left, area.Top, static_cast<int>(area.Width()), static_cast<int>(area.Height())};
  if (shadow_) {
    // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so it gets
    // a copy and rect stays unchanged for the update.
    SDL_Rect target = rect;
    SDL_BlitSurface(shadow_.get(), &rect, screen_, &target);
  }
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

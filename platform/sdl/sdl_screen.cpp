// The window surface's path and the texture's path of putting pixels on screen.
#include "platform/sdl/sdl_screen.h"

#include <string>

#include "platform/basics/exceptions.h"

namespace {

[[noreturn]] void Fail(const std::string& call) {
  std::string reason = SDL_GetError();
  // Where SDL draws the surface through OpenGL, it may fail without a word.
  if (reason.empty()) reason = std::string("the ") + SDL_GetCurrentVideoDriver() + " video driver gave no pixels";
  throw Exception(call + ": " + reason);
}

}  // namespace

TSdlScreen::TSdlScreen(SDL_Window* window)
    : window_(window), textured_(std::string(SDL_GetCurrentVideoDriver()) == "wayland") {}

void TSdlScreen::Fit() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  if (textured_)
    FitTexture(width, height);
  else
    FitWindowSurface();
}

bool TSdlScreen::Fits() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  const TSurface surface = Surface();
  return surface.Pixels && surface.Width == width && surface.Height == height;
}

void TSdlScreen::FitWindowSurface() {
  screen_ = SDL_GetWindowSurface(window_);
  if (!screen_) Fail("SDL_GetWindowSurface");
  shadow_.reset();
  if (screen_->format->format != SDL_PIXELFORMAT_RGB888) {
    shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, screen_->w, screen_->h, 32, SDL_PIXELFORMAT_RGB888));
    if (!shadow_) Fail("SDL_CreateRGBSurface");
  }
}

void TSdlScreen::FitTexture(int width, int height) {
  if (!renderer_) {
    // Each texture pixel is one pixel of the output: nothing is filtered.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED));
    if (!renderer_) Fail("SDL_CreateRenderer");
  }
  texture_.reset();
  shadow_.reset();
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   std::max(width, 1), std::max(height, 1)));
  if (!texture_) Fail("SDL_CreateTexture");
  shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                               SDL_PIXELFORMAT_RGB888));
  if (!shadow_) Fail("SDL_CreateRGBSurface");
}

TSurface TSdlScreen::Surface() const {
  SDL_Surface* pixels = shadow_ ? shadow_.get() : screen_;
  if (!pixels) return {};
  return {static_cast<std::uint32_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch};
}

void TSdlScreen::Present(const TRect& area) {
  SDL_Rect rect{area.Left, area.Top, static_cast<int>(area.Width()), static_cast<int>(area.Height())};
  if (textured_) {
    const TSurface surface = Surface();
    SDL_UpdateTexture(texture_.get(), &rect, surface.Row(area.Top) + area.Left, static_cast<int>(surface.Pitch));
    // The whole texture each time: the renderer's buffers are not kept
    // between presents, and the copy is the GPU's, not ours.
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    return;
  }
  if (shadow_) {
    SDL_Rect target = rect;
    SDL_BlitSurface(shadow_.get(), &rect, screen_, &target);
  }
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

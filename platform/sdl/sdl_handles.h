// Owning handles for the SDL objects the backend makes, so each is released
// exactly once, in reverse order of making.
#pragma once

#include <SDL.h>

#include <memory>

struct TSdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using TSdlWindowHandle = std::unique_ptr<SDL_Window, TSdlDeleter>;
using TSdlSurfaceHandle = std::unique_ptr<SDL_Surface, TSdlDeleter>;
using TSdlRendererHandle = std::unique_ptr<SDL_Renderer, TSdlDeleter>;
using TSdlTextureHandle = std::unique_ptr<SDL_Texture, TSdlDeleter>;

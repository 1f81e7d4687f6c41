// The floor danse's start-up is measured against: a bare SDL2 window of the
// main form's size, called "Vue" as it is, its software surface filled and
// one rectangle drawn where the button is, then waiting for events until
// it is closed or ended.
#include <SDL.h>

int main(int, char**) {
  // A software surface, as danse has: SDL would otherwise put the window's
  // surface on an OpenGL path.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Vue", 192, 107, 696, 480, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
  const SDL_Rect button{16, 8, 97, 33};
  SDL_FillRect(surface, &button, SDL_MapRGB(surface->format, 212, 208, 200));
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

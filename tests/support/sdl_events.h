// SDL events made as SDL itself delivers them, for the tests that push input
// to a window on the offscreen driver.
#pragma once

#include <SDL.h>

namespace testsupport {

// A left-button press or release, or a motion, at (x, y) of the window.
inline SDL_Event MouseEvent(Uint32 window, Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
  }
  return event;
}

inline SDL_Event KeyEvent(Uint32 window, Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = window;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  return event;
}

inline SDL_Event WindowEvent(Uint32 window, SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window;
  event.window.event = static_cast<Uint8>(id);
  return event;
}

}  // namespace testsupport

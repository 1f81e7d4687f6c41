// Shared by the forms tests that run on the SDL backend's offscreen driver:
// a fixture that starts the application, and input made as SDL delivers it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/sdl/sdl_window.h"

namespace testsupport {

class TSdlFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No X server: SDL's own framebuffer in memory.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Application.Initialize();
  }

  static Uint32 WindowId(const TForm& form) { return static_cast<TSdlWindow*>(form.Handle())->Id(); }
  static TSurface Surface(const TForm& form) { return form.Handle()->ClientSurface(); }
  static std::uint32_t Pixel(const TForm& form, int x, int y) { return Surface(form).Row(y)[x]; }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void Mouse(Uint32 window, Uint32 type, int x, int y) {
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
    Push(event);
  }
  static void Click(Uint32 window, int x, int y) {
    Mouse(window, SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(window, SDL_MOUSEBUTTONUP, x, y);
  }
  static void Key(Uint32 window, Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    Push(event);
  }
  static void WindowEvent(Uint32 window, SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = static_cast<Uint8>(id);
    Push(event);
  }
};

}  // namespace testsupport

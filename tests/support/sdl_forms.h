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
#include "tests/support/sdl_events.h"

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
  static void Mouse(Uint32 window, Uint32 type, int x, int y) { Push(MouseEvent(window, type, x, y)); }
  static void Click(Uint32 window, int x, int y) {
    Mouse(window, SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(window, SDL_MOUSEBUTTONUP, x, y);
  }
  static void Key(Uint32 window, Uint32 type, SDL_Keycode key, bool repeat = false) {
    Push(KeyEvent(window, type, key, repeat));
  }
  static void WindowEvent(Uint32 window, SDL_WindowEventID id) { Push(testsupport::WindowEvent(window, id)); }
};

}  // namespace testsupport

// Publishing a window's text as an X property, so that our end-to-end tests
// can read what a box says from outside the program (screen readers do not).
#pragma once

#include <SDL.h>

#include <string>

// Sets property (UTF8_STRING) on the window's X window; nothing elsewhere.
void SetX11TextProperty(SDL_Window* window, const char* property, const std::string& text);

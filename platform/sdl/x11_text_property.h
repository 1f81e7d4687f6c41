// Publishing a window's text as an X property, so tools outside the program
// (screen readers, test drivers) can read what a box says.
#pragma once

#include <SDL.h>

#include <string>

// Sets property (UTF8_STRING) on the window's X window; nothing elsewhere.
void SetX11TextProperty(SDL_Window* window, const char* property, const std::string& text);

// The calls the web backend makes into its page (platform/web/page.js): the
// only place that names the page's JavaScript.
#pragma once

#include <cstdint>
#include <string>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"

namespace page {

// What NextEvent and TakeEvent give besides a button's index.
inline constexpr int RepaintEvent = -2;
inline constexpr int NoEvent = -1;

void OpenWindow(const std::string& caption, int width, int height, std::uint32_t rgb);
// Pixels in the canvas's byte order (CanvasPixel), width x height without gaps.
void SetIcon(const std::uint32_t* pixels, int width, int height);
// Puts rect of surface, whose pixels are in the canvas's byte order and rows
// without gaps, on the canvas.
void Present(const TSurface& surface, const TRect& rect);
// Returns once the browser has painted what is on the canvas.
void WaitUntilPainted();
int AddButton(const TRect& bounds, const std::string& caption, const std::string& fontName, int fontPixels);
void FocusButton(int index);
// Gives the button new bounds and font size.
void PlaceButton(int index, const TRect& bounds, const std::string& fontName, int fontPixels);
// Waits for the page's next input; the page runs meanwhile.
int NextEvent();
// The next input already waiting, or NoEvent.
int TakeEvent();
// Shows the modal error box and returns once it is closed.
void ShowError(const std::string& title, const std::string& text);
// The address of the program's script.
std::string ScriptUrl();

}  // namespace page

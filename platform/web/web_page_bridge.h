// The calls the web backend makes into its page (platform/web/web_page.js): the
// only place that names the page's JavaScript.
#pragma once

#include <cstdint>
#include <string>

#include "platform/basics/rect.h"
#include "platform/forms/frame_extents.h"
#include "platform/graphics/surface.h"

namespace page {

// What NextEvent and TakeEvent give besides a button's index; OpenWindow
// hands them to the page, which has no numbers of its own. DensityEvent:
// the screen's density changed (devicePixelRatio: a zoom, another screen).
inline constexpr int DensityEvent = -3;
inline constexpr int RepaintEvent = -2;
inline constexpr int NoEvent = -1;

// The screen's density now: 96 times devicePixelRatio, rounded.
int PixelsPerInch();

// The look the page's CSS takes from the program, so that the page repeats
// none of it: the frame around a client area and the colours (0x00RRGGBB) of
// the classic controls.
struct TPageLook {
  TFrameExtents Frame;
  std::uint32_t Face = 0;
  std::uint32_t Light = 0;
  std::uint32_t Highlight = 0;
  std::uint32_t Shadow = 0;
  std::uint32_t DarkShadow = 0;
  std::uint32_t Text = 0;
  std::uint32_t CaptionText = 0;  // on the title bar
};

// A window of clientWidth x clientHeight in its frame; background fills its
// client area until the first present. Its sizes (and those of its buttons
// below) are in the screen's pixels at pixelsPerInch: the page lays it out
// in CSS pixels, as many fewer as the density says, and the canvas has them all.
void OpenWindow(const std::string& caption, int clientWidth, int clientHeight, std::uint32_t background,
                const TPageLook& look, int pixelsPerInch);
// The window at another density: the canvas made anew, blank, at the new
// client size, and the frame laid out again; the buttons follow by PlaceButton.
void SetDensity(int clientWidth, int clientHeight, const TFrameExtents& frame, int pixelsPerInch);
// Pixels in the canvas's byte order (CanvasPixel), width x height without gaps.
void SetIcon(const std::uint32_t* pixels, int width, int height);
// Puts rect of surface, whose pixels are in the canvas's byte order and rows
// without gaps, on the canvas.
void Present(const TSurface& surface, const TRect& rect);
// Returns once the browser has painted what is on the canvas.
void WaitUntilPainted();
int AddButton(const TRect& bounds, const std::string& caption, const std::string& fontName, int fontPixels);
void FocusButton(int index);
// New bounds and font for a button, at the window's density.
void PlaceButton(int index, const TRect& bounds, const std::string& fontName, int fontPixels);
// A button's press is being handled between these two: the page tells
// screen readers that the window is busy while it draws meanwhile.
void PressStarted();
void PressEnded();
// Waits for the page's next input; the page runs meanwhile.
int NextEvent();
// The next input already waiting, or NoEvent.
int TakeEvent();
// Shows the modal error box and returns once it is closed.
void ShowError(const std::string& title, const std::string& text);
// The address of the program's script.
std::string ScriptUrl();

}  // namespace page

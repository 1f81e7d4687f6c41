// The web backend's calls into the page, each a line of JavaScript; the waits
// go through Asyncify, which lets the page run until their promise settles.
#include "platform/web/web_page_bridge.h"

#include <emscripten.h>


namespace {

// Carries the web backend's calls over to the page's DansePage object. EM_JS and EM_ASYNC_JS
// define C functions whose bodies are JavaScript, and the functions in namespace page wrap them,
// turning strings into C pointers and rectangles into plain numbers. UTF8ToString makes JavaScript
// strings of the text, so the page keeps no pointer to a C++ string. Input comes back as a single
// int: a button's index, or one of the negative event numbers that opening the window hands over.
EM_JS(void, JsOpenWindow,
      (const char* caption, int width, int height, std::uint32_t background, int frameLeft, int frameRight,
       int frameTop, int frameBottom, std::uint32_t face, std::uint32_t light, std::uint32_t highlight,
       std::uint32_t shadow, std::uint32_t darkShadow, std::uint32_t text, std::uint32_t captionText,
       int repaintEvent, int noEvent, int densityEvent, int pixelsPerInch),
      {
        DansePage.openWindow({
          caption: UTF8ToString(caption), width, height, background,
          frame: {left: frameLeft, right: frameRight, top: frameTop, bottom: frameBottom},
          colors: {face, light, highlight, shadow, darkShadow, text, captionText},
          events: {repaint: repaintEvent, none: noEvent, density: densityEvent}, pixelsPerInch,
        });
      });
EM_JS(void, JsSetDensity,
      (int width, int height, int frameLeft, int frameRight, int frameTop, int frameBottom, int pixelsPerInch), {
        DansePage.setDensity(width, height, {left: frameLeft, right: frameRight, top: frameTop, bottom: frameBottom},
                             pixelsPerInch);
      });
EM_JS(int, JsPixelsPerInch, (), { return DansePage.pixelsPerInch(); });
EM_JS(void, JsSetIcon, (const std::uint32_t* pixels, int width, int height),
      { DansePage.setIcon(pixels, width, height); });
EM_JS(void, JsPresent,
      (const std::uint32_t* pixels, int width, int height, int left, int top, int rectWidth, int rectHeight),
      { DansePage.present(pixels, width, height, left, top, rectWidth, rectHeight); });
// The C++ stack is suspended at the await and resumed with its locals intact, so to the caller
// this is an ordinary blocking call.
EM_ASYNC_JS(void, JsWaitUntilPainted, (), { await DansePage.painted(); });
EM_JS(int, JsAddButton,
      (int left, int top, int width, int height, const char* caption, const char* fontName, int fontPixels), {
        return DansePage.addButton(left, top, width, height, UTF8ToString(caption), UTF8ToString(fontName),
                                   fontPixels);
      });
EM_JS(void, JsFocusButton, (int index), { DansePage.focusButton(index); });
EM_JS(void, JsPlaceButton, (int index, int left, int top, int width, int height, const char* fontName, int fontPixels),
      { DansePage.placeButton(index, left, top, width, height, UTF8ToString(fontName), fontPixels); });
EM_JS(void, JsPressStarted, (), { DansePage.pressStarted(); });
EM_JS(void, JsPressEnded, (), { DansePage.pressEnded(); });
EM_ASYNC_JS(int, JsNextEvent, (), { return await DansePage.nextEvent(); });
// Not an async call: it answers at once and never lets the page run, so a loop over it ends when
// the queue is empty.
EM_JS(int, JsTakeEvent, (), { return DansePage.takeEvent(); });
EM_ASYNC_JS(void, JsShowError, (const char* title, const char* text),
            { await DansePage.showError(UTF8ToString(title), UTF8ToString(text)); });
// Counts UTF-8 bytes, not characters, and leaves out the terminator.
EM_JS(int, JsScriptUrlBytes, (), { return lengthBytesUTF8(DansePage.scriptUrl); });
EM_JS(void, JsCopyScriptUrl, (char* out, int size), { stringToUTF8(DansePage.scriptUrl, out, size); });

}  // namespace

namespace page {

int PixelsPerInch() { return JsPixelsPerInch(); }

void OpenWindow(const std::string& caption, int clientWidth, int clientHeight, std::uint32_t background,
                const TPageLook& look, int pixelsPerInch) {
  // The arguments go by position and many share a type, so the compiler would not notice two
  // swapped: the frame goes left, right, top, bottom here and in JsOpenWindow alike.
  JsOpenWindow(caption.c_str(), clientWidth, clientHeight, background, look.Frame.Left, look.Frame.Right,
               look.Frame.Top, look.Frame.Bottom, look.Face, look.Light, look.Highlight, look.Shadow,
               look.DarkShadow, look.Text, look.CaptionText, RepaintEvent, NoEvent, DensityEvent, pixelsPerInch);
}

void SetDensity(int clientWidth, int clientHeight, const TFrameExtents& frame, int pixelsPerInch) {
  JsSetDensity(clientWidth, clientHeight, frame.Left, frame.Right, frame.Top, frame.Bottom, pixelsPerInch);
}

void SetIcon(const std::uint32_t* pixels, int width, int height) { JsSetIcon(pixels, width, height); }

void Present(const TSurface& surface, const TRect& rect) {
  // A rectangle's right and bottom edges lie outside it, so their differences are the size: Left
  // 10 and Right 30 give a width of 20. The surface's row stride is not passed, hence the need for
  // rows without gaps.
  JsPresent(surface.Pixels, surface.Width, surface.Height, rect.Left, rect.Top, rect.Right - rect.Left,
            rect.Bottom - rect.Top);
}

void WaitUntilPainted() { JsWaitUntilPainted(); }

// The number returned is the button's identity in FocusButton, PlaceButton and the event queue;
// TWebWindow files the press handler under it.
int AddButton(const TRect& bounds, const std::string& caption, const std::string& fontName, int fontPixels) {
  return JsAddButton(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top, caption.c_str(),
                     fontName.c_str(), fontPixels);
}

void FocusButton(int index) { JsFocusButton(index); }

void PlaceButton(int index, const TRect& bounds, const std::string& fontName, int fontPixels) {
  JsPlaceButton(index, bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top,
                fontName.c_str(), fontPixels);
}

void PressStarted() { JsPressStarted(); }

void PressEnded() { JsPressEnded(); }

int NextEvent() { return JsNextEvent(); }

int TakeEvent() { return JsTakeEvent(); }

void ShowError(const std::string& title, const std::string& text) { JsShowError(title.c_str(), text.c_str()); }

std::string ScriptUrl() {
  // stringToUTF8 writes a terminator, which the string's own buffer has room for.
  std::string url(static_cast<std::size_t>(JsScriptUrlBytes()), '\0');
  // The size counts the terminator: for a URL of 20 bytes the string holds 20 and 21 is passed.
  // Passing 20 would cut off the last character.
  JsCopyScriptUrl(url.data(), static_cast<int>(url.size()) + 1);
  return url;
}

}  // namespace page

// The native push button: made with its caption and font, presses passed on.
#include "platform/win32/win32_button.h"

#include "platform/basics/exceptions.h"
#include "platform/files/utf16.h"

namespace {

// Gives an empty handle when CreateFontW fails; the constructor then leaves the control in its
// default font.
TFontHandle MakeFont(const TFont& font) {
  const std::wstring name = Utf8ToUtf16(font.Name);
  // Width 0 lets GDI pick one to suit the height. A Style of fsBold | fsItalic gives FW_BOLD, then
  // 1, 0, 0.
  return TFontHandle(CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                                 (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
                                 (font.Style & fsStrikeOut) != 0, font.Charset, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str()));
}

}  // namespace

// The host is kept by reference and must outlive the button. If this throws, the destructor never
// runs, so ButtonGone isn't called.
TWin32Button::TWin32Button(TWin32ButtonHost& host, HWND parent, int id, const TButtonParams& params)
    : host_(host), id_(id), onPress_(params.OnPress), font_(MakeFont(params.Font)) {
  const TRect& b = params.Bounds;
  const std::wstring caption = Utf8ToUtf16(params.Caption);
  // The id doubles as the menu slot of a child window, hence the cast.
  window_.reset(CreateWindowExW(0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                b.Left, b.Top, static_cast<int>(b.Width()), static_cast<int>(b.Height()), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                nullptr));
  if (!window_) throw Exception("CreateWindowExW(BUTTON) failed");
  if (font_) SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

// The body runs before the members go, so ButtonGone can still compare Handle() with the focused
// control.
TWin32Button::~TWin32Button() { host_.ButtonGone(*this); }

// Goes through the host, which remembers the control and refocuses it on the window's WM_SETFOCUS.
void TWin32Button::SetFocus() { host_.TakeFocus(window_.get()); }

void TWin32Button::Place(const TRect& bounds, const TFont& font) {
  SetWindowPos(window_.get(), nullptr, bounds.Left, bounds.Top, static_cast<int>(bounds.Width()),
               static_cast<int>(bounds.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
  // The old font goes only once the control no longer uses it.
  TFontHandle newFont = MakeFont(font);
  // TRUE redraws the visible caption at once.
  if (newFont) SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(newFont.get()), TRUE);
  font_ = std::move(newFont);
}

void TWin32Button::Press() const {
  // Calling an empty std::function would throw; what the handler throws is caught in WindowProc
  // and deferred.
  if (onPress_) onPress_();
}

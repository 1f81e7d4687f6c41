// TWebButton: the focus goes to the page's element; the browser presses it.
#include "platform/web/web_button.h"

#include "platform/web/web_page_bridge.h"

#include <algorithm>

int FontPixels(int height) { return height < 0 ? -height : std::max(1, height * 4 / 5); }

void TWebButton::SetFocus() { page::FocusButton(index_); }

void TWebButton::Place(const TRect& bounds, const TFont& font) {
  page::PlaceButton(index_, bounds, font.Name, FontPixels(font.Height));
}

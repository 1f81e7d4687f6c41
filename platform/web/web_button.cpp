// TWebButton: the focus goes to the page's element; the browser presses it.
#include "platform/web/web_button.h"

#include "platform/web/page_bridge.h"

void TWebButton::SetFocus() { page::FocusButton(index_); }

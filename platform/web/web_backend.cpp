// TWebBackend: one window in the page, the loop over the page's event queue
// and the modal <dialog> for errors.
#include "platform/web/web_backend.h"

#include "platform/web/web_page_bridge.h"
#include "platform/web/web_window.h"

namespace {

// Nothing is taken from the queue while an event is handled, so clicks made
// during a dance wait for its end, as on the desktop.
void Dispatch(TWebWindow& window, int event) {
  if (event == page::RepaintEvent) {
    window.Repaint();
  } else if (event == page::DensityEvent) {
    window.FollowDensity(page::PixelsPerInch());
  } else {
    window.Press(event);
  }
}

}  // namespace

std::unique_ptr<TBackend> CreateBackend() { return std::make_unique<TWebBackend>(); }

int TWebBackend::PixelsPerInch() { return page::PixelsPerInch(); }

std::unique_ptr<TBackendWindow> TWebBackend::OpenWindow(const TWindowParams& params) {
  auto window = std::make_unique<TWebWindow>(params);
  window_ = window.get();
  return window;
}

void TWebBackend::Run(TBackendWindow& mainWindow) {
  auto& window = static_cast<TWebWindow&>(mainWindow);
  for (;;) Dispatch(window, page::NextEvent());
}

void TWebBackend::ProcessEvents() {
  if (!window_) return;
  auto& window = static_cast<TWebWindow&>(*window_);
  for (int event = page::TakeEvent(); event != page::NoEvent; event = page::TakeEvent()) Dispatch(window, event);
}

// The page's modal dialog makes the rest of the page inert, owner or not.
void TWebBackend::ShowErrorBox(TBackendWindow* /*owner*/, const std::string& title, const std::string& text) {
  page::ShowError(title, text);
}

std::string TWebBackend::ExecutablePath() {
  std::string url = page::ScriptUrl();
  // The query and fragment are not part of the program's name.
  if (const std::size_t end = url.find_first_of("?#"); end != std::string::npos) url.resize(end);
  return url;
}

// TWebBackend: the forms layer's backend in a web page (Emscripten).
//
// Implements backend.h in one page: one window, a <canvas> for the client
// area framed in the classic look by the page's CSS, a real <button>, the
// density as devicePixelRatio gives it (and follows it), the error box as a
// modal <dialog>, the icon in the frame's title bar, and a present that
// returns once the browser has painted.
// Leaves out: the window's place (TWindowParams::Left, Top), since the page
// fits the window into any viewport; the error box's owner, since a modal
// dialog makes the whole page inert, owner or not; a run that ends, since a
// page is never closed from inside. The executable path is a URL: the
// address of the program's script.
#pragma once

#include "platform/forms/backend.h"

class TWebBackend final : public TBackend {
 public:
  // devicePixelRatio's: the screen's pixels per CSS pixel, which the page's
  // zoom multiplies too.
  int PixelsPerInch() override;
  std::unique_ptr<TBackendWindow> OpenWindow(const TWindowParams& params) override;
  // A page is never closed from inside: this handles events for as long as
  // the page is open.
  void Run(TBackendWindow& mainWindow) override;
  void ProcessEvents() override;
  void ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) override;
  // The address of the program's script.
  std::string ExecutablePath() override;

 private:
  // The page has one window, the one opened last.
  TBackendWindow* window_ = nullptr;
};

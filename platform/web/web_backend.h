// TWebBackend: the forms layer's backend in a web page (Emscripten).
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

// TWin32Backend: the forms layer's backend over user32 and gdi32 — native
// windows and buttons, the message loop, and MessageBoxW for errors.
#pragma once

#include "platform/forms/backend.h"

class TWin32Backend final : public TBackend {
 public:
  TWin32Backend();

  // The system's density: a window opens on the main monitor, and one on
  // another follows that one's (TWin32Window).
  int PixelsPerInch() override;
  std::unique_ptr<TBackendWindow> OpenWindow(const TWindowParams& params) override;
  void Run(TBackendWindow& mainWindow) override;
  void ProcessEvents() override;
  void ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) override;
  std::string ExecutablePath() override;
};

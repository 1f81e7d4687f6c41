// TWin32Backend: the forms layer's backend over user32 and gdi32 — native
// windows and buttons, the message loop, and MessageBoxW for errors.
//
// Implements all of backend.h with the system's own parts: the window placed
// and framed by Windows, a native button, each monitor's density (a window
// moved to another takes the rectangle Windows suggests), MessageBoxW owned by
// the owner given, and the program's path from the loader (GetModuleFileNameW).
// Leaves out: TWindowParams::Icon, since Windows shows the program's MAINICON
// resource, drawn for each size, instead; and TWindowParams::Frame, since
// Windows tells the frame it draws.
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

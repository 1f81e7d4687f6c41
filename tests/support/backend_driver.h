// TBackendDriver: what the backend contract needs done on a real windowing
// system — input as the platform delivers it, what the screen shows, the
// system's repaints, and the error box read while it is up. One per backend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/form.h"

namespace testsupport {

enum TKey { kySpace, kyEnter, kyLetter };

// The client area of a window as the screen shows it, 0x00RRGGBB.
struct TScreenShot {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};

struct TBoxSeen {
  std::string Title;
  std::string Text;
  std::vector<std::string> Buttons;  // captions, in the box's order
  // Whether the box's owner is the window it was shown for; empty where the
  // system has no such notion to read back (SDL's offscreen driver).
  std::optional<bool> OwnedByWindow;
};

class TBackendDriver {
 public:
  virtual ~TBackendDriver() = default;

  // Starts the application on the build's backend as if on a screen of
  // pixelsPerInch, one of ContractDensities(), replacing any backend before.
  virtual void StartApplication(int pixelsPerInch) = 0;

  // Input at a point of the form's client area, in its pixels, or to the
  // focused control; handled by the application before the call returns.
  virtual void MouseDown(const TForm& form, int x, int y) = 0;
  virtual void MouseMove(const TForm& form, int x, int y) = 0;
  virtual void MouseUp(const TForm& form, int x, int y) = 0;
  virtual void KeyDown(const TForm& form, TKey key) = 0;
  virtual void KeyUp(const TForm& form, TKey key) = 0;

  // Reads the screen now, handling no event first.
  virtual TScreenShot Screen(const TForm& form) = 0;
  // The system asks for the whole client area again, then the application
  // handles it.
  virtual void Expose(const TForm& form) = 0;
  virtual void MinimiseAndRestore(const TForm& form) = 0;
  // The user closes the window; the event waits for the loop.
  virtual void Close(const TForm& form) = 0;

  // Shows the error box through the application's backend, reads it while it
  // is up, presses its OK button, and returns what it saw.
  virtual TBoxSeen ShowErrorBox(const TForm& owner, const std::string& title, const std::string& text) = 0;
};

// The driver of the build's backend; call before Application.Initialize.
std::unique_ptr<TBackendDriver> MakeBackendDriver();
// The screen densities the driver can start its backend on: any for SDL's
// offscreen driver; for Win32 the system's alone (Wine's is set for the
// whole prefix, so a second run of the contract takes another).
std::vector<int> ContractDensities();

}  // namespace testsupport

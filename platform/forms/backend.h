// The seam between the forms layer and a windowing system: everything that
// TApplication, TForm and TButton ask of one. Each backend (SDL2, Win32, the
// web page) implements it once; nothing above platform/ sees more than this.
// All geometry here is in the screen's pixels: the forms layer has scaled
// the layout to the backend's density.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/basics/density.h"
#include "platform/basics/rect.h"
#include "platform/forms/colors.h"
#include "platform/forms/font.h"
#include "platform/forms/frame_extents.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

// A top-level window. Geometry is the outer frame (title bar and borders
// included) in screen pixels; the backend works out the client area.
struct TWindowParams {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // The density the geometry is meant for (the forms layer scaled it to the
  // backend's PixelsPerInch); what the backend lays out itself (its error
  // box, the look of its own controls) follows it.
  int PixelsPerInch = TDensity::LayoutPixelsPerInch;
  // The frame that Width and Height count: where the system draws none, or
  // does not tell its size (no window manager, Wayland, a web page), the
  // client area is the outer size less this.
  TFrameExtents Frame = DesignFrame;
  std::string Caption;  // UTF-8
  TColor Color = clBtnFace;  // the background a repaint brings back
  // May be null; copied, need not outlive the call. Windows shows the
  // program's MAINICON resource instead, drawn for each size.
  const TBitmap* Icon = nullptr;
  // Called whenever the client surface is made anew (after a resize); the old
  // one is gone by then. Never called while the window's code is drawing.
  std::function<void(const TSurface&)> OnSurfaceChanged;
  // Called when the window has come to a screen of another density (its
  // pixels per inch), once the backend has sized it as the system asks; the
  // forms layer then places its buttons again. Called from the event loop.
  std::function<void(int)> OnDensityChanged;
};

// A push button, child of a window. The backend owns its look and its input;
// the forms layer gives geometry, caption, font and what a click does.
struct TButtonParams {
  TRect Bounds;  // in the parent's client area
  std::string Caption;  // UTF-8
  TFont Font;
  // Called from the event loop when a press of the button is complete (each
  // backend calls it from its button's Press); must not throw (the forms
  // layer catches everything, since a native loop cannot carry exceptions).
  std::function<void()> OnPress;
};

class TBackendButton {
 public:
  virtual ~TBackendButton() = default;
  // Gives the button the keyboard focus within its window, which also makes
  // it the default button (Enter presses it).
  virtual void SetFocus() = 0;
  // New bounds and font, as after its window changed density; repainted.
  virtual void Place(const TRect& bounds, const TFont& font) = 0;
};

class TBackendWindow {
 public:
  virtual ~TBackendWindow() = default;
  virtual std::unique_ptr<TBackendButton> AddButton(const TButtonParams& params) = 0;
  // Maps the window and paints its background and buttons.
  virtual void Show() = 0;
  // The client area's pixels, valid until OnSurfaceChanged. A repaint
  // (expose, restore, resize) fills it with the background again.
  virtual TSurface ClientSurface() = 0;
  // Puts a rectangle of the surface on screen now, without handling any event.
  // Once the window is gone (destroyed by the system or another program) it
  // does nothing: the close comes to the event loop like any other, after
  // the handler that is drawing returns.
  virtual void Present(const TRect& rect) = 0;
};

class TBackend {
 public:
  virtual ~TBackend() = default;
  // The density of the screen a new window opens on, in pixels per inch
  // (96 is the stored layouts' own, 1x; 192 is 2x), as the desktop's
  // settings give it.
  virtual int PixelsPerInch() = 0;
  virtual std::unique_ptr<TBackendWindow> OpenWindow(const TWindowParams& params) = 0;
  // Handles events until mainWindow is closed.
  // An exception raised while an event was handled comes out of here once
  // that handling is over (a native loop cannot carry it); Run can then be
  // called again to go on.
  virtual void Run(TBackendWindow& mainWindow) = 0;
  // Handles the events already waiting, then returns; errors as for Run.
  virtual void ProcessEvents() = 0;
  // A modal error box owned by owner (may be null): title, the error icon,
  // text (UTF-8) and one OK button; returns once dismissed. Meanwhile the
  // owner takes no input but still repaints.
  virtual void ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) = 0;
  // The full path of the running program (UTF-8).
  virtual std::string ExecutablePath() = 0;
};

// Made by whichever backend the build selects (DANSE_BACKEND).
std::unique_ptr<TBackend> CreateBackend();

// TSdlWindow: a top-level SDL window whose client surface we paint
// ourselves — background, our buttons, and whatever its owner adds.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/basics/density.h"
#include "platform/forms/backend.h"
#include "platform/sdl/sdl_button.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/x11/x11_frame_placement.h"
#include "platform/sdl/x11/x11_window_gone.h"

class TSdlFontCache;
class TSdlWindowList;

class TSdlWindow : public TBackendWindow, private TSdlButtonHost {
 public:
  enum TGeometry { geOuter, geClient };
  // What the window is to assistive technologies: a frame, or an alert box.
  enum TRole { roFrame, roAlert };
  // Made hidden; geometry geOuter places the frame as the platform would,
  // geClient takes Left/Top/Width/Height as the client area, all in pixels
  // (SDL's units on Wayland are the output's scale times fewer). The window
  // is in windows for as long as it lives, its buttons take their faces from
  // fonts and queue the actions readers ask for in actions.
  TSdlWindow(TSdlWindowList& windows, TSdlFontCache& fonts, TA11yActionQueue& actions, const TWindowParams& params,
             TGeometry geometry, TRole role = roFrame);
  ~TSdlWindow() override;
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  std::unique_ptr<TBackendButton> AddButton(const TButtonParams& params) override;
  void Show() override;
  TSurface ClientSurface() override;
  void Present(const TRect& rect) override;

  SDL_Window* Native() const { return window_.get(); }
  Uint32 Id() const { return SDL_GetWindowID(window_.get()); }
  // The window of ours that SDL knows by this id, or null.
  static TSdlWindow* FromId(Uint32 id);
  // Extra painting after background and buttons (the message box's icon and text).
  void SetPainter(std::function<void(const TSurface&)> painter) { painter_ = std::move(painter); }
  // From the layout's pixels to this window's: what its own look follows.
  const TDensity& Density() const override { return density_; }
  // Pixels per SDL window unit (the output's scale on Wayland, else 1).
  int PixelsPerUnit() const;

  // Background, buttons and painter over the whole client area, then on screen.
  void Repaint();
  // Mouse and keyboard input for this window, at SDL's units; keys go to the
  // focused button.
  void HandleInput(const SDL_Event& event);
  // Window-manager events: expose, resize, restore.
  void HandleWindowEvent(const SDL_WindowEvent& event);
  // Drops any press under way, as input goes elsewhere.
  void CancelInput();

  // The program's icon as given, or null; the box takes its owner's.
  SDL_Surface* Icon() const { return icon_.get(); }

  // The buttons, in the order they were added.
  const std::vector<TSdlButton*>& Buttons() const { return buttons_; }

  // What assistive technologies see of it; its parts join it.
  TA11yWindow& Accessible() override { return *accessible_; }
  TA11yActionQueue& A11yActions() override { return actions_; }
  // The client area on screen, in SDL's units.
  TRect ScreenRect() const;

 private:
  void RedrawNow(const TRect& rect) override;
  void TakeFocus(TSdlButton& button) override;
  void ButtonGone(TSdlButton& button) override;
  const TSdlFont& FontFor(const TFont& font) override;
  void TakeSurface();
  // After a resize: a window on an output of another scale (Wayland) tells
  // the forms layer its new density.
  void FollowScale();
  void ShowDecorations();

  TSdlWindowList& windows_;
  TSdlFontCache& fonts_;
  TA11yActionQueue& actions_;
  TSdlWindowHandle window_;
  std::unique_ptr<TFramePlacement> placement_;  // after window_: it goes first
  TX11WindowGone gone_;
  TSdlSurfaceHandle icon_;
  std::uint32_t background_;
  std::function<void(const TSurface&)> onSurfaceChanged_;
  std::function<void(int)> onDensityChanged_;
  std::function<void(const TSurface&)> painter_;
  TDensity density_;
  std::unique_ptr<TSdlScreen> screen_;  // after window_: it goes first
  int unitScale_;  // pixels per unit when density_ was last set
  std::vector<TSdlButton*> buttons_;
  TSdlButton* focused_ = nullptr;
  std::unique_ptr<TA11yWindow> accessible_;  // after window_: it goes first
};

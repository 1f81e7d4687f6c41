// The SDL window: placement, surface, repaint, present and input routing.
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/basics/exceptions.h"
#include "platform/classic/classic_colors.h"
#include "platform/classic/paint.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/sdl_window_list.h"
#include "platform/sdl/wayland/wayland_alive.h"
#include "platform/sdl/wayland/wayland_window_of.h"
#include "platform/sdl/x11/frame_placement.h"

namespace {

// The SDL window's data under this name is the TSdlWindow that made it.
constexpr const char* SelfDataName = "TSdlWindow";

TSdlWindowHandle MakeSdlWindow(const TWindowParams& params, TSdlWindow::TGeometry geometry) {
  TSdlWindowHandle window(SDL_CreateWindow(
      params.Caption.c_str(), params.Left, params.Top, std::max(params.Width, 1), std::max(params.Height, 1),
      SDL_WINDOW_HIDDEN | (geometry == TSdlWindow::geOuter ? SDL_WINDOW_RESIZABLE : 0)));
  if (!window) throw Exception(std::string("SDL_CreateWindow: ") + SDL_GetError());
  return window;
}

}  // namespace

TSdlWindow::TSdlWindow(TSdlWindowList& windows, TSdlFontCache& fonts, TA11yActionQueue& actions,
                       const TWindowParams& params, TGeometry geometry, TRole role)
    : windows_(windows),
      fonts_(fonts),
      actions_(actions),
      window_(MakeSdlWindow(params, geometry)),
      gone_(window_.get()),
      background_(ColorToRgb(params.Color)),
      onSurfaceChanged_(params.OnSurfaceChanged) {
  if (geometry == geOuter)
    placement_ = std::make_unique<TFramePlacement>(window_.get(), params.Left, params.Top, params.Width, params.Height);
  if (params.Icon && !params.Icon->Empty()) {
    const TBitmap& icon = *params.Icon;
    // SDL's signature wants writable pixels; the icon call only reads them.
    const TSdlSurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.ScanLine(0)),
                                                                       icon.Width(), icon.Height(), 32,
                                                                       icon.Width() * 4, SDL_PIXELFORMAT_RGB888));
    // Kept, as the bitmap need not outlive the call.
    if (surface) icon_.reset(SDL_DuplicateSurface(surface.get()));
    if (icon_) SDL_SetWindowIcon(window_.get(), icon_.get());
  }
  TakeSurface();
  auto screenRect = [this] { return ScreenRect(); };
  if (role == roAlert)
    accessible_ = std::make_unique<TA11yAlert>(params.Caption, screenRect);
  else
    accessible_ = std::make_unique<TA11yWindow>(params.Caption, screenRect, geometry == geOuter);
  SDL_SetWindowData(window_.get(), SelfDataName, this);
  windows_.Insert(*this);
}

TSdlWindow* TSdlWindow::FromId(Uint32 id) {
  SDL_Window* native = SDL_GetWindowFromID(id);
  return native ? static_cast<TSdlWindow*>(SDL_GetWindowData(native, SelfDataName)) : nullptr;
}

TSdlWindow::~TSdlWindow() {
  // Readers must see it defunct while the SDL window it describes still exists.
  accessible_.reset();
  windows_.Remove(*this);
  placement_.reset();
  gone_.Destroy(window_.release());
}

TRect TSdlWindow::ScreenRect() const {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window_.get(), &x, &y);
  SDL_GetWindowSize(window_.get(), &width, &height);
  return {x, y, x + width, y + height};
}

std::unique_ptr<TBackendButton> TSdlWindow::AddButton(const TButtonParams& params) {
  TSdlButtonHost& host = *this;
  auto button = std::make_unique<TSdlButton>(host, params, fonts_.For(params.Font));
  buttons_.push_back(button.get());
  return button;
}

void TSdlWindow::Show() {
  SDL_ShowWindow(window_.get());
  // The size may have changed as the window was mapped.
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  if (!screen_ || width != screen_->w || height != screen_->h) TakeSurface();
  Repaint();
  accessible_->Shown();
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) accessible_->SetActive(true);
}

void TSdlWindow::TakeSurface() {
  screen_ = SDL_GetWindowSurface(window_.get());
  if (!screen_) {
    // Where SDL draws the surface through OpenGL, it may fail without a word.
    std::string reason = SDL_GetError();
    if (reason.empty())
      reason = std::string("the ") + SDL_GetCurrentVideoDriver() + " video driver has no window surface";
    throw Exception("SDL_GetWindowSurface: " + reason);
  }
  shadow_.reset();
  if (screen_->format->format != SDL_PIXELFORMAT_RGB888) {
    shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, screen_->w, screen_->h, 32, SDL_PIXELFORMAT_RGB888));
    if (!shadow_) throw Exception(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
  }
  if (onSurfaceChanged_) onSurfaceChanged_(ClientSurface());
}

TSurface TSdlWindow::ClientSurface() {
  SDL_Surface* pixels = shadow_ ? shadow_.get() : screen_;
  return {static_cast<std::uint32_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch};
}

void TSdlWindow::Present(const TRect& rect) {
  // Destroyed by another client: nothing more to show. Its close is queued,
  // and the loop ends on it as on any close once the handler (a dance) returns.
  if (gone_.Gone()) return;
  const TRect area = IntersectRect(rect, SurfaceRect(ClientSurface()));
  if (area.IsEmpty()) return;
  SDL_Rect sdlRect{area.Left, area.Top, static_cast<int>(area.Width()), static_cast<int>(area.Height())};
  if (shadow_) {
    SDL_Rect target = sdlRect;
    SDL_BlitSurface(shadow_.get(), &sdlRect, screen_, &target);
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), &sdlRect, 1);
  // A dance presents and handles no events: the compositor's pings are
  // answered here (the input waits for the loop).
  AnswerWaylandPings(window_.get());
}

void TSdlWindow::Repaint() {
  const TSurface surface = ClientSurface();
  FillRect(surface, SurfaceRect(surface), background_, SurfaceRect(surface));
  for (const TSdlButton* button : buttons_) button->Paint(surface, button == focused_);
  if (painter_) painter_(surface);
  Present(SurfaceRect(surface));
}

void TSdlWindow::RedrawNow(const TRect& rect) {
  // Only the buttons are ours to draw again: what the canvas drew around them stays.
  const TSurface surface = ClientSurface();
  for (const TSdlButton* button : buttons_)
    if (!IntersectRect(button->Bounds(), rect).IsEmpty()) button->Paint(surface, button == focused_);
  Present(rect);
}

void TSdlWindow::HandleInput(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      for (TSdlButton* button : buttons_) button->MouseDown(event.button.x, event.button.y);
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // A click may run a dance or close this window's box: walk a copy.
      for (TSdlButton* button : std::vector<TSdlButton*>(buttons_)) button->MouseUp(event.button.x, event.button.y);
      return;
    case SDL_MOUSEMOTION:
      for (TSdlButton* button : buttons_) button->MouseMove(event.motion.x, event.motion.y);
      return;
    case SDL_KEYDOWN:
      if (focused_) focused_->KeyDown(event.key.keysym.sym, event.key.repeat != 0);
      return;
    case SDL_KEYUP:
      if (focused_) focused_->KeyUp(event.key.keysym.sym);
      return;
    default:
      return;
  }
}

void TSdlWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      TakeSurface();
      Repaint();
      return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      Repaint();
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      accessible_->SetActive(true);
      ShowDecorations();
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      accessible_->SetActive(false);
      CancelInput();
      ShowDecorations();
      return;
    default:
      return;
  }
}

void TSdlWindow::ShowDecorations() {
  // libdecor draws a Wayland window's title bar and shadow anew as the focus
  // comes and goes, in subsurfaces that show (and take their input region)
  // only when the window's own surface commits: an idle window commits its
  // pixels as they are.
  if (IsWayland()) Present(SurfaceRect(ClientSurface()));
}

void TSdlWindow::CancelInput() {
  for (TSdlButton* button : buttons_) button->CancelPress();
}

void TSdlWindow::ButtonGone(TSdlButton& button) {
  std::erase(buttons_, &button);
  if (focused_ == &button) focused_ = nullptr;
}

void TSdlWindow::TakeFocus(TSdlButton& button) {
  TSdlButton* before = focused_;
  focused_ = &button;
  if (before && before != &button) before->Accessible().SetFocused(false);
  button.Accessible().SetFocused(true);
  if (before && before != &button) RedrawNow(before->Bounds());
  RedrawNow(button.Bounds());
}

// The SDL window: placement, surface, repaint, present and input routing.
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/basics/exceptions.h"
#include "platform/classic/classic_colors.h"
#include "platform/classic/paint.h"
#include "platform/sdl/sdl_density.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/sdl_window_list.h"
#include "platform/sdl/wayland/wayland_alive.h"
#include "platform/sdl/wayland/wayland_hang_up_watch.h"
#include "platform/sdl/wayland/wayland_window_of.h"
#include "platform/sdl/x11/x11_frame_placement.h"

namespace {

// The SDL window's data under this name is the TSdlWindow that made it.
constexpr const char* SelfDataName = "TSdlWindow";

// Made for high density: on a denser Wayland output its pixels are the
// output's, and SDL counts its size and input in the compositor's units.
TSdlWindowHandle MakeSdlWindow(const TWindowParams& params, TSdlWindow::TGeometry geometry) {
  TSdlWindowHandle window(SDL_CreateWindow(
      params.Caption.c_str(), params.Left, params.Top, std::max(params.Width, 1), std::max(params.Height, 1),
      SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | (geometry == TSdlWindow::geOuter ? SDL_WINDOW_RESIZABLE : 0)));
  if (!window) throw Exception(std::string("SDL_CreateWindow: ") + SDL_GetError());
  // In units the geometry is the pixels' over the scale.
  const int scale = PixelsPerUnit(window.get());
  if (scale > 1) {
    SDL_SetWindowSize(window.get(), std::max(params.Width / scale, 1), std::max(params.Height / scale, 1));
    const auto chosenBySdl = [](int position) {
      return SDL_WINDOWPOS_ISCENTERED(position) || SDL_WINDOWPOS_ISUNDEFINED(position);
    };
    if (!chosenBySdl(params.Left) && !chosenBySdl(params.Top))
      SDL_SetWindowPosition(window.get(), params.Left / scale, params.Top / scale);
  }
  return window;
}

TFrameExtents InUnits(const TFrameExtents& frame, int scale) {
  return {frame.Left / scale, frame.Right / scale, frame.Top / scale, frame.Bottom / scale};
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
      onSurfaceChanged_(params.OnSurfaceChanged),
      onDensityChanged_(params.OnDensityChanged),
      density_(params.PixelsPerInch, TDensity::LayoutPixelsPerInch),
      screen_(std::make_unique<TSdlScreen>(window_.get())),
      unitScale_(::PixelsPerUnit(window_.get())) {
  if (geometry == geOuter) {
    const int scale = unitScale_;
    placement_ = std::make_unique<TFramePlacement>(window_.get(), params.Left / scale, params.Top / scale,
                                                   params.Width / scale, params.Height / scale,
                                                   InUnits(params.Frame, scale));
  }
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

int TSdlWindow::PixelsPerUnit() const { return ::PixelsPerUnit(window_.get()); }

TSdlWindow* TSdlWindow::FromId(Uint32 id) {
  SDL_Window* native = SDL_GetWindowFromID(id);
  return native ? static_cast<TSdlWindow*>(SDL_GetWindowData(native, SelfDataName)) : nullptr;
}

TSdlWindow::~TSdlWindow() {
  // Readers must see it defunct while the SDL window it describes still exists.
  accessible_.reset();
  windows_.Remove(*this);
  placement_.reset();
  // Its renderer and texture belong to the SDL window: they go first.
  screen_.reset();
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

const TSdlFont& TSdlWindow::FontFor(const TFont& font) { return fonts_.For(font); }

std::unique_ptr<TBackendButton> TSdlWindow::AddButton(const TButtonParams& params) {
  TSdlButtonHost& host = *this;
  auto button = std::make_unique<TSdlButton>(host, params, fonts_.For(params.Font));
  buttons_.push_back(button.get());
  return button;
}

void TSdlWindow::Show() {
  {
    // On Wayland SDL waits here for the compositor's first configure, and
    // never stops should the compositor go meanwhile.
    const TWaylandHangUpWatch watch(window_.get());
    SDL_ShowWindow(window_.get());
  }
  // The size may have changed as the window was mapped.
  if (!screen_->Fits()) TakeSurface();
  Repaint();
  accessible_->Shown();
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) accessible_->SetActive(true);
}

void TSdlWindow::TakeSurface() {
  screen_->Fit();
  if (onSurfaceChanged_) onSurfaceChanged_(ClientSurface());
}

void TSdlWindow::FollowScale() {
  const int scale = PixelsPerUnit();
  if (scale == unitScale_) return;
  // As many more pixels per unit, as much denser.
  const int pixelsPerInch = density_.Screen() * scale / unitScale_;
  unitScale_ = scale;
  density_ = TDensity(pixelsPerInch, density_.Layout());
  if (onDensityChanged_) onDensityChanged_(pixelsPerInch);
}

TSurface TSdlWindow::ClientSurface() { return screen_->Surface(); }

void TSdlWindow::Present(const TRect& rect) {
  // Destroyed by another client: nothing more to show. Its close is queued,
  // and the loop ends on it as on any close once the handler (a dance) returns.
  if (gone_.Gone()) return;
  const TRect area = IntersectRect(rect, SurfaceRect(ClientSurface()));
  if (area.IsEmpty()) return;
  screen_->Present(area);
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
  // The buttons are placed in pixels; SDL tells the mouse in units.
  const int scale = PixelsPerUnit();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      for (TSdlButton* button : buttons_) button->MouseDown(event.button.x * scale, event.button.y * scale);
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // A click may run a dance or close this window's box: walk a copy.
      for (TSdlButton* button : std::vector<TSdlButton*>(buttons_))
        button->MouseUp(event.button.x * scale, event.button.y * scale);
      return;
    case SDL_MOUSEMOTION:
      for (TSdlButton* button : buttons_) button->MouseMove(event.motion.x * scale, event.motion.y * scale);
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
      FollowScale();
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

// The SDL backend's set-up, its event loops (normal and modal) and routing.
#include "platform/sdl/sdl_backend.h"

#include <filesystem>

#include "platform/atspi/a11y_bridge.h"
#include "platform/basics/exceptions.h"
#include "platform/posix/free_descriptors.h"
#include "platform/sdl/sdl_density.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/wayland/wayland_display_probe.h"
#include "platform/sdl/wayland/wayland_window_of.h"
#include "platform/sdl/x11/x11_display_lost.h"
#include "platform/sdl/x11/x11_display_probe.h"
#include "platform/sdl/x11/x11_window_of.h"

std::unique_ptr<TBackend> CreateBackend() { return std::make_unique<TSdlBackend>(); }

namespace {

// What the program opens at most without the accessibility bridge: the
// display check and the X connection, SDL's two D-Bus connections, GLib's
// wakeup, the font and fontconfig's files, the picture; and two spare.
constexpr int ProgramDescriptors = 8;

// The running program's file; empty when the system does not say.
std::filesystem::path ExecutableFile() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

// What the application is called on the accessibility bus: the program's
// file name, as the application's title is by default.
std::string ProgramName() {
  const std::string name = ExecutableFile().stem().string();
  return name.empty() ? std::string("danse") : name;
}

enum TTake { tkWait, tkPoll };

// One turn of a loop: the next SDL event or reader's action (waited for, or
// only taken when one waits) handed to onEvent or onAction; false when none came.
template <typename TOnEvent, typename TOnAction>
bool HandleNext(TSdlEventSources& sources, TTake take, TOnEvent&& onEvent, TOnAction&& onAction) {
  SDL_Event event;
  TA11yButton* action = nullptr;
  const TSdlEventSources::TNext next =
      take == tkWait ? sources.WaitNext(event, action) : sources.PollNext(event, action);
  if (next == TSdlEventSources::nxEvent) onEvent(event);
  if (next == TSdlEventSources::nxAction) onAction(*action);
  return next != TSdlEventSources::nxNone;
}

// A reader's action is a press of its button, run from the loop and not from
// the bus's dispatch.
void Press(TA11yButton& action) { action.Press(); }

}  // namespace

TSdlStartup::TSdlStartup() {
  // libdbus and GLib end the process (abort, trap) where a descriptor they
  // need cannot be had, and Xlib calls it no display: say what it is first.
  if (const int free = FreeDescriptors(ProgramDescriptors); free < ProgramDescriptors)
    throw Exception(TooManyOpenFiles(free, ProgramDescriptors));
  // SDL talks to the session bus as it starts; a hung bus would hold it for good.
  GuardSessionBus();
  // Xlib, under SDL_Init, waits for ever on a display that never answers.
  // The check's connection stays open until SDL has connected.
  TFd displayCheck = GuardX11Display();
  // And libwayland, on a compositor that never answers SDL's first round trip.
  GuardWaylandDisplay(displayCheck.Get() >= 0);
  // A dance handles no events for seconds on purpose: a window manager that
  // pings the window would offer to kill the program meanwhile.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_PING, "0");
  // Keep the X server's screen saver and compositor settings alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A terminated program ends at once, as it would elsewhere, rather than
  // waiting in the event loop for a quit event that a blocked wait never sees.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL drops a click it reads within 10 ms of a focus change, and a program
  // that reads its events late reads a click together with the focus before
  // it: one click is one press, whether or not it gave the window the focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw Exception(std::string("SDL_Init: ") + SDL_GetError());
  displayCheck = TFd();  // SDL has its own now; the bridge may want the descriptor
  // With no display SDL falls back to a driver that shows nothing, and the
  // program would run unseen; only a caller that asked for one gets it.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_Quit();
    throw Exception("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is usable)");
  }
  PrepareA11y(ProgramName());
  // Without this SDL moves an X window onto an OpenGL path at the first
  // surface request: a new X window, a remap, and far slower presents.
  // (Read at that request; on Wayland the window's pixels go through the
  // compositor's shared memory instead, sdl_screen.h.)
  if (!IsWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (IsX11()) EndOnLostX11Display();
}

TSdlStartup::~TSdlStartup() { SDL_Quit(); }

TSdlBackend::~TSdlBackend() = default;

int TSdlBackend::PixelsPerInch() { return SdlScreenPixelsPerInch(); }

std::unique_ptr<TBackendWindow> TSdlBackend::OpenWindow(const TWindowParams& params) {
  return std::make_unique<TSdlWindow>(windows_, fonts_, sources_.Actions(), params, TSdlWindow::geOuter);
}

std::string TSdlBackend::ExecutablePath() { return ExecutableFile().string(); }

void TSdlBackend::Run(TBackendWindow& mainWindow) {
  mainWindow_ = static_cast<TSdlWindow*>(&mainWindow);
  const auto dispatch = [this](const SDL_Event& event) { Dispatch(event); };
  // The main window may go while the loop runs; then so does the loop.
  while (!quit_ && windows_.Contains(mainWindow_) && HandleNext(sources_, tkWait, dispatch, Press)) {
  }
  // A quit that came while no loop ran (say, in the error box shown between
  // two runs) ends the next one; the run it ends takes it.
  quit_ = false;
  mainWindow_ = nullptr;
}

void TSdlBackend::ProcessEvents() {
  const auto dispatch = [this](const SDL_Event& event) { Dispatch(event); };
  while (HandleNext(sources_, tkPoll, dispatch, Press)) {
  }
}

namespace {

// The window an input event is for; 0 when no window had the focus.
Uint32 InputWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    default:
      return 0;
  }
}

bool IsInput(const SDL_Event& event) {
  return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEMOTION ||
         event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

bool IsKey(const SDL_Event& event) { return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP; }

}  // namespace

void TSdlBackend::Dispatch(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    quit_ = true;
  } else if (event.type == SDL_WINDOWEVENT) {
    TSdlWindow* window = TSdlWindow::FromId(event.window.windowID);
    if (!window) return;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
      if (window == mainWindow_) quit_ = true;
    } else {
      window->HandleWindowEvent(event.window);
    }
  } else if (IsInput(event)) {
    TSdlWindow* window = TSdlWindow::FromId(InputWindowId(event));
    // Keys typed while no window has SDL's focus (no window manager) go to
    // the only window a person can be typing at.
    if (!window && IsKey(event) && windows_.Windows().size() == 1) window = windows_.Windows().front();
    if (window) window->HandleInput(event);
  }
}

void TSdlBackend::ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) {
  // An error met because the compositor went (mid-dance, say) has no display to be shown on.
  sources_.EndIfDisplayLost();
  auto* ownerWindow = static_cast<TSdlWindow*>(owner);
  if (ownerWindow) ownerWindow->CancelInput();
  // At its owner's density, or the screen's.
  const TDensity density = ownerWindow ? ownerWindow->Density()
                                       : TDensity(PixelsPerInch(), TDensity::LayoutPixelsPerInch);
  TSdlMessageBox box(windows_, fonts_, sources_.Actions(), sources_.Wayland(), ownerWindow, title, text, density);
  const auto dispatch = [this, &box](const SDL_Event& event) { DispatchModal(event, box); };
  // The box's own actions; other windows' are swallowed, as their clicks are.
  const auto press = [&box](TA11yButton& action) {
    if (&action.Window() == &box.Window().Accessible()) action.Press();
  };
  while (!box.Done() && HandleNext(sources_, tkWait, dispatch, press)) {
  }
}

void TSdlBackend::DispatchModal(const SDL_Event& event, TSdlMessageBox& box) {
  if (event.type == SDL_QUIT) {
    quit_ = true;
    box.Dismiss();
  } else if (event.type == SDL_WINDOWEVENT) {
    TSdlWindow* window = TSdlWindow::FromId(event.window.windowID);
    if (window == &box.Window() && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      box.Dismiss();
    } else if (window && event.window.event != SDL_WINDOWEVENT_CLOSE) {
      // Other windows still repaint, but take no input.
      window->HandleWindowEvent(event.window);
    }
  } else if (IsKey(event) || (IsInput(event) && InputWindowId(event) == box.Window().Id())) {
    // Keys reach the box wherever the focus is; clicks elsewhere are swallowed.
    box.HandleInput(event);
  }
}

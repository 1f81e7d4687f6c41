// The window type, owner, state, Motif hints and activation of a dialog on X11.
#include "platform/sdl/x11/x11_dialog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/x11/x11_properties.h"
#include "platform/sdl/x11/x11_window_of.h"

namespace {

// The Motif window manager hints: which functions and decorations to offer.
constexpr unsigned long MwmHintsFunctions = 1;
constexpr unsigned long MwmHintsDecorations = 2;
constexpr unsigned long MwmFunctionMove = 4;
constexpr unsigned long MwmFunctionClose = 32;
constexpr unsigned long MwmDecorationBorder = 2;
constexpr unsigned long MwmDecorationTitle = 8;
constexpr unsigned long MwmDecorationMenu = 16;

constexpr long SourceApplication = 1;

// When the user last acted on owner (SDL keeps it in _NET_WM_USER_TIME), or
// the server's time now for a box no input brought up.
Time CausingTime(Display* display, Window window, Window owner) {
  if (owner) {
    const auto time = ReadProperty32(display, owner, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL);
    if (time.size() == 1 && time[0] != 0) return static_cast<Time>(time[0]);
  }
  return ServerTime(display, window);
}

}  // namespace

void MarkX11Dialog(SDL_Window* window, SDL_Window* owner) {
  const TX11Window box = X11WindowOf(window);
  if (!box.Connection) return;
  auto* display = static_cast<Display*>(box.Connection);

  // The owner before the map, so that the manager places and stacks the box
  // as its dialog from the first.
  const Window ownerId = X11WindowOf(owner).Id;
  if (ownerId) XSetTransientForHint(display, box.Id, ownerId);

  Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, box.Id, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);

  // Before mapping the state is the client's to set; SDL's own entries stay.
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
  bool hasModal = false;
  for (const long atom : ReadProperty32(display, box.Id, state, XA_ATOM)) hasModal |= static_cast<Atom>(atom) == modal;
  if (!hasModal)
    XChangeProperty(display, box.Id, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&modal),
                    1);

  // flags, functions, decorations, input mode, status
  const unsigned long hints[5] = {MwmHintsFunctions | MwmHintsDecorations, MwmFunctionMove | MwmFunctionClose,
                                  MwmDecorationBorder | MwmDecorationTitle | MwmDecorationMenu, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, box.Id, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);

  // The press that brought it up, so that focus-stealing rules let it have the focus.
  const long time = static_cast<long>(CausingTime(display, box.Id, ownerId));
  XChangeProperty(display, box.Id, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&time), 1);
  XFlush(display);
}

bool ActivateX11Window(SDL_Window* window, SDL_Window* owner) {
  const TX11Window box = X11WindowOf(window);
  if (!box.Connection) return false;
  auto* display = static_cast<Display*>(box.Connection);
  const Window ownerId = X11WindowOf(owner).Id;
  if (HasWindowManager(display)) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = box.Id;
    request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = SourceApplication;
    request.xclient.data.l[1] = static_cast<long>(CausingTime(display, box.Id, ownerId));
    request.xclient.data.l[2] = static_cast<long>(ownerId);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  } else {
    // Without a window manager nobody else gives the box the focus.
    XRaiseWindow(display, box.Id);
    XSetInputFocus(display, box.Id, RevertToParent, CurrentTime);
  }
  XFlush(display);
  return true;
}

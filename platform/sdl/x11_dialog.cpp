// The window type and Motif hints of a dialog, set on its X window.
#include "platform/sdl/x11_dialog.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The Motif window manager hints: which functions and decorations to offer.
constexpr unsigned long MwmHintsFunctions = 1;
constexpr unsigned long MwmHintsDecorations = 2;
constexpr unsigned long MwmFunctionMove = 4;
constexpr unsigned long MwmFunctionClose = 32;
constexpr unsigned long MwmDecorationBorder = 2;
constexpr unsigned long MwmDecorationTitle = 8;
constexpr unsigned long MwmDecorationMenu = 16;

}  // namespace

void MarkX11Dialog(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window x11Window = info.info.x11.window;

  Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, x11Window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);

  // flags, functions, decorations, input mode, status
  const unsigned long hints[5] = {MwmHintsFunctions | MwmHintsDecorations, MwmFunctionMove | MwmFunctionClose,
                                  MwmDecorationBorder | MwmDecorationTitle | MwmDecorationMenu, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, x11Window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  XFlush(display);
}

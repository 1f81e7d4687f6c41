// The protocol's interfaces as libwayland needs them to marshal (requests and
// events in their order and signatures), and the two requests we make.
#include "platform/sdl/wayland/wayland_gtk_shell.h"

#include <wayland-client.h>

namespace {

extern const wl_interface GtkSurfaceInterface;

const wl_interface* NoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* GetGtkSurfaceTypes[] = {&GtkSurfaceInterface, &wl_surface_interface};
const wl_interface* SystemBellTypes[] = {&GtkSurfaceInterface};

const wl_message ShellRequests[] = {
    {"get_gtk_surface", "no", GetGtkSurfaceTypes},
    {"set_startup_id", "?s", NoTypes},
    {"system_bell", "?o", SystemBellTypes},
};
const wl_message ShellEvents[] = {{"capabilities", "u", NoTypes}};

const wl_message SurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", NoTypes},
    {"set_modal", "", NoTypes},
    {"unset_modal", "", NoTypes},
    {"present", "u", NoTypes},
};
const wl_message SurfaceEvents[] = {{"configure", "a", NoTypes}};

const wl_interface ShellInterface = {GtkShellInterfaceName, 1, 3, ShellRequests, 1, ShellEvents};
const wl_interface GtkSurfaceInterface = {"gtk_surface1", 1, 4, SurfaceRequests, 1, SurfaceEvents};

constexpr std::uint32_t GetGtkSurface = 0;
constexpr std::uint32_t SetModal = 1;

}  // namespace

TGtkModal::~TGtkModal() {
  // Version 1 has no destructor request: the compositor drops its side with the surface.
  wl_proxy_destroy(gtkSurface_);
}

TGtkShell::TGtkShell(wl_registry* registry, std::uint32_t name)
    : shell_(static_cast<wl_proxy*>(wl_registry_bind(registry, name, &ShellInterface, 1))) {}

TGtkShell::~TGtkShell() {
  if (shell_) wl_proxy_destroy(shell_);
}

std::unique_ptr<TGtkModal> TGtkShell::MarkModal(wl_surface* surface) {
  if (!shell_ || !surface) return nullptr;
  wl_proxy* gtkSurface =
      wl_proxy_marshal_flags(shell_, GetGtkSurface, &GtkSurfaceInterface, 1, 0, nullptr, surface);
  if (!gtkSurface) return nullptr;
  wl_proxy_marshal_flags(gtkSurface, SetModal, nullptr, 1, 0);
  return std::make_unique<TGtkModal>(gtkSurface);
}

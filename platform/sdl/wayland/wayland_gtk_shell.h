// GNOME Shell's own protocol for GTK's windows (gtk_shell1, version 1), of
// which we use one request: a toplevel marked modal is a modal dialog of its
// parent there — attached to it, and keeping the keyboard when the parent is
// clicked. xdg-shell says nothing of modality.
#pragma once

#include <cstdint>
#include <memory>

struct wl_proxy;
struct wl_registry;
struct wl_surface;

// The interface's name in the registry.
constexpr const char* GtkShellInterfaceName = "gtk_shell1";

// A surface's modal mark, for as long as the surface lives.
class TGtkModal {
 public:
  explicit TGtkModal(wl_proxy* gtkSurface) : gtkSurface_(gtkSurface) {}
  ~TGtkModal();
  TGtkModal(const TGtkModal&) = delete;
  TGtkModal& operator=(const TGtkModal&) = delete;

 private:
  wl_proxy* gtkSurface_;
};

class TGtkShell {
 public:
  // Binds the global registry advertised as name.
  TGtkShell(wl_registry* registry, std::uint32_t name);
  ~TGtkShell();
  TGtkShell(const TGtkShell&) = delete;
  TGtkShell& operator=(const TGtkShell&) = delete;

  // Marks surface, a shown toplevel with a parent, modal; null if it cannot.
  // The compositor allows one such object per surface: call once for each.
  std::unique_ptr<TGtkModal> MarkModal(wl_surface* surface);

 private:
  wl_proxy* shell_;
};

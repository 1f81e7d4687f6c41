// GDK_SCALE and the Xft.dpi resource, read as GTK reads them on X11.
#include "platform/sdl/x11/x11_density.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int BasePixelsPerInch = 96;

// A whole positive number and nothing else; 0 otherwise.
long WholeNumber(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return (end != text.c_str() && *end == '\0' && value > 0) ? value : 0;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

int GdkScalePixelsPerInch(const char* value) {
  if (!value) return 0;
  const long scale = WholeNumber(Trimmed(value));
  // GTK takes only whole scales; a silly one is no setting.
  return scale > 0 && scale <= 64 ? static_cast<int>(scale) * BasePixelsPerInch : 0;
}

int XftDpiPixelsPerInch(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  int found = 0;
  // Later lines win, as in the resource database.
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string value = Trimmed(line.substr(colon + 1));
    char* end = nullptr;
    const double dpi = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || Trimmed(end) != "" || !std::isfinite(dpi) || dpi < 1 || dpi > 10000) continue;
    found = static_cast<int>(std::lround(dpi));
  }
  return found;
}

int X11PixelsPerInch(void* display) {
  if (const int gdk = GdkScalePixelsPerInch(std::getenv("GDK_SCALE"))) return gdk;
  // The root window's RESOURCE_MANAGER, as it was when the connection opened.
  const char* resources = display ? XResourceManagerString(static_cast<Display*>(display)) : nullptr;
  const int dpi = resources ? XftDpiPixelsPerInch(resources) : 0;
  return dpi > 0 ? dpi : BasePixelsPerInch;
}

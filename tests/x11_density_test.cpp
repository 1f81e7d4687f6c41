// The desktop's density on X11 as its settings say it: GDK_SCALE's whole
// multiples, and the Xft.dpi line of the root window's resources.
#include "platform/sdl/x11/x11_density.h"

#include <gtest/gtest.h>

namespace {

TEST(X11Density, GdkScaleIsAWholeMultipleOf96) {
  struct TCase {
    const char* value;
    int pixelsPerInch;
  };
  const TCase cases[] = {
      {"2", 192}, {"1", 96}, {"3", 288}, {" 2 ", 192},  // as GTK reads it
      {"1.5", 0}, {"2x", 0}, {"0", 0},   {"-2", 0},  {"", 0}, {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GdkScalePixelsPerInch(c.value), c.pixelsPerInch) << '"' << c.value << '"';
  EXPECT_EQ(GdkScalePixelsPerInch(nullptr), 0) << "unset";
}

TEST(X11Density, XftDpiIsReadFromItsLineOfTheResources) {
  struct TCase {
    const char* resources;
    int pixelsPerInch;
  };
  const TCase cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 120.4", 120},    // desktops may write a fraction; the nearest whole
      {"Xft.dpi:\t143.5\n", 144},
      {"Xcursor.size:\t48\n", 0},  // no density said
      {"", 0},
      {"Xft.dpix:\t192\n", 0},    // another resource
      {"*dpi:\t192\n", 0},        // not the one desktops set
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t0\n", 0},
      {"Xft.dpi:\t192\nXft.dpi:\t96\n", 96},  // the last one counts
      {"Xft.dpi:\t192\nXft.dpi:\tnonsense\n", 192},
  };
  for (const auto& c : cases) EXPECT_EQ(XftDpiPixelsPerInch(c.resources), c.pixelsPerInch) << '"' << c.resources << '"';
}

}  // namespace

// The error icon of our message box: a red disc with a white cross, 32 x 32
// at 1x, drawn afresh at any size.
#pragma once

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"

inline constexpr int ErrorIconSize = 32;

// Paints the icon size pixels square with its top-left corner at (left,
// top), clipped to clip.
void PaintErrorIcon(const TSurface& surface, int left, int top, const TRect& clip, int size = ErrorIconSize);

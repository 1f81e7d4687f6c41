// What of a stored layout a denser screen multiplies: a control's bounds,
// a font's height and the frame a form's outer size counts.
#pragma once

#include "platform/basics/density.h"
#include "platform/basics/rect.h"
#include "platform/forms/font.h"
#include "platform/forms/frame_extents.h"

// Left, top, width and height of the layout as a rectangle of the screen,
// its edges scaled.
TRect ScaledBounds(int left, int top, int width, int height, const TDensity& density);
// The font at the screen's density: its height scaled, the rest as it is.
TFont ScaledFont(const TFont& font, const TDensity& density);
TFrameExtents ScaledFrame(const TFrameExtents& frame, const TDensity& density);

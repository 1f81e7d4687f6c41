// Plain drawing on a surface for the backend's own controls: filled and
// framed rectangles and dotted focus frames, always clipped to a rect.
#pragma once

#include <cstdint>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"

// The whole surface as a rectangle.
TRect SurfaceRect(const TSurface& surface);

void FillRect(const TSurface& surface, const TRect& rect, std::uint32_t rgb, const TRect& clip);
// A frame width pixels wide just inside rect, top-left and bottom-right sides
// in their own colours (the classic look's lines are 1 wide at 1x).
void FrameRect(const TSurface& surface, const TRect& rect, int width, std::uint32_t topLeft,
               std::uint32_t bottomRight, const TRect& clip);
// Every other dot of a frame width pixels wide just inside rect, each dot
// width pixels square.
void DottedFrame(const TSurface& surface, const TRect& rect, int width, std::uint32_t rgb, const TRect& clip);

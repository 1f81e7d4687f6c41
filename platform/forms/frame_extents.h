// How far a window's frame (title bar and borders) reaches beyond its client
// area, and the frame of the desktop that the stored layouts were designed on.
#pragma once

struct TFrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  bool operator==(const TFrameExtents&) const = default;
};

// A layout's outer size less this frame is its client area; a backend whose
// system draws no frame of its own (no window manager, a web page) draws or
// assumes this one, so that the client area is the one designed.
inline constexpr TFrameExtents DesignFrame{8, 8, 31, 8};

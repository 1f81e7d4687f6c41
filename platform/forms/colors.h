// TColor: a colour as the forms layer names it, either plain RGB (0x00RRGGBB)
// or one of the system's colours, which the backend resolves.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

// System colours carry this flag and the index of the colour in the system's
// table, so that a backend can follow the desktop's own choice.
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

enum TSystemColorIndex : int {
  sciBtnFace = 15,
  sciBtnShadow = 16,
  sciBtnText = 18,
  sciBtnHighlight = 20,
  sciWindowFrame = 6,
  sciWindowText = 8,
  sciHighlightText = 14,
  sci3DDkShadow = 21,
  sci3DLight = 22,
};

inline constexpr TColor clHighlightText = clSystemColor | sciHighlightText;
inline constexpr TColor clWindowText = clSystemColor | sciWindowText;
inline constexpr TColor clWindowFrame = clSystemColor | sciWindowFrame;
inline constexpr TColor clBtnFace = clSystemColor | sciBtnFace;
inline constexpr TColor clBtnText = clSystemColor | sciBtnText;
inline constexpr TColor clBtnShadow = clSystemColor | sciBtnShadow;
inline constexpr TColor clBtnHighlight = clSystemColor | sciBtnHighlight;
inline constexpr TColor cl3DDkShadow = clSystemColor | sci3DDkShadow;
inline constexpr TColor cl3DLight = clSystemColor | sci3DLight;

constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) != 0; }
constexpr int SystemColorIndex(TColor color) { return color & 0xFF; }

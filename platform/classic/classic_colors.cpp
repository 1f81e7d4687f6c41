// The classic desktop's colour table, which neither Linux desktops nor pages provide.
#include "platform/classic/classic_colors.h"

std::uint32_t ColorToRgb(TColor color) {
  if (!IsSystemColor(color)) return static_cast<std::uint32_t>(color) & 0xFFFFFFu;
  switch (SystemColorIndex(color)) {
    case sciHighlightText:
    case sciBtnHighlight:
      return 0xFFFFFF;
    case sciBtnFace:
    case sci3DLight:
      return 0xD4D0C8;
    case sciBtnShadow:
      return 0x808080;
    case sci3DDkShadow:
      return 0x404040;
    default:  // window text, button text, window frame
      return 0x000000;
  }
}

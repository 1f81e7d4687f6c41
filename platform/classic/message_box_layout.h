// The error box's layout: where its icon, text lines and OK button go and how
// large the box is, from the text and the font's measures alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/basics/density.h"
#include "platform/basics/rect.h"

struct TMessageBoxLayout {
  int Width = 0;  // of the client area
  int Height = 0;
  TRect Icon;
  std::vector<std::string> Lines;  // the text, wrapped
  std::vector<TRect> LineRects;    // one per line: as wide as the line, one line high
  TRect Text;                      // all the lines together
  TRect Button;
};

// Lays out a box showing text, wrapped at spaces to a sensible width as
// textWidth measures it, with lines lineHeight apart; margins, icon, the
// text's width and the button are the classic box's, at density.
TMessageBoxLayout LayOutMessageBox(const std::string& text, const std::function<int(const std::string&)>& textWidth,
                                   int lineHeight, const TDensity& density = {});

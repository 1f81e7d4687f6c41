// Breaking a text into lines that fit a width, at spaces and line breaks.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Lines of text no wider than maxWidth as measured, breaking at spaces; a
// word wider than maxWidth keeps a line of its own. "\n" always breaks.
std::vector<std::string> WrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure);

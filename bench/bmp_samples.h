// The benchmarks' input pictures: 4000 x 3000 BMP files written once to a
// temporary folder.
#pragma once

#include <string>

// The path of the sample named kind ("rgb24", "pal8", "rgb32" or "rle8"),
// written on first use.
std::string BmpSamplePath(const std::string& kind);

constexpr int SampleWidth = 4000;
constexpr int SampleHeight = 3000;

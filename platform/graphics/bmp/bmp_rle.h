// Decoding of run-length BMP pixel data (RLE8, RLE4 and OS/2's RLE24).
#pragma once

#include <cstdint>

#include "platform/graphics/bmp/bmp_header.h"
#include "platform/graphics/bmp/byte_feed.h"

// Decodes the runs that stream holds from where it stands into pixels
// (Width x Height, top row first), which must arrive black (zero). Only the
// pixels the data sets are written, so those it skips (delta moves, early end
// of line or of bitmap) stay black and untouched: a huge picture of a few runs
// costs only the memory they cover. A run, absolute run or move past the row or the
// picture fails as bfMalformed; data that ends before the picture is complete
// and without an end-of-bitmap mark fails as bfCutShort. Nothing past the
// end-of-bitmap mark is read.
void DecodeBmpRle(TByteFeed& stream, const TBmpHeader& header, std::uint32_t* pixels);

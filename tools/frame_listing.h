// The frame listing of danse-frames: the 400 rectangles of one dance, one
// "Left Top Right Bottom" line each, for a constant or a recorded stream.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of the tool.
constexpr int ListingOk = 0;
constexpr int ListingBadInput = 2;

// Runs the tool on its arguments (without the program name). The listing
// goes to out only when the whole input was good; otherwise one line on err.
int RunFrameListing(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);

// danse-frames: prints the rectangles of one dance (see --help).
#include <iostream>

#include "tools/frame_listing.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return RunFrameListing(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}

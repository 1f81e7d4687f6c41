// bmp2pam: decodes a BMP file with TBitmap::LoadFromFile and writes it as a
// binary PAM (RGB, top row first), for conformance runs against the BMP Suite;
// without an output file it only decodes and prints the size, so that a load's
// own time and memory can be measured.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

bool WritePam(const TBitmap& picture, const std::string& fileName) {
  std::ofstream out(fileName, std::ios::binary);
  out << "P7\nWIDTH " << picture.Width() << "\nHEIGHT " << picture.Height()
      << "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
  std::vector<char> row(static_cast<std::size_t>(picture.Width()) * 3);
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint32_t* pixels = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      row[3 * x] = static_cast<char>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<char>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<char>(pixels[x]);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: bmp2pam IN.bmp [OUT.pam]\n";
    return 2;
  }
  TBitmap picture;
  try {
    picture.LoadFromFile(argv[1]);
  } catch (const Exception& error) {
    std::cerr << error.ClassName() << ": " << error.Message() << "\n";
    return 1;
  }
  if (argc == 2) {
    std::cout << picture.Width() << " x " << picture.Height() << "\n";
    return 0;
  }
  if (picture.Empty()) {
    std::cerr << "bmp2pam: " << argv[1] << " holds an empty picture; nothing written\n";
    return 0;
  }
  if (!WritePam(picture, argv[2])) {
    std::cerr << "bmp2pam: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace yarrowin::demo {

/// One colour of a 256-colour palette.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

/// An 8-bit indexed image: `pixels` holds width * height palette indices, row by row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<Rgb, 256> palette{};
};

/// The bytes of a PCX file for `image`: version 5, one plane of 8 bits, run-length encoded
/// rows, the 256-colour palette at the end. Throws std::invalid_argument for an image that a
/// PCX header cannot describe (no pixels, a side above 65535, a pixel count that does not fit).
std::string EncodePcx(const IndexedImage& image);

}  // namespace yarrowin::demo

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin {

/// One pixel: red, green, blue and alpha (255 is opaque).
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// A picture of width * height pixels, row by row from the top left.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
};

/// The longest side a PCX image may have for DecodePcx.
inline constexpr int kMaxPcxSide = 1024;

/// The largest PCX file DecodePcx takes: the header, a kMaxPcxSide square in three planes
/// with every byte written as a run of its own (two bytes), and a palette. A real picture is
/// far smaller; a file beyond this is refused before it is read.
inline constexpr std::size_t kMaxPcxFileSize =
    128 + std::size_t{2} * 3 * std::size_t{kMaxPcxSide} * std::size_t{kMaxPcxSide} + 769;

/// Why a PCX file could not be decoded; what() says it in words.
class PcxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Decodes a PCX file of version 5, run-length encoded, 8 bits per pixel and plane: one plane
/// with the 256-colour palette at the end of the file, or three planes of red, green and blue.
/// Every pixel comes out opaque. Throws PcxError for anything else, for data that ends early,
/// for a side above kMaxPcxSide and for more than kMaxPcxFileSize bytes; never reads outside
/// `bytes`.
RgbaImage DecodePcx(std::string_view bytes);

}  // namespace yarrowin

#include "tools/demo/pcx_image.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace yarrowin::demo {
namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kRunMark = 0xC0;
constexpr int kLongestRun = 63;
constexpr std::uint8_t kPaletteMark = 0x0C;

void PutWord(std::string& out, std::size_t at, int value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutRun(std::string& out, std::uint8_t value, int count) {
  // A single byte below the run mark stands for itself; anything else needs a count byte,
  // or a reader would take the value for a count.
  if (count > 1 || value >= kRunMark) out.push_back(static_cast<char>(kRunMark | count));
  out.push_back(static_cast<char>(value));
}

}  // namespace

std::string EncodePcx(const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535) {
    throw std::invalid_argument("PCX image sides must lie in 1 to 65535");
  }
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  if (image.pixels.size() != width * height) {
    throw std::invalid_argument("PCX image pixel count does not match its sides");
  }
  // Readers expect an even number of bytes per row; an odd row gets one padding byte.
  const std::size_t bytes_per_line = width + (width % 2);
  if (bytes_per_line > 65534) throw std::invalid_argument("PCX image is too wide");

  std::string out(kHeaderSize, '\0');
  out[0] = 0x0A;  // manufacturer: ZSoft
  out[1] = 5;     // version 5: 256-colour palette after the image data
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel and plane
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, image.width - 1);
  PutWord(out, 10, image.height - 1);
  PutWord(out, 12, 72);
  PutWord(out, 14, 72);
  out[65] = 1;  // one colour plane
  PutWord(out, 66, static_cast<int>(bytes_per_line));
  PutWord(out, 68, 1);  // palette holds colours, not grey levels

  std::vector<std::uint8_t> row(bytes_per_line, 0);
  for (std::size_t y = 0; y < height; ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * width), width, row.begin());
    // Runs stop at the end of each row: several readers decode row by row.
    std::size_t x = 0;
    while (x < bytes_per_line) {
      const std::uint8_t value = row[x];
      int count = 1;
      while (x + count < bytes_per_line && count < kLongestRun && row[x + count] == value) {
        ++count;
      }
      PutRun(out, value, count);
      x += static_cast<std::size_t>(count);
    }
  }

  out.push_back(static_cast<char>(kPaletteMark));
  for (const Rgb& colour : image.palette) {
    out.push_back(static_cast<char>(colour.r));
    out.push_back(static_cast<char>(colour.g));
    out.push_back(static_cast<char>(colour.b));
  }
  return out;
}

}  // namespace yarrowin::demo

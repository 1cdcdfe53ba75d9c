/*
 * Decodes a PCX picture held in memory into opaque RGBA pixels, top line first. DecodePcx checks
 * the header before it allocates pixels, then cuts the palette off the end of a one-plane file so
 * that the run reader sees only coded bytes. RunReader keeps its place and the rest of a run
 * between calls, so one reader must serve the whole image, line after line. A decoded line holds
 * its planes one after another, and the padding past the width is decoded but not copied.
 */
#include "generator/pcx_image.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace yarrowin {
namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteSize = 768;
constexpr std::uint8_t kPaletteMark = 0x0C;
constexpr std::uint8_t kRunMark = 0xC0;

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Low byte first: the bytes 0x40 0x01 give 0x40 + 256 = 320.
int Word(std::string_view bytes, std::size_t at) {
  return Byte(bytes, at) | (Byte(bytes, at + 1) << 8);
}

// The run-length coded stream of scan lines. A run may go on across the end of a line, as
// some writers let it, so what is left of one carries over into the next line.
class RunReader {
 public:
  explicit RunReader(std::string_view data) : data_(data) {}

  // Fills `line` with the next decoded bytes; false when the data ends first.
  bool Fill(std::vector<std::uint8_t>& line) {
    std::size_t filled = 0;
    while (filled < line.size()) {
      if (left_ == 0) {
        if (at_ >= data_.size()) return false;
        value_ = Byte(data_, at_++);
        left_ = 1;
        // Both top bits mark a run and the low six count it: 0xC5 0x07 is five bytes of 7. A pixel
        // value of 0xC0 or more therefore has to be coded as a run, even a single one.
        if ((value_ & kRunMark) == kRunMark) {
          // A count of 0 is legal in the format and stands for nothing.
          left_ = value_ & static_cast<std::uint8_t>(~kRunMark);
          if (at_ >= data_.size()) return false;
          value_ = Byte(data_, at_++);
        }
      }
      // Stops at the end of the line and leaves the rest in left_; a count of 0 copies nothing and
      // the loop reads on.
      const std::size_t n = std::min(left_, line.size() - filled);
      for (std::size_t i = 0; i < n; ++i) line[filled + i] = value_;
      filled += n;
      left_ -= n;
    }
    return true;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
  std::uint8_t value_ = 0;
  std::size_t left_ = 0;
};

}  // namespace

RgbaImage DecodePcx(std::string_view bytes) {
  // Byte checks no bounds; this covers the header reads below, all at offsets under 128.
  if (bytes.size() < kHeaderSize) throw PcxError("PCX file is shorter than its header");
  if (bytes.size() > kMaxPcxFileSize) {
    throw PcxError("PCX file is larger than " + std::to_string(kMaxPcxFileSize) + " bytes");
  }
  if (Byte(bytes, 0) != 0x0A) throw PcxError("Not a PCX file");
  if (Byte(bytes, 1) != 5) {
    throw PcxError("PCX version " + std::to_string(Byte(bytes, 1)) +
                   " is not supported (only version 5)");
  }
  if (Byte(bytes, 2) != 1) throw PcxError("PCX image is not run-length encoded");
  if (Byte(bytes, 3) != 8) {
    throw PcxError("PCX image has " + std::to_string(Byte(bytes, 3)) +
                   " bits per pixel (only 8 are supported)");
  }
  const int planes = Byte(bytes, 65);
  if (planes != 1 && planes != 3) {
    throw PcxError("PCX image has " + std::to_string(planes) +
                   " colour planes (only 1 with a palette, or 3)");
  }
  const int xmin = Word(bytes, 4);
  const int ymin = Word(bytes, 6);
  const int xmax = Word(bytes, 8);
  const int ymax = Word(bytes, 10);
  if (xmax < xmin || ymax < ymin) throw PcxError("PCX image has no pixels");
  // Both corners belong to the picture: 0 to 319 is 320 pixels.
  const int width = xmax - xmin + 1;
  const int height = ymax - ymin + 1;
  if (width > kMaxPcxSide || height > kMaxPcxSide) {
    throw PcxError("PCX image is larger than " + std::to_string(kMaxPcxSide) + " x " +
                   std::to_string(kMaxPcxSide));
  }
  const auto bytes_per_line = static_cast<std::size_t>(Word(bytes, 66));
  const auto columns = static_cast<std::size_t>(width);
  // Keeps line[x] inside its plane for each column below.
  if (bytes_per_line < columns) throw PcxError("PCX image lines are shorter than its width");

  // The palette of a one-plane image is the last 769 bytes: its mark and 256 colours.
  std::string_view data = bytes.substr(kHeaderSize);
  std::string_view palette;
  if (planes == 1) {
    // The size is tested first, as the subtraction would wrap on shorter data.
    if (data.size() < kPaletteSize + 1 ||
        Byte(data, data.size() - kPaletteSize - 1) != kPaletteMark) {
      throw PcxError("PCX image has no 256-colour palette");
    }
    palette = data.substr(data.size() - kPaletteSize);
    data = data.substr(0, data.size() - kPaletteSize - 1);
  }

  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(columns * static_cast<std::size_t>(height));
  RunReader runs(data);
  std::vector<std::uint8_t> line(bytes_per_line * static_cast<std::size_t>(planes));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    if (!runs.Fill(line)) throw PcxError("PCX image data ends before its last line");
    Rgba* row = &image.pixels[y * columns];
    for (std::size_t x = 0; x < columns; ++x) {
      if (planes == 1) {
        // The highest index, 255, gives entry 765, whose blue at 767 is the palette's last byte.
        const std::size_t entry = 3 * std::size_t{line[x]};
        row[x] = {Byte(palette, entry), Byte(palette, entry + 1), Byte(palette, entry + 2), 255};
      } else {
        // With 6 bytes per line, pixel 0 takes line[0], line[6] and line[12].
        row[x] = {line[x], line[bytes_per_line + x], line[2 * bytes_per_line + x], 255};
      }
    }
  }
  return image;
}

}  // namespace yarrowin

/*
 * Decodes a PCX file for the tests and refuses whatever strays from the one layout it accepts.
 * Fixed header bytes are checked first, then the window and row length, then the runs of each row,
 * and last the palette at the end of the file. The first fault found ends the work and comes back
 * as text through Refuse, with ok left false. A single read position moves through the image data
 * and must stop exactly where the palette mark begins.
 */
#include "tests/tools/demo/pcx_reader.h"

#include <cstddef>
#include <utility>

namespace yarrowin::testing {
namespace {

// Low byte first: 0x40 0x01 gives 0x0140 = 320. The casts keep bytes from 0x80 up from turning
// negative. The caller must make sure that at + 1 is inside the data.
int Word(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

DecodedPcx Refuse(std::string fault) {
  DecodedPcx result;
  result.fault = std::move(fault);
  return result;
}

}  // namespace

DecodedPcx DecodePcx(std::string_view bytes) {
  constexpr std::size_t kHeader = 128;
  constexpr std::size_t kPaletteTail = 769;
  // From here on the header offsets and the palette tail can be read without further bounds
  // checks.
  if (bytes.size() < kHeader + kPaletteTail) return Refuse("file too short");
  auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  if (byte(0) != 0x0A) return Refuse("manufacturer is not ZSoft");
  if (byte(1) != 5) return Refuse("version is not 5");
  if (byte(2) != 1) return Refuse("encoding is not RLE");
  if (byte(3) != 8) return Refuse("not 8 bits per pixel");
  if (byte(65) != 1) return Refuse("not one plane");

  DecodedPcx result;
  const int xmin = Word(bytes, 4), ymin = Word(bytes, 6);
  const int xmax = Word(bytes, 8), ymax = Word(bytes, 10);
  if (xmax < xmin || ymax < ymin) return Refuse("window is empty");
  // Both corners belong to the image, so xmin 0 and xmax 4 make a width of 5.
  result.width = xmax - xmin + 1;
  result.height = ymax - ymin + 1;
  result.bytes_per_line = Word(bytes, 66);
  if (result.bytes_per_line % 2 != 0) return Refuse("odd bytes per line");
  if (result.bytes_per_line < result.width) return Refuse("rows shorter than the width");

  const std::size_t data_end = bytes.size() - kPaletteTail;
  std::size_t at = kHeader;
  std::vector<std::uint8_t> row;
  for (int y = 0; y < result.height; ++y) {
    row.clear();
    while (row.size() < static_cast<std::size_t>(result.bytes_per_line)) {
      if (at >= data_end) return Refuse("image data ends early");
      std::uint8_t value = byte(at++);
      std::size_t count = 1;
      // Two set top bits mark a count, with the length, at most 63, in the low six. A single pixel
      // 0xC5 is therefore stored as 0xC1 0xC5.
      if ((value & 0xC0) == 0xC0) {
        count = value & 0x3F;
        if (count == 0) return Refuse("run of length 0");
        if (at >= data_end) return Refuse("run without its value");
        value = byte(at++);
      }
      if (row.size() + count > static_cast<std::size_t>(result.bytes_per_line)) {
        return Refuse("run crosses the end of a row");
      }
      row.insert(row.end(), count, value);
    }
    // Copies only the visible part of the row. The earlier check that a row is at least as long as
    // the width keeps this range valid.
    result.pixels.insert(result.pixels.end(), row.begin(), row.begin() + result.width);
  }
  if (at != data_end) return Refuse("bytes between the image data and the palette");
  if (byte(data_end) != 0x0C) return Refuse("palette mark missing");
  for (std::size_t i = 0; i < result.palette.size(); ++i)
    result.palette[i] = byte(data_end + 1 + i);
  result.ok = true;
  return result;
}

}  // namespace yarrowin::testing

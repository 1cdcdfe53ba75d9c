/*
 * Sends small generated images through EncodePcx and reads them back with two decoders: a strict
 * test reader that exposes the stored layout, and the program's own decoder, which gives RGBA.
 * Make builds the same image for both from a case's pixel function, with a palette whose entries
 * all differ, so a wrong index shows up as a wrong colour. The remaining tests look at fixed
 * header bytes and at images the encoder must turn down with std::invalid_argument.
 */
#include "tools/demo/pcx_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "generator/pcx_image.h"
#include "tests/tools/demo/pcx_reader.h"

namespace yarrowin::demo {
namespace {

using testing::DecodePcx;

struct RoundTripCase {
  const char* what;
  int width;
  int height;
  std::function<int(int x, int y)> pixel;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.what; }

// Appends row by row from the top, so pixel (x, y) ends up at index y * width + x.
IndexedImage Make(const RoundTripCase& c) {
  IndexedImage image;
  image.width = c.width;
  image.height = c.height;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      image.pixels.push_back(static_cast<std::uint8_t>(c.pixel(x, y)));
  }
  for (int i = 0; i < 256; ++i) {
    // Red alone equals the index, which keeps all 256 entries distinct. Blue wraps modulo 256:
    // entry 40 is (40, 215, 24), since 40 * 7 = 280.
    image.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                  static_cast<std::uint8_t>(255 - i),
                                                  static_cast<std::uint8_t>(i * 7)};
  }
  return image;
}

class PcxRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PcxRoundTrip, DecodesToTheSameSizePixelsAndPalette) {
  const IndexedImage image = Make(GetParam());
  const auto decoded = DecodePcx(EncodePcx(image));
  ASSERT_TRUE(decoded.ok) << decoded.fault;
  EXPECT_EQ(decoded.width, image.width);
  EXPECT_EQ(decoded.height, image.height);
  // Stored rows have an even length: width 5 gives 5 + 1 = 6 bytes, width 10 stays 10.
  EXPECT_EQ(decoded.bytes_per_line, image.width + image.width % 2);
  EXPECT_EQ(decoded.pixels, image.pixels);
  for (std::size_t i = 0; i < 256; ++i) {
    // The reader keeps the palette as flat r, g, b triples, so entry 2 sits at bytes 6, 7 and 8.
    ASSERT_EQ(decoded.palette[3 * i], image.palette[i].r) << "entry " << i;
    ASSERT_EQ(decoded.palette[3 * i + 1], image.palette[i].g) << "entry " << i;
    ASSERT_EQ(decoded.palette[3 * i + 2], image.palette[i].b) << "entry " << i;
  }
}

TEST_P(PcxRoundTrip, ProgramDecoderGivesThePaletteColoursOfThePixels) {
  const IndexedImage image = Make(GetParam());
  // The qualified name is needed: plain DecodePcx is the test reader here because of the
  // using-declaration above.
  const RgbaImage decoded = yarrowin::DecodePcx(EncodePcx(image));
  EXPECT_EQ(decoded.width, image.width);
  EXPECT_EQ(decoded.height, image.height);
  // Must stop the test on a mismatch, because the loop below indexes the decoded pixels by the
  // source image's count.
  ASSERT_EQ(decoded.pixels.size(), image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgb& colour = image.palette[image.pixels[i]];
    ASSERT_TRUE(decoded.pixels[i] == (Rgba{colour.r, colour.g, colour.b, 255})) << "pixel " << i;
  }
}

// The last argument names each instance after its case, so the names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PcxRoundTrip,
    ::testing::Values(
        RoundTripCase{"OnePixel", 1, 1, [](int, int) { return 7; }},
        // A run longer than one count byte can hold must be split.
        RoundTripCase{"LongRun", 200, 2, [](int, int) { return 9; }},
        // Single bytes from 0xC0 up look like counts and need a count byte of their own.
        RoundTripCase{"HighSingles", 10, 3, [](int x, int y) { return x % 2 ? 0xC0 + y : 0xFF; }},
        RoundTripCase{"Alternating", 16, 4, [](int x, int y) { return (x + y) % 2 ? 1 : 200; }},
        // An odd width gets a padding byte per row, which must not show up in the pixels.
        RoundTripCase{"OddWidth", 5, 5, [](int x, int y) { return x * 50 + y; }},
        // The same value across a row end must still be two runs.
        RoundTripCase{"RunAcrossRows", 63, 3, [](int, int) { return 0xC5; }},
        RoundTripCase{"Gradient", 64, 48, [](int x, int y) { return (x * 4 + y) % 256; }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PcxHeader, IsVersion5RleEightBitsOnePlane) {
  IndexedImage image = Make({"", 3, 2, [](int x, int) { return x; }});
  const std::string bytes = EncodePcx(image);
  ASSERT_GE(bytes.size(), 128u);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 5);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 8);
  EXPECT_EQ(bytes[65], 1);
  EXPECT_EQ(bytes[68], 1) << "palette type: colour";
  // The file ends with one mark byte and 256 * 3 = 768 palette bytes, which puts the mark 769
  // bytes from the end.
  EXPECT_EQ(bytes[bytes.size() - 769], 0x0C);
}

TEST(PcxEncode, RefusesImagesAHeaderCannotDescribe) {
  IndexedImage empty;
  EXPECT_THROW(EncodePcx(empty), std::invalid_argument);

  IndexedImage short_pixels;
  short_pixels.width = 4;
  short_pixels.height = 4;
  // One pixel short of the 4 * 4 = 16 that the size calls for.
  short_pixels.pixels.assign(15, 0);
  EXPECT_THROW(EncodePcx(short_pixels), std::invalid_argument);

  IndexedImage too_wide;
  too_wide.width = 70000;
  too_wide.height = 1;
  // The pixel count agrees with the size, so the width is the only ground for refusal: the window
  // corners in the header are 16-bit.
  too_wide.pixels.assign(70000, 0);
  EXPECT_THROW(EncodePcx(too_wide), std::invalid_argument);
}

}  // namespace
}  // namespace yarrowin::demo

/*
 * Builds PCX files in memory and checks that DecodePcx either gives the expected pixels or throws
 * PcxError with an exact text. PcxBytes holds the header fields, coded data and palette switch,
 * and its Build turns them into the bytes of a file; small helpers prepare or alter such a
 * description for one case. Two parameterised suites run the tables of good and refused files, and
 * two separate tests cover the largest image and the largest file. Expected colours come from
 * Entry, which has to follow the same formula as the palette that Build writes.
 */
#include "generator/pcx_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace yarrowin {
namespace {

// A PCX file put together byte by byte, so that each case shows the bytes it is about.
struct PcxBytes {
  // These defaults pass the decoder's format checks, so a refused case can spoil one field and be
  // sure which check answers.
  int version = 5;
  int encoding = 1;
  int bits = 8;
  int planes = 1;
  // Both corners belong to the image, so the width is xmax - xmin + 1 and all zeros mean one
  // pixel, not none.
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int bytes_per_line = 0;
  std::vector<std::uint8_t> data;  // the coded lines
  bool palette = true;             // the mark and 768 colour bytes after the data

  // Header bytes not set below stay zero. No field is checked here, so inconsistent values reach
  // the decoder as they are.
  std::string Build() const {
    std::string out(128, '\0');
    // Words go low byte first: 1023 (0x03FF) is stored as FF 03.
    auto put_word = [&out](std::size_t at, int value) {
      out[at] = static_cast<char>(value & 0xFF);
      out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    out[0] = 0x0A;
    out[1] = static_cast<char>(version);
    out[2] = static_cast<char>(encoding);
    out[3] = static_cast<char>(bits);
    put_word(4, xmin);
    put_word(6, ymin);
    put_word(8, xmax);
    put_word(10, ymax);
    out[65] = static_cast<char>(planes);
    put_word(66, bytes_per_line);
    out.append(data.begin(), data.end());
    // The palette block is 769 bytes and ends the file, so its mark sits 769 bytes before the end;
    // the PaletteMarkWrong case relies on that.
    if (palette) {
      out.push_back(0x0C);
      // Entry i is (i, 255 - i, i ^ 0x55), so that each index has its own colour.
      for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<char>(i));
        out.push_back(static_cast<char>(255 - i));
        out.push_back(static_cast<char>(i ^ 0x55));
      }
    }
    return out;
  }
};

// The colour the decoder should give for palette index i, fully opaque. Entry(9) is (9, 246, 92,
// 255), as 9 ^ 0x55 is 92. A change to the formula here must also be made in Build.
Rgba Entry(int i) {
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
          static_cast<std::uint8_t>(i ^ 0x55), 255};
}

// An 8-bit image of `width` x `height` with the given coded data.
PcxBytes Indexed(int width, int height, int bytes_per_line, std::vector<std::uint8_t> data) {
  // The line length is separate from the width so that cases can have padding or lines that are
  // too short. The data is not checked against the size.
  PcxBytes pcx;
  pcx.xmax = width - 1;
  pcx.ymax = height - 1;
  pcx.bytes_per_line = bytes_per_line;
  pcx.data = std::move(data);
  return pcx;
}

// The label becomes part of the test's name through the lambda at the suite's end, so it must be
// unique and made of letters, digits or underscores.
struct ValidCase {
  const char* what;
  PcxBytes pcx;
  int width;
  int height;
  std::vector<Rgba> pixels;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const ValidCase& c, std::ostream* out) { *out << c.what; }

class PcxDecodeValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(PcxDecodeValid, GivesThePixels) {
  const ValidCase& c = GetParam();
  const RgbaImage image = DecodePcx(c.pcx.Build());
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  // Has to stop the test on a mismatch, since the loop below indexes the decoded pixels by the
  // expected count.
  ASSERT_EQ(image.pixels.size(), c.pixels.size());
  for (std::size_t i = 0; i < c.pixels.size(); ++i) {
    const Rgba got = image.pixels[i];
    const Rgba want = c.pixels[i];
    // The int{} conversions make the channels print as numbers; a std::uint8_t would be streamed
    // as a character.
    EXPECT_TRUE(got == want) << "pixel " << i << ": " << int{got.r} << "," << int{got.g} << ","
                             << int{got.b} << "," << int{got.a} << " instead of " << int{want.r}
                             << "," << int{want.g} << "," << int{want.b} << "," << int{want.a};
  }
}

// The line length counts one plane, so each image line takes three times that many decoded bytes.
// No palette is written, which shows that three planes do without one.
PcxBytes ThreePlanes(int width, int height, int bytes_per_line, std::vector<std::uint8_t> data) {
  PcxBytes pcx = Indexed(width, height, bytes_per_line, std::move(data));
  pcx.planes = 3;
  pcx.palette = false;
  return pcx;
}

// Moves both corners by the same amount, so the size stays: columns 0 to 1 become 10 to 11.
PcxBytes WithOrigin(PcxBytes pcx, int x, int y) {
  pcx.xmin += x;
  pcx.xmax += x;
  pcx.ymin += y;
  pcx.ymax += y;
  return pcx;
}

// Data is traced per padded line. In RunsInEachLine, C4 09 gives four 9s and C3 07 10 gives 7, 7,
// 7, 16; with a width of 3 the fourth byte of each line is dropped. In ThreePlanesRunAcrossPlanes
// the six bytes 200, 200, 200, 100, 100, 100 split into red 200 200, green 200 100 and blue 100
// 100.
INSTANTIATE_TEST_SUITE_P(
    Images, PcxDecodeValid,
    ::testing::Values(
        ValidCase{"LiteralBytes",
                  Indexed(2, 2, 2, {1, 2, 3, 4}),
                  2,
                  2,
                  {Entry(1), Entry(2), Entry(3), Entry(4)}},
        ValidCase{"RunsInEachLine",
                  Indexed(3, 2, 4, {0xC4, 9, 0xC3, 7, 0x10}),
                  3,
                  2,
                  {Entry(9), Entry(9), Entry(9), Entry(7), Entry(7), Entry(7)}},
        // A run of 5 starting in the first line ends in the second one.
        ValidCase{"RunAcrossLines",
                  Indexed(3, 2, 4, {0xC5, 0x21, 8, 6, 0}),
                  3,
                  2,
                  {Entry(0x21), Entry(0x21), Entry(0x21), Entry(0x21), Entry(8), Entry(6)}},
        // Bytes from 0xC0 up can only be written as runs of one.
        ValidCase{"HighValuesAsRunsOfOne",
                  Indexed(2, 1, 2, {0xC1, 0xC0, 0xC1, 0xFF}),
                  2,
                  1,
                  {Entry(0xC0), Entry(0xFF)}},
        // The padding byte of each line is not a pixel.
        ValidCase{"OddWidthPadded", Indexed(1, 2, 2, {3, 0, 4, 0}), 1, 2, {Entry(3), Entry(4)}},
        ValidCase{"RunOfZeroStandsForNothing",
                  Indexed(2, 1, 2, {0xC0, 5, 1, 2}),
                  2,
                  1,
                  {Entry(1), Entry(2)}},
        ValidCase{"WindowNotAtTheOrigin",
                  WithOrigin(Indexed(2, 1, 2, {7, 8}), 10, 20),
                  2,
                  1,
                  {Entry(7), Entry(8)}},
        // Each line holds the red, the green and the blue plane in turn.
        ValidCase{"ThreePlanes",
                  ThreePlanes(2, 2, 2, {10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 61}),
                  2,
                  2,
                  {Rgba{10, 20, 30, 255}, Rgba{11, 21, 31, 255}, Rgba{40, 50, 60, 255},
                   Rgba{41, 51, 61, 255}}},
        ValidCase{"ThreePlanesRunAcrossPlanes",
                  ThreePlanes(2, 1, 2, {0xC3, 200, 0xC3, 100}),
                  2,
                  1,
                  {Rgba{200, 200, 100, 255}, Rgba{200, 100, 100, 255}}}),
    [](const auto& info) { return std::string(info.param.what); });

// Run bytes for `count` pixels of one value, as long runs.
std::vector<std::uint8_t> Runs(std::size_t count, std::uint8_t value) {
  std::vector<std::uint8_t> data;
  while (count > 0) {
    // A run byte keeps its length in the low six bits, so 63 is the longest. For 1024 * 1024
    // pixels that makes 16644 full runs and a last one of 4.
    const std::size_t n = std::min<std::size_t>(count, 63);
    data.push_back(static_cast<std::uint8_t>(0xC0 | n));
    data.push_back(value);
    count -= n;
  }
  return data;
}

// 1024 is not a multiple of 63, so the runs here also cross line ends; the last pixel is right
// only if none is lost on the way.
TEST(PcxDecode, TakesTheLargestImage) {
  const RgbaImage image = DecodePcx(Indexed(1024, 1024, 1024, Runs(1024 * 1024, 77)).Build());
  EXPECT_EQ(image.width, 1024);
  EXPECT_EQ(image.height, 1024);
  ASSERT_EQ(image.pixels.size(), 1024u * 1024u);
  EXPECT_TRUE(image.pixels.front() == Entry(77));
  EXPECT_TRUE(image.pixels.back() == Entry(77));
}

// The cap on the file's size is what the largest image needs at worst: three planes, every
// byte a run of its own, and the palette after them, which a three-plane image may carry.
TEST(PcxDecode, TakesTheLargestFileAnImageNeedsAndNoByteMore) {
  std::vector<std::uint8_t> pairs;
  pairs.reserve(2 * 3 * 1024 * 1024);
  for (std::size_t i = 0; i < 3 * 1024 * 1024; ++i) {
    // Even values below 0xC0 are written as a run of one, so that every decoded byte costs two in
    // the file.
    pairs.push_back(0xC1);
    pairs.push_back(static_cast<std::uint8_t>(i));
  }
  // Indexed is used instead of ThreePlanes because it leaves the palette on, and its 769 bytes
  // count towards the cap.
  PcxBytes pcx = Indexed(1024, 1024, 1024, std::move(pairs));
  pcx.planes = 3;
  std::string bytes = pcx.Build();
  // 128 for the header, 2 * 3 * 1024 * 1024 for the pairs and 769 for the palette make 6292353.
  ASSERT_EQ(bytes.size(), kMaxPcxFileSize);
  const RgbaImage image = DecodePcx(bytes);
  EXPECT_EQ(image.width, 1024);
  EXPECT_EQ(image.height, 1024);
  // The channels of pixel 1 come from bytes 1, 1025 and 2049 of the first line; the low byte of
  // each is 1.
  EXPECT_TRUE(image.pixels[1] == (Rgba{1, 1, 1, 255}));
  bytes.push_back('\0');
  try {
    DecodePcx(bytes);
    FAIL() << "decoded a file larger than any image needs";
  } catch (const PcxError& error) {
    EXPECT_STREQ(error.what(), "PCX file is larger than 6292353 bytes");
  }
}

// Holds finished bytes, not a PcxBytes, because cut files and a foreign signature cannot be
// described by the fields.
struct RefusedCase {
  const char* what;
  std::string bytes;
  const char* error;  // the text of the error, whole
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }

class PcxDecodeRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PcxDecodeRefused, SaysWhy) {
  const RefusedCase& c = GetParam();
  try {
    DecodePcx(c.bytes);
    // FAIL records the failure and returns without throwing, so the handler below does not swallow
    // it.
    FAIL() << "decoded";
  } catch (const PcxError& error) {
    EXPECT_STREQ(error.what(), c.error);
  }
}

template <typename Change>
std::string Changed(PcxBytes pcx, Change change) {
  // The description is a copy, so the shared kTwoByTwo stays intact for the other cases.
  change(pcx);
  return pcx.Build();
}

// Decodes without error as it stands (LiteralBytes has the same contents), so the refusals built
// from it come from the one change made.
const PcxBytes kTwoByTwo = Indexed(2, 2, 2, {1, 2, 3, 4});

std::string Cut(std::string bytes, std::size_t keep) { return bytes.substr(0, keep); }

// Each file is otherwise long enough to reach the check it is about: the GIF text is padded past
// 128 bytes, and the oversized images carry all their data. In DataEndsEarly and
// RunWithoutItsValue the palette follows at once, so its mark must not be taken for the missing
// byte. Cutting at 133 leaves five of the six plane bytes after the header.
INSTANTIATE_TEST_SUITE_P(
    Faults, PcxDecodeRefused,
    ::testing::Values(
        RefusedCase{"Empty", "", "PCX file is shorter than its header"},
        RefusedCase{"HalfAHeader", Cut(kTwoByTwo.Build(), 100),
                    "PCX file is shorter than its header"},
        RefusedCase{"NotZsoft", "GIF89a" + std::string(200, '\0'), "Not a PCX file"},
        RefusedCase{"Version3", Changed(kTwoByTwo, [](PcxBytes& p) { p.version = 3; }),
                    "PCX version 3 is not supported (only version 5)"},
        RefusedCase{"Uncompressed", Changed(kTwoByTwo, [](PcxBytes& p) { p.encoding = 0; }),
                    "PCX image is not run-length encoded"},
        RefusedCase{"FourBits", Changed(kTwoByTwo, [](PcxBytes& p) { p.bits = 4; }),
                    "PCX image has 4 bits per pixel (only 8 are supported)"},
        RefusedCase{"FourPlanes", Changed(kTwoByTwo, [](PcxBytes& p) { p.planes = 4; }),
                    "PCX image has 4 colour planes (only 1 with a palette, or 3)"},
        RefusedCase{"EmptyWindow", Changed(kTwoByTwo, [](PcxBytes& p) { p.xmin = 5; }),
                    "PCX image has no pixels"},
        RefusedCase{"TooWide", Indexed(1025, 1, 1026, Runs(1026, 0)).Build(),
                    "PCX image is larger than 1024 x 1024"},
        RefusedCase{"TooHigh", Indexed(1, 1025, 2, Runs(2 * 1025, 0)).Build(),
                    "PCX image is larger than 1024 x 1024"},
        RefusedCase{"LinesShorterThanWidth",
                    Changed(kTwoByTwo, [](PcxBytes& p) { p.bytes_per_line = 1; }),
                    "PCX image lines are shorter than its width"},
        RefusedCase{"PaletteMissing", Changed(kTwoByTwo, [](PcxBytes& p) { p.palette = false; }),
                    "PCX image has no 256-colour palette"},
        RefusedCase{"PaletteMarkWrong",
                    [] {
                      std::string bytes = kTwoByTwo.Build();
                      // The file has 128 + 4 + 769 = 901 bytes, so this is offset 132, just after
                      // the four pixels. The 768 colour bytes stay, which leaves the mark as the
                      // sole fault.
                      bytes[bytes.size() - 769] = 0x0B;
                      return bytes;
                    }(),
                    "PCX image has no 256-colour palette"},
        // The palette is there, the last line is not.
        RefusedCase{"DataEndsEarly", Indexed(2, 2, 2, {1, 2, 3}).Build(),
                    "PCX image data ends before its last line"},
        RefusedCase{"RunWithoutItsValue", Indexed(2, 1, 2, {0xC2}).Build(),
                    "PCX image data ends before its last line"},
        RefusedCase{"ThreePlanesCut", Cut(ThreePlanes(2, 1, 2, {1, 2, 3, 4, 5, 6}).Build(), 133),
                    "PCX image data ends before its last line"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace yarrowin

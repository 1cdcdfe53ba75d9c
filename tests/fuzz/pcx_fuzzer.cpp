// Any bytes through the PCX decoder, and any image the demo's writer can make through the
// writer and then the decoder.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generator/pcx_image.h"
#include "tests/fuzz/fuzz_check.h"
#include "tools/demo/pcx_image.h"

namespace yarrowin {
namespace {

// Whatever the bytes, the decoder gives a whole image within its limits or a PcxError; reads
// past the end are for AddressSanitizer to catch.
void CheckDecode(std::string_view bytes) {
  RgbaImage image;
  try {
    image = DecodePcx(bytes);
  } catch (const PcxError&) {
    return;
  }
  YARROWIN_FUZZ_CHECK(image.width >= 1 && image.width <= kMaxPcxSide);
  YARROWIN_FUZZ_CHECK(image.height >= 1 && image.height <= kMaxPcxSide);
  YARROWIN_FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) *
                                                 static_cast<std::size_t>(image.height));
  for (const Rgba& pixel : image.pixels) YARROWIN_FUZZ_CHECK(pixel.a == 255);
}

// An image our writer made decodes to the colours of the pixels it was given.
void CheckRoundTrip(FuzzedDataProvider& input) {
  demo::IndexedImage image;
  image.width = input.ConsumeIntegralInRange<int>(1, 80);
  image.height = input.ConsumeIntegralInRange<int>(1, 40);
  for (demo::Rgb& colour : image.palette) {
    colour = {input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
              input.ConsumeIntegral<std::uint8_t>()};
  }
  // Few distinct values make long runs, which the writer must split and end at each line.
  const auto levels = input.ConsumeIntegralInRange<unsigned>(1, 256);
  const std::size_t count =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  image.pixels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = input.remaining_bytes() > 0 ? input.ConsumeIntegral<std::uint8_t>() : 0;
    image.pixels.push_back(static_cast<std::uint8_t>(value % levels));
  }

  const RgbaImage decoded = DecodePcx(demo::EncodePcx(image));
  YARROWIN_FUZZ_CHECK(decoded.width == image.width);
  YARROWIN_FUZZ_CHECK(decoded.height == image.height);
  YARROWIN_FUZZ_CHECK(decoded.pixels.size() == count);
  for (std::size_t i = 0; i < count; ++i) {
    const demo::Rgb& colour = image.palette[image.pixels[i]];
    YARROWIN_FUZZ_CHECK(decoded.pixels[i] == (Rgba{colour.r, colour.g, colour.b, 255}));
  }
}

}  // namespace
}  // namespace yarrowin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input exactly as given, so that a read one byte too far is outside the buffer.
  yarrowin::CheckDecode(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider input(data, size);
  yarrowin::CheckRoundTrip(input);
  return 0;
}

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin::testing {

/// What a strict reader makes of a PCX file of one 8-bit plane with a 256-colour palette.
struct DecodedPcx {
  bool ok = false;
  std::string fault;  ///< why the file was refused, when not ok
  int width = 0;
  int height = 0;
  int bytes_per_line = 0;
  std::vector<std::uint8_t> pixels;  ///< width * height indices, row padding removed
  std::array<std::uint8_t, 768> palette{};
};

/// Checks the header (ZSoft, version 5, RLE, 8 bits, one plane, even row length), decodes
/// every row on its own (a run may not cross the end of a row, as row-by-row readers need),
/// and expects the palette mark and exactly 768 palette bytes to end the file.
DecodedPcx DecodePcx(std::string_view bytes);

}  // namespace yarrowin::testing

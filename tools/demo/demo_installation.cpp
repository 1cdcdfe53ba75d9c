#include "tools/demo/demo_installation.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "generator/io_error.h"
#include "generator/platform.h"
#include "tools/demo/pcx_image.h"

namespace yarrowin::demo {
namespace {

namespace fs = std::filesystem;

// Image sides in pixels: big enough to look like something in a viewer, small enough that
// the whole installation stays a few dozen kilobytes.
constexpr int kSkinWidth = 96;
constexpr int kSkinHeight = 64;
constexpr int kIconSide = 32;
constexpr int kWeaponWidth = 64;
constexpr int kWeaponHeight = 24;

/// A colour from a hue in degrees and a lightness in 0 to 1, at full saturation.
Rgb HueColour(double hue, double lightness) {
  const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0));
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = chroma * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (h < 1) {
    r = chroma, g = x;
  } else if (h < 2) {
    r = x, g = chroma;
  } else if (h < 3) {
    g = chroma, b = x;
  } else if (h < 4) {
    g = x, b = chroma;
  } else if (h < 5) {
    r = x, b = chroma;
  } else {
    r = chroma, b = x;
  }
  const double m = lightness - chroma / 2.0;
  auto channel = [m](double c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c + m, 0.0, 1.0) * 255.0));
  };
  return {channel(r), channel(g), channel(b)};
}

/// Two ramps from dark to light: the model's own colour in entries 0 to 127, an accent
/// colour opposite on the colour wheel in 128 to 255.
std::array<Rgb, 256> ModelPalette(double hue) {
  std::array<Rgb, 256> palette{};
  for (int i = 0; i < 128; ++i) {
    const double lightness = 0.08 + 0.84 * i / 127.0;
    palette[static_cast<std::size_t>(i)] = HueColour(hue, lightness);
    palette[static_cast<std::size_t>(128 + i)] = HueColour(hue + 180.0, lightness);
  }
  return palette;
}

IndexedImage Blank(int width, int height, double hue) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  image.palette = ModelPalette(hue);
  return image;
}

void Set(IndexedImage& image, int x, int y, int index) {
  image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
               static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
}

/// A skin sheet: a shaded body colour with diagonal bands whose spacing depends on the skin,
/// and an accent-coloured face patch in the upper left corner.
IndexedImage SkinImage(double hue, int variant) {
  IndexedImage image = Blank(kSkinWidth, kSkinHeight, hue);
  const int band = 6 + 3 * variant;
  for (int y = 0; y < kSkinHeight; ++y) {
    for (int x = 0; x < kSkinWidth; ++x) {
      int index = 24 + (y * 80) / kSkinHeight;
      if (((x + y) / band) % 2 == 1) index += 20;
      if (x < 32 && y < 24) index = 128 + 40 + ((x / 4 + y / 4) % 2) * 30;
      Set(image, x, y, index);
    }
  }
  return image;
}

/// A round badge in the model's colour on a dark ground, with an accent rim.
IndexedImage IconImage(double hue, int variant) {
  IndexedImage image = Blank(kIconSide, kIconSide, hue);
  const double centre = (kIconSide - 1) / 2.0;
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      const double distance = std::hypot(x - centre, y - centre);
      int index = 4;
      if (distance < 13.0) index = 128 + 100;
      if (distance < 11.0) index = 60 + variant * 15 + static_cast<int>(distance * 3);
      Set(image, x, y, index);
    }
  }
  return image;
}

/// A gun-shaped silhouette: barrel, body and grip in grey-tinted accent shades.
IndexedImage WeaponImage(double hue) {
  IndexedImage image = Blank(kWeaponWidth, kWeaponHeight, hue);
  for (int y = 0; y < kWeaponHeight; ++y) {
    for (int x = 0; x < kWeaponWidth; ++x) {
      int index = 2;
      if (y >= 6 && y < 10 && x >= 4 && x < 60) index = 128 + 90;    // barrel
      if (y >= 10 && y < 15 && x >= 20 && x < 56) index = 128 + 60;  // body
      if (y >= 15 && y < 22 && x >= 40 && x < 48) index = 50;        // grip
      Set(image, x, y, index);
    }
  }
  return image;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw IoError(platform::RunTimeCode(errno), "Cannot create file " + path.string());
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw IoError(platform::RunTimeCode(errno), "Cannot write file " + path.string());
}

void MakeDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    throw IoError(platform::RunTimeCode(ec.value()), "Cannot create directory " + path.string());
  }
}

}  // namespace

const std::vector<DemoModel>& DemoModels() {
  static const std::vector<DemoModel> models = {
      {"male", {"brute", "ranger", "scout"}},  {"female", {"harrier", "lotus", "vixen"}},
      {"cyborg", {"chrome", "rust", "tesla"}}, {"crakhor", {"ember", "moss"}},
      {"sentinel", {"cobalt", "slate"}},
  };
  return models;
}

const std::vector<std::string>& DemoNames() {
  static const std::vector<std::string> names = {
      "Brannoch",  "Quillon", "Vessrik",  "Odalys",   "Tamsk",    "Ferrowyn", "Klaxby",
      "Marrowind", "Juniq",   "Pellaton", "Zorvath",  "Ishmerel", "Cradoc",   "Wenlow",
      "Tyrrik",    "Galvane", "Orsolan",  "Henwick",  "Dastrel",  "Ulvane",   "Rookwell",
      "Sabrin",    "Nettle",  "Vortigan", "Emberlyn", "Hask",     "Ciel",     "Morrow",
  };
  return names;
}

void MakeDemoInstallation(const std::string& root) {
  const fs::path players = fs::path(root) / "baseq2" / "players";
  // Hues spread round the colour wheel so that every model looks different.
  double hue = 10.0;
  for (const DemoModel& model : DemoModels()) {
    const fs::path dir = players / model.name;
    MakeDirectories(dir);
    int variant = 0;
    for (const std::string& skin : model.skins) {
      WriteBytes(dir / (skin + ".pcx"), EncodePcx(SkinImage(hue, variant)));
      WriteBytes(dir / (skin + "_i.pcx"), EncodePcx(IconImage(hue, variant)));
      ++variant;
    }
    WriteBytes(dir / "weapon.pcx", EncodePcx(WeaponImage(hue)));
    hue += 360.0 / static_cast<double>(DemoModels().size());
  }

  const fs::path program = fs::path(root) / kDemoProgramFolder;
  MakeDirectories(program);
  std::string names;
  for (const std::string& name : DemoNames()) names += name + "\r\n";
  WriteBytes(program / "botnames.dat", names);
}

}  // namespace yarrowin::demo

#include "tools/demo/demo_installation.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "generator/run_settings.h"
#include "platform/io_error.h"
#include "platform/platform.h"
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
constexpr double kSkinHueStep = 35.0;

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

// The fixed entries of a portrait palette; entries from kShade up are a ramp of the ground.
enum Ink : int {
  kGround = 0,
  kOutline,
  kSkin,
  kSkinShade,
  kHair,
  kHairShade,
  kEyeWhite,
  kPupil,
  kMouth,
  kMetal,
  kMetalShade,
  kGlow,
  kCloth,
  kHorn,
  kShade = 16,
};
constexpr int kShades = 240;

// The colours of one portrait: the model's hue for hair, helmet or hide, the opposite hue for
// the clothes and the glow, a ground that darkens outwards.
std::array<Rgb, 256> PortraitPalette(double hue) {
  std::array<Rgb, 256> palette{};
  auto set = [&palette](int index, Rgb colour) {
    palette[static_cast<std::size_t>(index)] = colour;
  };
  set(kGround, HueColour(hue, 0.12));
  set(kOutline, {20, 16, 14});
  set(kSkin, {232, 190, 150});
  set(kSkinShade, {196, 148, 112});
  set(kHair, HueColour(hue, 0.42));
  set(kHairShade, HueColour(hue, 0.28));
  set(kEyeWhite, {245, 245, 240});
  set(kPupil, {30, 40, 70});
  set(kMouth, {170, 50, 50});
  set(kMetal, {178, 184, 192});
  set(kMetalShade, {112, 118, 128});
  set(kGlow, HueColour(hue + 180.0, 0.6));
  set(kCloth, HueColour(hue + 180.0, 0.35));
  set(kHorn, {236, 224, 196});
  for (int i = 0; i < kShades; ++i)
    set(kShade + i, HueColour(hue, 0.06 + 0.3 * i / (kShades - 1.0)));
  return palette;
}

// A 32 x 32 canvas to draw a portrait on, in cells of that grid.
class Portrait {
 public:
  explicit Portrait(double hue) : image_(Blank(kIconSide, kIconSide, hue)) {
    image_.palette = PortraitPalette(hue);
    // A ground lighter in the middle, so that the head stands out.
    const double centre = (kIconSide - 1) / 2.0;
    for (int y = 0; y < kIconSide; ++y) {
      for (int x = 0; x < kIconSide; ++x) {
        const double d = std::min(1.0, std::hypot(x - centre, y - centre) / 22.0);
        Set(image_, x, y, kShade + static_cast<int>((1.0 - d) * (kShades - 1)));
      }
    }
  }

  void Ellipse(double cx, double cy, double rx, double ry, int ink, int y_from = 0,
               int y_to = kIconSide) {
    for (int y = std::max(0, y_from); y < std::min(kIconSide, y_to); ++y) {
      for (int x = 0; x < kIconSide; ++x) {
        const double dx = (x + 0.5 - cx) / rx;
        const double dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(image_, x, y, ink);
      }
    }
  }
  void Rect(int x0, int y0, int x1, int y1, int ink) {
    for (int y = std::max(0, y0); y < std::min(kIconSide, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(kIconSide, x1); ++x) Set(image_, x, y, ink);
    }
  }
  // A triangle pointing up from the base x0..x1 at `base` to the tip at (tip_x, tip_y).
  void Spike(int x0, int x1, int base, int tip_x, int tip_y, int ink) {
    for (int y = tip_y; y <= base; ++y) {
      const double t = (y - tip_y) / static_cast<double>(std::max(1, base - tip_y));
      const double left = tip_x + (x0 - tip_x) * t;
      const double right = tip_x + (x1 - tip_x) * t;
      for (int x = static_cast<int>(std::floor(left)); x <= static_cast<int>(std::ceil(right));
           ++x) {
        if (x >= 0 && x < kIconSide && y >= 0 && y < kIconSide) Set(image_, x, y, ink);
      }
    }
  }
  void Eyes(int y, int left_x, int right_x, int white, int pupil) {
    for (const int x : {left_x, right_x}) {
      Rect(x, y, x + 3, y + 2, white);
      Rect(x + 1, y, x + 2, y + 2, pupil);
    }
  }

  IndexedImage Take() { return std::move(image_); }

 private:
  IndexedImage image_;
};

// Shoulders in the clothes' colour and a head of skin: what every human-like portrait shares.
void HumanHead(Portrait& p) {
  p.Ellipse(16, 34, 14, 8, kCloth);
  p.Rect(13, 24, 19, 28, kSkinShade);
  p.Ellipse(16, 16, 8.5, 10, kOutline);
  p.Ellipse(16, 16, 7.5, 9, kSkin);
  p.Ellipse(20.5, 18, 2.5, 6, kSkinShade);  // the shaded cheek
  p.Rect(15, 17, 17, 21, kSkinShade);       // nose
  p.Rect(13, 22, 19, 23, kMouth);
}

}  // namespace

IndexedImage DemoIcon(DemoFace face, double hue) {
  Portrait p(hue);
  switch (face) {
    case DemoFace::kMan:
      HumanHead(p);
      p.Ellipse(16, 10, 9, 5.5, kHair, 0, 11);  // short hair
      p.Rect(8, 9, 10, 15, kHairShade);         // sideburns
      p.Rect(22, 9, 24, 15, kHairShade);
      p.Rect(11, 13, 15, 14, kHairShade);  // brows
      p.Rect(17, 13, 21, 14, kHairShade);
      p.Eyes(15, 11, 17, kEyeWhite, kPupil);
      break;
    case DemoFace::kWoman:
      p.Ellipse(16, 17, 12, 14, kHair);  // long hair behind the head
      p.Rect(4, 17, 28, 30, kHair);
      HumanHead(p);
      p.Ellipse(16, 9, 9, 5, kHair, 0, 11);  // fringe
      p.Ellipse(11, 10, 4, 4, kHairShade, 0, 12);
      p.Eyes(15, 11, 17, kEyeWhite, kPupil);
      p.Rect(12, 22, 20, 24, kMouth);  // lips
      break;
    case DemoFace::kCyborg:
      HumanHead(p);
      p.Ellipse(16, 10, 9, 5.5, kHairShade, 0, 10);
      p.Rect(16, 6, 25, 26, kMetal);  // the machine half
      p.Rect(16, 6, 17, 26, kMetalShade);
      p.Rect(19, 12, 25, 13, kMetalShade);
      p.Rect(19, 20, 25, 21, kMetalShade);
      p.Eyes(15, 11, 18, kEyeWhite, kPupil);
      p.Rect(18, 14, 23, 18, kGlow);  // the glowing lens
      p.Rect(20, 15, 21, 17, kEyeWhite);
      break;
    case DemoFace::kBeast:
      p.Ellipse(16, 34, 15, 8, kHairShade);
      p.Spike(5, 10, 12, 3, 1, kHorn);  // horns
      p.Spike(22, 27, 12, 29, 1, kHorn);
      p.Ellipse(16, 17, 11, 10, kOutline);
      p.Ellipse(16, 17, 10, 9, kHair);
      p.Ellipse(16, 22, 7, 5, kHairShade);  // snout
      p.Rect(9, 12, 14, 13, kOutline);      // a scowl
      p.Rect(18, 12, 23, 13, kOutline);
      p.Rect(10, 14, 14, 16, kGlow);  // slit eyes
      p.Rect(18, 14, 22, 16, kGlow);
      p.Rect(12, 14, 13, 16, kOutline);
      p.Rect(20, 14, 21, 16, kOutline);
      p.Rect(12, 23, 20, 24, kOutline);  // mouth and fangs
      p.Rect(12, 24, 14, 27, kHorn);
      p.Rect(18, 24, 20, 27, kHorn);
      break;
    case DemoFace::kRobot:
      p.Ellipse(16, 34, 14, 8, kMetalShade);
      p.Rect(15, 1, 17, 6, kMetalShade);  // antenna
      p.Rect(14, 0, 18, 2, kGlow);
      p.Rect(6, 6, 26, 27, kOutline);
      p.Rect(7, 7, 25, 26, kMetal);
      p.Rect(21, 7, 25, 26, kMetalShade);
      p.Rect(8, 12, 24, 17, kOutline);  // visor
      p.Rect(9, 13, 23, 16, kGlow);
      p.Rect(11, 20, 21, 24, kMetalShade);  // grille
      for (int x = 12; x < 21; x += 2) p.Rect(x, 20, x + 1, 24, kOutline);
      p.Rect(4, 12, 6, 19, kMetalShade);  // ear bolts
      p.Rect(26, 12, 28, 19, kMetalShade);
      break;
  }
  return p.Take();
}

IndexedImage DemoSkin(DemoFace face, double hue, int variant) {
  const IndexedImage portrait = DemoIcon(face, hue);
  IndexedImage image = Blank(kSkinWidth, kSkinHeight, hue);
  image.palette = portrait.palette;
  const int band = 4 + 2 * variant;
  for (int y = 0; y < kSkinHeight; ++y) {
    for (int x = 0; x < kSkinWidth; ++x) {
      int index = 0;
      if (x < 2 * kIconSide) {
        index = portrait.pixels[static_cast<std::size_t>(y / 2) * kIconSide +
                                static_cast<std::size_t>(x / 2)];
      } else {
        index = ((x + y) / band) % 2 == 1 ? kCloth : kHairShade;
        if (y % 16 == 0) index = kOutline;  // seams
      }
      Set(image, x, y, index);
    }
  }
  return image;
}

namespace {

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
      {"male", {"brute", "ranger", "scout"}, DemoFace::kMan},
      {"female", {"harrier", "lotus", "vixen"}, DemoFace::kWoman},
      {"cyborg", {"chrome", "rust", "tesla"}, DemoFace::kCyborg},
      {"crakhor", {"ember", "moss"}, DemoFace::kBeast},
      {"sentinel", {"cobalt", "slate"}, DemoFace::kRobot},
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
      // Each skin of a model has hair, hide or lights of its own colour.
      const double skin_hue = hue + kSkinHueStep * variant;
      WriteBytes(dir / (skin + ".pcx"), EncodePcx(DemoSkin(model.face, skin_hue, variant)));
      WriteBytes(dir / (skin + "_i.pcx"), EncodePcx(DemoIcon(model.face, skin_hue)));
      ++variant;
    }
    WriteBytes(dir / "weapon.pcx", EncodePcx(WeaponImage(hue)));
    hue += 360.0 / static_cast<double>(DemoModels().size());
  }

  const fs::path program = fs::path(root) / kDemoProgramFolder;
  MakeDirectories(program);
  std::string names;
  for (const std::string& name : DemoNames()) names += name + "\r\n";
  WriteBytes(program / std::string(kDefaultNamesFileName), names);
}

}  // namespace yarrowin::demo

#pragma once

#include <string>
#include <vector>

#include "tools/demo/pcx_image.h"

namespace yarrowin::demo {

/// The kinds of head the demo's pictures show.
enum class DemoFace { kMan, kWoman, kCyborg, kBeast, kRobot };

/// One player model of the demo installation and the skins it gets, each with an icon.
struct DemoModel {
  std::string name;
  std::vector<std::string> skins;
  DemoFace face;  ///< what its icons and skins show
};

/// A 32 x 32 icon: the head of `face` with hair, hide or lights in the colour of `hue`
/// (degrees on the colour wheel), on a ground of that colour.
IndexedImage DemoIcon(DemoFace face, double hue);
/// A 96 x 64 skin sheet: the icon at twice its size, then a band of striped cloth whose
/// stripes widen with `variant`.
IndexedImage DemoSkin(DemoFace face, double hue, int variant);

/// The models written by MakeDemoInstallation, in the order they are written.
const std::vector<DemoModel>& DemoModels();

/// The made-up bot names of the demo names file, in file order.
const std::vector<std::string>& DemoNames();

/// The name of the program's own folder inside the demo installation.
inline constexpr const char* kDemoProgramFolder = "yarrowin";

/// Writes a small game installation below `root`: for every demo model the folder
/// baseq2/players/<model> with one PCX image per skin, an icon <skin>_i.pcx for each and a
/// weapon.pcx; and the program folder with botnames.dat (CR LF line ends). Existing files of
/// the same names are replaced, anything else is left alone. Throws IoError.
void MakeDemoInstallation(const std::string& root);

}  // namespace yarrowin::demo

#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/install_paths.h"
#include "generator/pcx_image.h"
#include "platform/directory_reader.h"

namespace yarrowin::ui {

/// Reads the whole of a file, throwing IoError; the program's is ReadPictureFile.
using WholeFileReader = std::function<std::string(const std::string& path)>;

/// The bytes of a picture file, refused (IoError) without being read when it is larger than
/// any picture DecodePcx takes (kMaxPcxFileSize).
std::string ReadPictureFile(const std::string& path);

/// The side of the square a preview picture is scaled down to fit.
inline constexpr int kPreviewSide = 64;
/// The side of the icons that are drawn at twice their size.
inline constexpr int kSmallIconSide = 32;
/// How many skin names the preview text lists at most.
inline constexpr std::size_t kPreviewNames = 8;

/// What a model entry of the lists shows when the pointer rests on it.
struct ModelPreview {
  std::string text;                       ///< the line of text under the picture
  std::vector<std::string> usable_skins;  ///< the skin names a bot can get, in list order
  std::optional<RgbaImage> picture;       ///< none when nothing could be decoded
  std::string picture_file;               ///< the file the picture came from, when there is one
  int zoom = 1;                           ///< the picture is drawn at this many times its size
};

/// The text line for a model with these usable skin names: "male: 3 skins (brute, ranger,
/// scout)", "male: 1 skin (brute)", at most kPreviewNames names and then "...", or the
/// no-usable-skin text when there are none.
std::string PreviewText(std::string_view model, const std::vector<std::string>& usable_skins);

/// The picture made smaller, proportions kept, so that neither side exceeds `side`; each pixel
/// is the mean of the pixels it covers. A picture that fits already comes back as it was.
RgbaImage ScaleDownToFit(const RgbaImage& image, int side);

/// Reads what the model shows: its usable skins by the rules a run draws with, the text, and
/// the picture of the first usable skin (its icon <skin>_i.pcx where the list holds one, else
/// the skin image). A folder that cannot be read gives the failure's text; a picture that
/// cannot be read or decoded gives the text alone.
ModelPreview ReadModelPreview(const InstallPaths& paths, std::string_view model,
                              const DirectoryReader& reader, const WholeFileReader& read_file);

/// The previews of the models, each read the first time it is asked for and then kept.
class ModelPreviewCache {
 public:
  /// A cache reading folders through `reader` and images through `read_file`.
  ModelPreviewCache(const DirectoryReader& reader, WholeFileReader read_file);

  /// The preview of `model`, read now unless it was read before.
  const ModelPreview& Get(const InstallPaths& paths, const std::string& model);

 private:
  const DirectoryReader& reader_;
  WholeFileReader read_file_;
  std::map<std::string, ModelPreview> previews_;
};

}  // namespace yarrowin::ui

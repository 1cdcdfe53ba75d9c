/*
 * Builds what a model entry shows: a line of text and, where one can be decoded, a small picture.
 * ReadModelPreview lists the model's files, keeps the acceptable skins, hands their names to
 * PreviewText, then decodes one image and passes it through ScaleDownToFit. ModelPreviewCache does
 * this once per model name and hands out the stored result from then on. An IoError from the
 * folder becomes the text, and an IoError or PcxError from the picture merely leaves it out.
 */
#include "ui/logic/model_preview.h"

#include <algorithm>
#include <utility>

#include "generator/catalogue.h"
#include "platform/binary_file.h"
#include "platform/io_error.h"
#include "ui/logic/texts.h"

namespace yarrowin::ui {

std::string PreviewText(std::string_view model, const std::vector<std::string>& usable_skins) {
  std::string text(model);
  if (usable_skins.empty()) return text.append(text::kNoUsableSkin);
  text += ": " + std::to_string(usable_skins.size());
  text += usable_skins.size() == 1 ? " skin (" : " skins (";
  const std::size_t named = std::min(usable_skins.size(), kPreviewNames);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += ", ";
    text += usable_skins[i];
  }
  // The count in front is the full one even when names are left out: 10 usable skins give "10
  // skins (", eight names and then ", ...)".
  if (usable_skins.size() > named) text.append(", ").append(text::kMoreSkins);
  return text + ")";
}

RgbaImage ScaleDownToFit(const RgbaImage& image, int side) {
  if (image.width <= side && image.height <= side) return image;
  // The longer side becomes `side`, the other one in proportion, rounded, at least 1.
  const int longer = std::max(image.width, image.height);
  // Adding half of `longer` rounds to nearest. For 200 x 50 and a side of 64 this gives 64 and
  // (3200 + 100) / 200 = 16; for 1000 x 2 the short side would come to 0 without the max.
  const auto fit = [&](int length) { return std::max(1, (length * side + longer / 2) / longer); };
  RgbaImage out;
  out.width = fit(image.width);
  out.height = fit(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const int y0 = y * image.height / out.height;
    // One span ends where the next begins, so no source row is skipped or counted twice: from 100
    // rows to 64, row 0 takes source row 0 and row 1 takes rows 1 and 2. The max keeps `count`
    // above 0.
    const int y1 = std::max(y0 + 1, (y + 1) * image.height / out.height);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * image.width / out.width;
      const int x1 = std::max(x0 + 1, (x + 1) * image.width / out.width);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Rgba& p =
              image.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(sx)];
          sum[0] += p.r;
          sum[1] += p.g;
          sum[2] += p.b;
          sum[3] += p.a;
        }
      }
      const auto count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
      const auto mean = [&](unsigned total) {
        return static_cast<std::uint8_t>((total + count / 2) / count);
      };
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x)] = {mean(sum[0]), mean(sum[1]), mean(sum[2]),
                                                 mean(sum[3])};
    }
  }
  return out;
}

namespace {

// The icon file of a skin in the skin list: <skin>_i.pcx in any letter case, as the icon test
// of the catalogue ignores case.
const std::string* IconOf(std::string_view skin, const std::vector<std::string>& files) {
  const std::string icon = std::string(skin) + "_i.pcx";
  const auto found = std::find_if(files.begin(), files.end(), [&](const std::string& file) {
    return CompareNoCase(file, icon) == 0;
  });
  // Points into `files`, so it holds only while that vector is alive and unchanged.
  return found == files.end() ? nullptr : &*found;
}

}  // namespace

std::string ReadPictureFile(const std::string& path) {
  return ReadBinaryFile(path, kMaxPcxFileSize);
}

ModelPreview ReadModelPreview(const InstallPaths& paths, std::string_view model,
                              const DirectoryReader& reader, const WholeFileReader& read_file) {
  ModelPreview preview;
  std::vector<std::string> files;
  try {
    files = ListSkins(paths, model, reader);
  } catch (const IoError& error) {
    preview.text = error.what();
    return preview;
  }
  const std::string* first_skin = nullptr;
  for (const std::string& file : files) {
    if (!IsAcceptableSkin(file)) continue;
    if (first_skin == nullptr) first_skin = &file;
    preview.usable_skins.emplace_back(SkinName(file));
  }
  // Set before the picture is tried, so a throw below leaves the full text in place.
  preview.text = PreviewText(model, preview.usable_skins);
  if (first_skin == nullptr) return preview;

  const std::string* icon = IconOf(SkinName(*first_skin), files);
  const std::string& file = icon != nullptr ? *icon : *first_skin;
  try {
    const RgbaImage image =
        DecodePcx(read_file(ModelDir(paths, model) + paths.style.separator + file));
    // Judged on the decoded size, before scaling: a 32 x 32 icon drawn twice as large fills the 64
    // pixel square, while a skin image of that size stays at 1.
    preview.zoom =
        (icon != nullptr && image.width == kSmallIconSide && image.height == kSmallIconSide) ? 2
                                                                                             : 1;
    preview.picture = ScaleDownToFit(image, kPreviewSide);
    preview.picture_file = file;
  } catch (const IoError&) {
    // The text alone tells what matters; the picture is only a help.
  } catch (const PcxError&) {
  }
  return preview;
}

ModelPreviewCache::ModelPreviewCache(const DirectoryReader& reader, WholeFileReader read_file)
    : reader_(reader), read_file_(std::move(read_file)) {}

const ModelPreview& ModelPreviewCache::Get(const InstallPaths& paths, const std::string& model) {
  const auto found = previews_.find(model);
  // The model name alone is the key, and a preview that holds a failure's text is kept like the
  // others, so the folder is not tried again.
  if (found != previews_.end()) return found->second;
  // Inserting into a std::map moves no other entry, so references handed out earlier stay valid.
  return previews_.emplace(model, ReadModelPreview(paths, model, reader_, read_file_))
      .first->second;
}

}  // namespace yarrowin::ui

#include "generator/bot_line.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/io_error.h"
#include "platform/platform.h"

namespace yarrowin {

namespace {

// A bot line is "<dll>" "<name>" "<model>/<skin>" "<source>" "<profile>" and CR LF. Apart
// from the name it is made of pieces known once the run starts: the head up to the name's
// opening quote, a middle for each model and skin from the name's closing quote to the
// profile's opening quote, and a tail for each profile with the line end.
std::string LineHead(std::string_view dll) {
  std::string head = "\"";
  head += dll;
  head += "\" \"";
  return head;
}

// A model or skin as the game reads it from the list file. The lists hold only names it can
// read; one typed on the command line may not be.
std::string GameText(std::string_view text) {
  std::optional<std::string> spelt = platform::GameSpelling(text);
  if (!spelt) throw IoError(kInvalidFilename, "The game cannot read the name " + std::string(text));
  return std::move(*spelt);
}

// The middle of the lines of a model and skin, both as the game reads them.
void SpeltMiddle(std::string& middle, std::string_view model, std::string_view skin,
                 std::string_view source) {
  middle = "\" \"";
  middle += model;
  middle += '/';
  middle += skin;
  middle += "\" \"";
  middle += source;
  middle += "\" \"";
}

std::string LineMiddle(std::string_view model, std::string_view skin, std::string_view source) {
  std::string middle;
  SpeltMiddle(middle, GameText(model), GameText(skin), source);
  return middle;
}

std::string LineTail(std::string_view profile) {
  std::string tail(profile);
  // Every line ends in CR LF on every platform: the bot add-on reads DOS text.
  tail += "\"\r\n";
  return tail;
}

}  // namespace

void AppendBotLine(std::string& out, std::string_view dll, std::string_view name,
                   std::string_view model, std::string_view skin, std::string_view source,
                   std::string_view profile) {
  // The same pieces as a run's lines, so the format is written down once.
  out += LineHead(dll);
  out += name;
  out += LineMiddle(model, skin, source);
  out += LineTail(profile);
}

std::string FormatBotLine(std::string_view dll, std::string_view name, std::string_view model,
                          std::string_view skin, std::string_view source,
                          std::string_view profile) {
  std::string line;
  AppendBotLine(line, dll, name, model, skin, source, profile);
  line.resize(line.size() - 2);
  return line;
}

LinePieces::LinePieces(const RunSettings& settings, const ModelCatalogue& catalogue,
                       const NameList& names)
    : catalogue_(catalogue),
      names_(names),
      source_(settings.source),
      head_(arena_.Add(LineHead(settings.dll))),
      first_middle_(settings.selected_models.size(), kNotDrawn),
      // A model that comes up this often on average comes up with most of its skins, and its
      // skin list is then in the caches; in a short run each middle is made when it is needed.
      all_middles_at_once_(static_cast<std::size_t>(std::max(settings.bot_count, 0)) >=
                           kLinesForAllMiddles * settings.selected_models.size()) {
  tails_.reserve(settings.profiles.size());
  for (const std::string& profile : settings.profiles)
    tails_.push_back(arena_.Add(LineTail(profile)));
}

void LinePieces::Resolve(const LineOutput::Drawn* drawn, std::size_t count,
                         LineOutput::Line* lines) {
  // Over thousands of models the tables of middles are larger than the processor's caches
  // and each line's lookups would wait on memory in turn: ask for those of later lines
  // first, a model's place before its middle.
  constexpr std::size_t kPlaceAhead = 16;
  constexpr std::size_t kMiddleAhead = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kPlaceAhead < count) __builtin_prefetch(&first_middle_[drawn[i + kPlaceAhead].model]);
    if (i + kMiddleAhead < count) {
      const LineOutput::Drawn& later = drawn[i + kMiddleAhead];
      const std::size_t first = first_middle_[later.model];
      if (first != kNotDrawn) __builtin_prefetch(&middles_[first + later.skin]);
    }
    const LineOutput::Drawn& bot = drawn[i];
    lines[i] =
        LineOutput::MakeLine(names_[bot.name], Middle(bot.model, bot.skin), tails_[bot.profile]);
  }
}

std::string_view LinePieces::Middle(std::size_t model, std::size_t skin) {
  std::size_t& first = first_middle_[model];
  if (first == kNotDrawn) first = AddModel(model);
  // What AddModel could not make fails here, at the first line that needs it.
  std::string_view& middle = middles_[first + skin];
  if (middle.data() == nullptr) {
    middle = arena_.Add(LineMiddle(catalogue_.Model(model), catalogue_.Skin(model, skin), source_));
  }
  return middle;
}

// Gives the middles of a model their places when it first comes up, and makes those of every
// skin its draws can give while its skin list is in the processor's caches: over thousands
// of models, making them one by one as they come up would wait on memory for each.
std::size_t LinePieces::AddModel(std::size_t model) {
  const std::size_t first = middles_.size();
  const SkinChoices& choices = catalogue_.Choices(model);
  middles_.resize(first + choices.skin_names.size());
  if (!all_middles_at_once_) return first;
  const std::optional<std::string> model_text = platform::GameSpelling(catalogue_.Model(model));
  if (!model_text) return first;
  std::string middle;
  for (std::size_t skin = 0; skin < choices.skin_names.size(); ++skin) {
    if (choices.acceptable[skin] == 0) continue;
    const std::optional<std::string> skin_text = platform::GameSpelling(choices.skin_names[skin]);
    if (!skin_text) continue;
    SpeltMiddle(middle, *model_text, *skin_text, source_);
    middles_[first + skin] = arena_.Add(middle);
  }
  return first;
}

}  // namespace yarrowin

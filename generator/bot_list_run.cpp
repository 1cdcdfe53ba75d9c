#include "generator/bot_list_run.h"

#include <new>
#include <stdexcept>

#include "generator/catalogue.h"
#include "generator/line_output.h"
#include "generator/platform.h"

namespace yarrowin {

RunStopped::RunStopped(int reason) : std::runtime_error("The run was stopped"), reason_(reason) {}

NamesTooLarge::NamesTooLarge(const std::string& names_file_name)
    : std::runtime_error("Not enough memory to read the names file " + names_file_name) {}

NameList ParseNames(std::string_view bytes) {
  // Only the text before a NUL is kept.
  return NameList::FromText(TextBuffer(bytes.substr(0, bytes.find('\0'))));
}

NameList LoadNames(const std::string& path) { return NameList::FromText(platform::ReadText(path)); }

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

std::string LineMiddle(std::string_view model, std::string_view skin, std::string_view source) {
  std::string middle = "\" \"";
  middle += model;
  middle += '/';
  middle += skin;
  middle += "\" \"";
  middle += source;
  middle += "\" \"";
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

std::string MissingNamesNotice(const InstallPaths& paths, std::string_view names_file_name) {
  std::string text = "ERROR: Could not load Bot names list!\r\r";
  // Lowercasing the directory is only harmless where names ignore case.
  text += paths.style.names_ignore_case ? AsciiLower(paths.program_dir) : paths.program_dir;
  text += paths.style.separator;
  text += names_file_name;
  text += " does not exist";
  return text;
}

std::string EmptyNamesNotice(std::string_view names_file_name) {
  std::string text = "ERROR: ";
  text += names_file_name;
  text += " contains no data!";
  return text;
}

const std::string kNoModelsNotice =
    "ERROR: No Models selected!\r\rRandom Bots are generated from the list of models in the "
    "'Use these only' box. Please add some models to this box and retry";

namespace {

template <typename Random>
std::int32_t Draw(Random& random, std::size_t size) {
  return random.RandomIndex(static_cast<std::int32_t>(size));
}

// `Random` is the run's RandomSource, or the program's own generator, whose draws are then
// inlined into the loop.
template <typename Random>
void WriteLines(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                Random& random, const DirectoryReader& reader, const NameList& names) {
  const std::int32_t count = settings.bot_count;
  platform::ReplacementFile file(ListFilePath(paths, settings.list_file_name));
  ModelCatalogue catalogue(paths, reader, settings.selected_models);

  // Every piece but the names is made once per run and copied as it is into each line.
  PieceArena pieces;
  const std::string_view head = pieces.Add(LineHead(settings.dll));
  std::vector<std::string_view> tails;
  tails.reserve(settings.profiles.size());
  for (const std::string& profile : settings.profiles)
    tails.push_back(pieces.Add(LineTail(profile)));
  // The middles of a model get their places when it is first drawn; each middle is made when
  // its skin first is.
  constexpr std::size_t kNotDrawn = static_cast<std::size_t>(-1);
  std::vector<std::size_t> first_middle(settings.selected_models.size(), kNotDrawn);
  std::vector<std::string_view> middles;

  LineOutput out(head, [&file](std::string_view bytes) { file.Write(bytes); });
  bool cancelled = false;
  for (std::int32_t index = 0; index < count && !cancelled; ++index) {
    // The draws for one bot come in this order: model with its skins, profile, name.
    const ModelCatalogue::SkinIndex drawn = catalogue.ChooseSkinIndex(random);
    const std::string_view tail = tails[static_cast<std::size_t>(Draw(random, tails.size()))];
    const std::string_view name = names[static_cast<std::size_t>(Draw(random, names.size()))];
    std::size_t& first = first_middle[drawn.model];
    if (first == kNotDrawn) {
      first = middles.size();
      middles.resize(middles.size() + catalogue.SkinCount(drawn.model));
    }
    std::string_view& middle = middles[first + drawn.skin];
    if (middle.data() == nullptr) {
      middle = pieces.Add(LineMiddle(catalogue.Model(drawn.model),
                                     catalogue.Skin(drawn.model, drawn.skin), settings.source));
    }
    out.Append(name, middle, tail);

    sink.StepProgress(index, count);
    // A cancel is seen only after the line that follows it, which is still written.
    if (!sink.ProgressOpen()) {
      sink.RestoreMainWindow();
      cancelled = true;
    }
    sink.PumpMessages();
    if (const int reason = platform::StopRequested()) throw RunStopped(reason);
  }
  out.Finish();
  file.Commit();
}

}  // namespace

void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names) {
  bool accepted = true;

  names.clear();
  const std::string names_path = NamesFilePath(paths, settings.names_file_name);
  if (!platform::FileExists(names_path)) {
    sink.ShowNotice(MissingNamesNotice(paths, settings.names_file_name));
    accepted = false;
  } else {
    try {
      names = LoadNames(names_path);
    } catch (const std::bad_alloc&) {
      throw NamesTooLarge(settings.names_file_name);
    }
    if (names.empty()) {
      sink.ShowNotice(EmptyNamesNotice(settings.names_file_name));
      accepted = false;
    }
  }

  // Checked even after a names failure, so both notices can come, names first.
  if (settings.selected_models.empty()) {
    sink.ShowNotice(kNoModelsNotice);
    accepted = false;
  }
  if (!accepted) return;

  if (settings.bot_count < 0) {
    throw std::invalid_argument("The number of bots to create cannot be negative (" +
                                std::to_string(settings.bot_count) + ")");
  }
  if (settings.profiles.empty()) throw std::invalid_argument("There are no profiles to give");

  sink.BeginProgress(settings.bot_count);
  try {
    if (auto* uniform = dynamic_cast<UniformRandom*>(&random)) {
      // A copy that nothing else can reach stays in registers through the sink's calls; the
      // caller's generator goes on from where the run left it, also after a failure.
      UniformRandom local = *uniform;
      try {
        WriteLines(settings, paths, sink, local, reader, names);
      } catch (...) {
        *uniform = local;
        throw;
      }
      *uniform = local;
    } else {
      WriteLines(settings, paths, sink, random, reader, names);
    }
  } catch (...) {
    // A failed run still closes the progress window and gives the main window back.
    sink.EndProgress();
    throw;
  }
  sink.EndProgress();
}

}  // namespace yarrowin

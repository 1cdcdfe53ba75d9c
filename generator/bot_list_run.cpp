#include "generator/bot_list_run.h"

#include <new>
#include <stdexcept>

#include "generator/catalogue.h"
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

void AppendBotLine(std::string& out, std::string_view dll, std::string_view name,
                   std::string_view model, std::string_view skin, std::string_view source,
                   std::string_view profile) {
  out += '"';
  out += dll;
  out += "\" \"";
  out += name;
  out += "\" \"";
  out += model;
  out += '/';
  out += skin;
  out += "\" \"";
  out += source;
  out += "\" \"";
  out += profile;
  // Every line ends in CR LF on every platform: the bot add-on reads DOS text.
  out += "\"\r\n";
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

// Picks an entry of a list that is not empty.
template <typename List>
decltype(auto) Pick(const List& list, RandomSource& random) {
  return list[static_cast<std::size_t>(random.RandomIndex(static_cast<std::int32_t>(list.size())))];
}

void WriteLines(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, const NameList& names) {
  const std::int32_t count = settings.bot_count;
  platform::ReplacementFile file(ListFilePath(paths, settings.list_file_name));
  ModelCatalogue catalogue(paths, reader, settings.selected_models);
  // Lines are gathered into large pieces before they go to the file.
  constexpr std::size_t kPiece = 1 << 20;
  std::string pending;
  pending.reserve(kPiece + 4096);
  bool cancelled = false;
  for (std::int32_t index = 0; index < count && !cancelled; ++index) {
    // The draws for one bot come in this order: model with its skins, profile, name.
    const ModelAndSkin drawn = catalogue.ChooseModelAndSkin(random);
    const std::string& profile = Pick(settings.profiles, random);
    const std::string_view name = Pick(names, random);
    AppendBotLine(pending, settings.dll, name, drawn.model, drawn.skin, settings.source, profile);
    if (pending.size() >= kPiece) {
      file.Write(pending);
      pending.clear();
    }

    sink.StepProgress(index, count);
    // A cancel is seen only after the line that follows it, which is still written.
    if (!sink.ProgressOpen()) {
      sink.RestoreMainWindow();
      cancelled = true;
    }
    sink.PumpMessages();
    if (const int reason = platform::StopRequested()) throw RunStopped(reason);
  }
  file.Write(pending);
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
    WriteLines(settings, paths, sink, random, reader, names);
  } catch (...) {
    // A failed run still closes the progress window and gives the main window back.
    sink.EndProgress();
    throw;
  }
  sink.EndProgress();
}

}  // namespace yarrowin

#include "generator/bot_list_run.h"

#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "generator/catalogue.h"
#include "generator/drawing_ahead.h"
#include "generator/line_output.h"
#include "generator/run_steps.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "platform/threads.h"

namespace yarrowin {

NamesTooLarge::NamesTooLarge(const std::string& names_file_name)
    : std::runtime_error("Not enough memory to read the names file " + names_file_name) {}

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

// For each bot: draw, show, write, all on this thread. Where the windows must handle their
// events while a line waits (a folder read that hangs), the folders are read on a thread of
// their own, and a Cancel meanwhile ends the run with the lines shown. `Random` is the run's
// RandomSource, or the program's own generator, whose draws are then inlined.
template <typename Random>
void DrawInTurn(const RunSettings& settings, ProgressSink& sink, Random& random,
                ModelCatalogue& catalogue, LineOutput& out, const NameList& names) {
  const std::int32_t count = settings.bot_count;
  const std::size_t profiles = settings.profiles.size();
  const bool waits_with_events = sink.HandlesEventsWhileWaiting();
  std::optional<LineStart<Random>> line_start;
  if (waits_with_events) {
    line_start.emplace(random);
    catalogue.ReadOnThreads(1, false, ModelCatalogue::DrawsRead::kNever);
    catalogue.CallWhileWaiting(
        [&sink](bool waited) {
          if (const int reason = platform::StopRequested()) throw RunStopped(reason);
          return !waited || sink.PumpWhileWaiting();
        },
        kWaitPatience);
  }
  for (std::int32_t index = 0; index < count; ++index) {
    if (line_start) line_start->Keep(random);
    LineOutput::Drawn bot{};
    try {
      bot = DrawBot(catalogue, profiles, names.size(), random);
    } catch (const WaitAbandoned&) {
      // Closed while the line waited: the lines shown are the list, and the generator stands
      // after them.
      line_start->PutBack(random);
      sink.RestoreMainWindow();
      break;
    }
    out.Append(bot);
    if (!ShowLine(sink, index, count)) break;
  }
  catalogue.CallWhileWaiting(nullptr, kWaitPatience);
  catalogue.StopReadingOnThreads();
  out.Finish();
}

void WriteLines(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, const NameList& names,
                const ListWrite* to, std::optional<platform::ReplacementFile>& file) {
  const std::string list_path = ListFilePath(paths, settings.list_file_name);
  std::optional<platform::JoinableThread> forget;
  if (to == nullptr) {
    file.emplace(list_path);
    // The rename at the end frees the earlier list; its cached pages can go while the run
    // goes. Only a saving: without a thread for it the run goes on all the same, and without
    // an earlier list there is nothing to let go.
    if (settings.bot_count >= kDrawAheadBots && platform::FileExists(list_path)) {
      try {
        forget.emplace([&list_path] { platform::ForgetCachedPages(list_path); });
      } catch (const std::system_error&) {
      } catch (const std::bad_alloc&) {
      }
    }
  }
  ModelCatalogue catalogue(paths, reader, settings.selected_models);
  LinePieces pieces(settings, catalogue, names);
  const LineOutput::BlockWrite write = [&file, to](std::string_view bytes) {
    if (to != nullptr) {
      (*to)(bytes);
    } else {
      file->Write(bytes);
    }
  };
  // A list written in place keeps whole lines when a run stops or fails partway; elsewhere
  // the blocks may cut a line, where the file system takes them faster.
  const LineOutput::Blocks blocks = to == nullptr && !file->in_place()
                                        ? LineOutput::Blocks::kExact
                                        : LineOutput::Blocks::kAtLines;
  if (settings.bot_count < kDrawAheadBots ||
      !DrawAhead(settings, sink, random, catalogue, pieces, names, write, blocks)) {
    LineOutput out(
        pieces.head(),
        [&pieces](const LineOutput::Drawn* drawn, std::size_t count, LineOutput::Line* lines) {
          pieces.Resolve(drawn, count, lines);
        },
        write, names.text(), LineOutput::Threads::kNone);
    if (auto* uniform = dynamic_cast<UniformRandom*>(&random)) {
      DrawInTurn(settings, sink, *uniform, catalogue, out, names);
    } else {
      DrawInTurn(settings, sink, random, catalogue, out, names);
    }
  }
  forget.reset();
  // A stop asked for at any time before the new list takes the earlier one's place keeps
  // the earlier one.
  if (const int reason = platform::StopRequested()) throw RunStopped(reason);
  if (!file) return;
  try {
    file->Commit();
  } catch (const IoError& error) {
    // A descriptor or memory that a reading thread holds is the system's again once the thread
    // has ended, which it does after its read: the threads are only a saving, so the commit
    // that they made fail is made again then.
    if (!platform::IsShortage(error)) throw;
    constexpr auto kLook = std::chrono::milliseconds(20);
    // A thread may be held by a folder that does not answer: the windows go on handling their
    // events meanwhile, and a close of the progress window during this wait gives the commit
    // up with the error it met, the earlier list kept. After a Cancel the lines shown are
    // still committed once the threads let go.
    const bool pumps = sink.HandlesEventsWhileWaiting();
    const bool was_open = pumps && sink.ProgressOpen();
    while (!catalogue.WaitForReadingThreads(kLook)) {
      if (const int reason = platform::StopRequested()) throw RunStopped(reason);
      if (pumps && !sink.PumpWhileWaiting() && was_open) throw;
    }
    file->Commit();
  }
}

void Run(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
         RandomSource& random, const DirectoryReader& reader, NameList& names,
         const ListWrite* to) {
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
    } catch (IoError& error) {
      error.NameFile(settings.names_file_name);
      throw;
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
  // Outlives the writing (and its threads), so that a run that fails can still tell what
  // became of the list file.
  std::optional<platform::ReplacementFile> file;
  // A failed run still closes the progress window and gives the main window back.
  const auto end_failed = [&sink, &file] {
    const bool written_in_part = file && file->target_cut();
    file.reset();
    if (written_in_part) sink.ListWrittenInPart();
    sink.EndProgress();
  };
  try {
    WriteLines(settings, paths, sink, random, reader, names, to, file);
  } catch (IoError& error) {
    // What the models did not name is the list file's.
    error.NameFile(settings.list_file_name);
    end_failed();
    throw;
  } catch (...) {
    end_failed();
    throw;
  }
  sink.EndProgress();
}

}  // namespace

void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names) {
  Run(settings, paths, sink, random, reader, names, nullptr);
}

void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names,
                const ListWrite& write) {
  Run(settings, paths, sink, random, reader, names, &write);
}

}  // namespace yarrowin

#include "ui/cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/name_list.h"
#include "generator/random_source.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "ui/cli/checked_output.h"
#include "ui/cli/options.h"
#include "ui/logic/error_report.h"

namespace yarrowin::cli {

namespace {

constexpr std::string_view kPrefix = "yarrowin: ";

// Thrown when standard output takes no more: the run ends, the reason is reported.
class OutputFailed : public std::runtime_error {
 public:
  OutputFailed() : std::runtime_error("standard output failed") {}
};

int UsageError(const CliEnvironment& environment, const std::string& reason) {
  environment.err << kPrefix << reason << "\nTry 'yarrowin --help' for more information.\n"
                  << std::flush;
  return kStatusUsage;
}

// The error box's text for what the run threw, after the file it concerns, and `note` after
// it where there is one.
int Failure(const CliEnvironment& environment, const std::exception_ptr& error,
            const std::string& note) {
  std::string file;
  try {
    std::rethrow_exception(error);
  } catch (const IoError& io_error) {
    file = io_error.file();
  } catch (...) {
  }
  environment.err << kPrefix;
  if (!file.empty()) environment.err << file << ": ";
  environment.err << ui::ErrorReportText(error);
  if (!note.empty()) environment.err << ' ' << note;
  environment.err << '\n' << std::flush;
  return kStatusFailed;
}

// The end of a command that wrote to standard output: the output is flushed, and a write
// that failed turns the status into a failure. A reader that went away (a closed pipe, as
// `| head -n1` leaves) gets no message: it asked for no more.
int Finish(const CliEnvironment& environment, int status) {
  environment.out.flush();
  if (!environment.out.fail()) return status;
  const int error = environment.out_error() != 0 ? environment.out_error() : EIO;
  if (error != EPIPE) {
    environment.err << kPrefix << "write error: " << std::strerror(error) << '\n' << std::flush;
  }
  return kStatusFailed;
}

// Whether the models folder is there; says what is wrong when it is not. The windows show
// empty lists then, but on the command line a program unpacked in the wrong folder says so.
bool ModelsFolderFound(const InstallPaths& paths, const CliEnvironment& environment) {
  const std::string dir = ModelsDir(paths);
  if (environment.reader.IsDirectory(dir)) return true;
  environment.err << kPrefix << "no player models: " << dir
                  << " does not exist; put yarrowin in a folder of its own inside the game "
                     "folder, beside baseq2\n"
                  << std::flush;
  return false;
}

// The available models, an IoError naming the models folder; those left out for their names
// go to `left_out` when given.
std::vector<std::string> AvailableModels(const InstallPaths& paths,
                                         const CliEnvironment& environment,
                                         std::vector<std::string>* left_out = nullptr) {
  try {
    return ListModels(paths, environment.reader, left_out);
  } catch (IoError& error) {
    error.NameFile(ModelsDir(paths));
    throw;
  }
}

// The selection of --models: each name matched to an available model without regard to
// case, in the available model's spelling, each model once; the first name that matches
// none is returned in `unknown`.
std::vector<std::string> MatchModels(const std::vector<std::string>& names,
                                     const std::vector<std::string>& available,
                                     std::optional<std::string>& unknown) {
  std::vector<std::string> selected;
  for (const std::string& name : names) {
    const std::string* match = nullptr;
    for (const std::string& model : available) {
      if (CompareNoCase(model, name) == 0) {
        match = &model;
        break;
      }
    }
    if (match == nullptr) {
      unknown = name;
      return {};
    }
    if (!ContainsNoCase(selected, *match)) selected.push_back(*match);
  }
  return selected;
}

// Every model that can be read, with its number of usable skins; each one that cannot is
// named on standard error, and then the status is 1.
int ListModelsCommand(const InstallPaths& paths, const CliEnvironment& environment) {
  if (!ModelsFolderFound(paths, environment)) return kStatusRefused;
  int status = kStatusDone;
  // The lines go out in large pieces: a console or a device takes each write on its own, and
  // a write a line made a long list take twice as long there as into a file.
  constexpr std::size_t kPiece = std::size_t{64} * 1024;
  std::string lines;
  std::vector<std::string> left_out;
  for (const std::string& model : AvailableModels(paths, environment, &left_out)) {
    std::size_t usable = 0;
    try {
      for (const std::string& file : ListSkins(paths, model, environment.reader)) {
        if (IsAcceptableSkin(file)) ++usable;
      }
    } catch (const IoError&) {
      // The lines before it go first, so that a terminal shows both in their order.
      environment.out << lines << std::flush;
      lines.clear();
      environment.err << kPrefix << model << ": " << ui::ErrorReportText(std::current_exception())
                      << '\n'
                      << std::flush;
      status = kStatusRefused;
      continue;
    }
    // A tab, as a model folder may have a space in its name. The name in UTF-8, as every other
    // text the program writes to its streams (only a list is in the game's code page).
    lines += model;
    lines += '\t';
    lines += std::to_string(usable);
    lines += '\n';
    if (lines.size() >= kPiece) {
      environment.out << lines;
      lines.clear();
      if (environment.out.fail()) break;
    }
  }
  // Out before anything goes to standard error, whose writing would flush standard output's
  // C stream unseen by `out`, and a failure with it.
  environment.out << lines << std::flush;
  for (const std::string& model : left_out) {
    environment.err << kPrefix << "left out the model folder " << ModelDir(paths, model)
                    << ": the system's ANSI code page (" << platform::AnsiCodePage()
                    << ") cannot spell its name, so the game could not load it\n";
  }
  environment.err << std::flush;
  return Finish(environment, status);
}

// Writes the list; `written_in_part` tells whether a run that failed or was stopped had
// begun to write its list file in place.
int CreateCommand(const CliOptions& options, const InstallPaths& paths,
                  const CliEnvironment& environment, bool& written_in_part) {
  if (!ModelsFolderFound(paths, environment)) return kStatusRefused;
  const std::vector<std::string> available = AvailableModels(paths, environment);
  RunSettings settings;
  settings.list_file_name = options.list_file_name;
  settings.names_file_name = options.names_file_name;
  settings.bot_count = options.count;
  if (options.all_models) {
    settings.selected_models = available;
  } else if (options.models) {
    std::optional<std::string> unknown;
    settings.selected_models = MatchModels(*options.models, available, unknown);
    if (unknown) {
      return UsageError(environment, "--models: no available model is called '" + *unknown +
                                         "' (yarrowin --list-models lists them)");
    }
  } else {
    settings.selected_models = DefaultPreselection(available, paths.style);
  }

  UniformRandom random;
  if (options.seed) {
    random.Seed(*options.seed);
  } else {
    random.SeedFromClock();
  }
  // The list on standard output goes without a progress line beside it.
  ConsoleSink sink(environment.err, environment.err_is_terminal && !options.list_to_output,
                   environment.clock);
  NameList names;
  // Ctrl+C, TERM and a hang-up now stop the run after the line under way.
  platform::CatchStopSignals();
  if (options.list_to_output) {
    platform::MakeStandardOutputBinary();
    BotListRun(settings, paths, sink, random, environment.reader, names,
               [&environment](std::string_view bytes) {
                 environment.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                 if (environment.out.fail()) throw OutputFailed();
               });
    environment.out.flush();
    if (environment.out.fail()) throw OutputFailed();
  } else {
    try {
      BotListRun(settings, paths, sink, random, environment.reader, names);
    } catch (...) {
      written_in_part = sink.WrittenInPart();
      throw;
    }
  }
  if (sink.NoticeShown()) return kStatusRefused;
  if (options.verbose) {
    // Beside a list on standard output the summary goes to standard error.
    std::ostream& summary = options.list_to_output ? environment.err : environment.out;
    summary << "Wrote " << settings.bot_count << " bots from " << settings.selected_models.size()
            << " models and " << names.size() << " names to "
            << (options.list_to_output ? std::string("standard output")
                                       : ListFilePath(paths, settings.list_file_name))
            << '\n'
            << std::flush;
  }
  return Finish(environment, kStatusDone);
}

}  // namespace

CliEnvironment ProcessEnvironment(const char* argv0) {
  // Lives as long as the process: the command line's output goes through it to the end.
  static CheckedOutput output(stdout);
  static std::ostream out(&output);
  return CliEnvironment{platform::ExecutablePath(argv0), out, std::cerr,
                        platform::StandardErrorIsTerminal(), [] { return output.error(); }};
}

int RunCommandLine(const std::vector<std::string>& args, const CliEnvironment& environment) {
  const ParsedOptions parsed = ParseOptions(args);
  if (!parsed.error.empty()) return UsageError(environment, parsed.error);
  const CliOptions& options = parsed.options;
  switch (options.command) {
    case Command::kHelp:
      environment.out << kUsage;
      return Finish(environment, kStatusDone);
    case Command::kVersion:
      environment.out << "yarrowin " << kVersion << '\n';
      return Finish(environment, kStatusDone);
    case Command::kWindows:
      return UsageError(environment, "no command given");
    case Command::kListModels:
    case Command::kCreate:
      break;
  }

  // Whatever the run throws is reported here, as the error box would show it.
  bool written_in_part = false;
  try {
    const InstallPaths paths = DeriveInstallPaths(environment.program_path);
    if (options.command == Command::kListModels) return ListModelsCommand(paths, environment);
    return CreateCommand(options, paths, environment, written_in_part);
  } catch (const RunStopped& stopped) {
    environment.err << kPrefix << "stopped; "
                    << (written_in_part ? ui::StoppedInPartText(options.list_file_name)
                                        : std::string("the list file was left as it was"))
                    << '\n'
                    << std::flush;
    return kStatusStoppedBase + stopped.reason();
  } catch (const OutputFailed&) {
    return Finish(environment, kStatusFailed);
  } catch (...) {
    return Failure(environment, std::current_exception(),
                   written_in_part ? ui::FailedInPartText(options.list_file_name) : "");
  }
}

}  // namespace yarrowin::cli

#include "ui/cli/command_line.h"

#include <exception>
#include <iostream>
#include <optional>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/name_list.h"
#include "generator/random_source.h"
#include "platform/platform.h"
#include "ui/cli/options.h"
#include "ui/logic/error_report.h"

namespace yarrowin::cli {

namespace {

int UsageError(const CliEnvironment& environment, const std::string& reason) {
  environment.err << "yarrowin: " << reason << "\n\n" << kUsage << std::flush;
  return kStatusUsage;
}

// The error box's text for what the run threw.
int Failure(const CliEnvironment& environment, const std::exception_ptr& error) {
  environment.err << ui::ErrorReportText(error) << '\n' << std::flush;
  return kStatusFailed;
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

int ListModelsCommand(const InstallPaths& paths, const CliEnvironment& environment) {
  for (const std::string& model : ListModels(paths, environment.reader)) {
    std::size_t usable = 0;
    for (const std::string& file : ListSkins(paths, model, environment.reader)) {
      if (IsAcceptableSkin(file)) ++usable;
    }
    environment.out << model << ' ' << usable << '\n';
  }
  environment.out << std::flush;
  return kStatusDone;
}

int CreateCommand(const CliOptions& options, const InstallPaths& paths,
                  const CliEnvironment& environment) {
  const std::vector<std::string> available = ListModels(paths, environment.reader);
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
  ConsoleSink sink(environment.err, environment.err_is_terminal, environment.clock);
  NameList names;
  // Ctrl+C, TERM and a hang-up now stop the run after the line under way.
  platform::CatchStopSignals();
  BotListRun(settings, paths, sink, random, environment.reader, names);
  if (sink.NoticeShown()) return kStatusRefused;
  if (options.verbose) {
    environment.out << "Wrote " << settings.bot_count << " bots from "
                    << settings.selected_models.size() << " models and " << names.size()
                    << " names to " << ListFilePath(paths, settings.list_file_name) << '\n'
                    << std::flush;
  }
  return kStatusDone;
}

}  // namespace

CliEnvironment ProcessEnvironment(const char* argv0) {
  return CliEnvironment{platform::ExecutablePath(argv0), std::cout, std::cerr,
                        platform::StandardErrorIsTerminal()};
}

int RunCommandLine(const std::vector<std::string>& args, const CliEnvironment& environment) {
  const ParsedOptions parsed = ParseOptions(args);
  if (!parsed.error.empty()) return UsageError(environment, parsed.error);
  const CliOptions& options = parsed.options;
  switch (options.command) {
    case Command::kHelp:
      environment.out << kUsage << std::flush;
      return kStatusDone;
    case Command::kVersion:
      environment.out << "yarrowin " << kVersion << '\n' << std::flush;
      return kStatusDone;
    case Command::kWindows:
      return UsageError(environment, "no command given");
    case Command::kListModels:
    case Command::kCreate:
      break;
  }

  // Whatever the run throws is reported here, as the error box would show it.
  try {
    const InstallPaths paths = DeriveInstallPaths(environment.program_path);
    if (options.command == Command::kListModels) return ListModelsCommand(paths, environment);
    return CreateCommand(options, paths, environment);
  } catch (const RunStopped&) {
    environment.err << "Stopped: the list file was left as it was.\n" << std::flush;
    return kStatusStopped;
  } catch (...) {
    return Failure(environment, std::current_exception());
  }
}

}  // namespace yarrowin::cli

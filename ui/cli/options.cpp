#include "ui/cli/options.h"

#include <charconv>
#include <string>

#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/run_settings.h"
#include "ui/logic/bot_count.h"

namespace yarrowin::cli {

namespace {

// The default models as the usage names them: "a, b, c and d".
std::string DefaultModelsText() {
  std::string text;
  for (std::size_t i = 0; i < kDefaultModels.size(); ++i) {
    if (i > 0) text += i + 1 == kDefaultModels.size() ? " and " : ", ";
    text += kDefaultModels[i];
  }
  return text;
}

std::string UsageText() {
  return std::string(
             "Usage:\n"
             "  yarrowin                      starts the windows\n"
             "  yarrowin --create [options]   writes the bot list without any window, then exits\n"
             "  yarrowin --list-models        prints the available models, one a line, with their\n"
             "                                number of usable skins, and exits\n"
             "  yarrowin --help | --version\n"
             "\n"
             "Options of --create (each as --option VALUE or --option=VALUE):\n"
             "  --count N          bots to create (default ") +
         std::to_string(kDefaultBotCount) +
         ")\n"
         "  --models A,B,...   the models to use, matched to the available models without\n"
         "                     regard to case (default: those of\n"
         "                     " +
         DefaultModelsText() +
         " that are available)\n"
         "  --all-models       every available model\n"
         "  --list NAME        list file name (default " +
         std::string(kDefaultListFileName) +
         ")\n"
         "  --names NAME       names file name (default " +
         std::string(kDefaultNamesFileName) +
         ")\n"
         "  --seed N           a fixed seed (0 to 18446744073709551615): the same installation,\n"
         "                     names and options give the same file\n"
         "  --verbose          one summary line when the list is written\n"
         "\n"
         "The names file and the list file are beside the program; the models are the folders\n"
         "of baseq2/players in the folder above it.\n"
         "Exit status: 0 done, 1 refused (the reason is shown), 2 failed, 64 usage error,\n"
         "130 stopped (the earlier list file is left as it was).\n";
}

}  // namespace

// Made from the defaults, so the usage names what a run takes.
const std::string_view kUsage = [] {
  static const std::string text = UsageText();
  return std::string_view(text);
}();

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether `text` is a way of writing 0 as the spin edit reads it: blanks around an optional
// sign and zeros.
bool SpellsZero(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

std::optional<std::uint64_t> ReadSeed(std::string_view text) {
  std::uint64_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, seed);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return seed;
}

// The options of --create that take a value, and the flags.
enum class Option : std::uint8_t {
  kCount,
  kModels,
  kAllModels,
  kList,
  kNames,
  kSeed,
  kVerbose,
};

struct OptionName {
  std::string_view name;
  Option option;
  bool takes_value;
};

constexpr OptionName kCreateOptions[] = {
    {"--count", Option::kCount, true},           {"--models", Option::kModels, true},
    {"--all-models", Option::kAllModels, false}, {"--list", Option::kList, true},
    {"--names", Option::kNames, true},           {"--seed", Option::kSeed, true},
    {"--verbose", Option::kVerbose, false},
};

const OptionName* FindOption(std::string_view name) {
  for (const OptionName& known : kCreateOptions) {
    if (known.name == name) return &known;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

ParsedOptions Error(std::string text) {
  ParsedOptions parsed;
  parsed.error = std::move(text);
  return parsed;
}

}  // namespace

std::optional<std::int32_t> ReadCount(std::string_view text) {
  // The spin edit reads every text that is no number as 0; here only a written 0 is one.
  const std::int32_t count = ui::ReadInteger(text);
  if (count == 0 && !SpellsZero(text)) return std::nullopt;
  return count;
}

std::vector<std::string> SplitModels(std::string_view value) {
  std::vector<std::string> models;
  if (value.empty()) return models;
  for (;;) {
    const std::size_t comma = value.find(',');
    models.emplace_back(value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return models;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  CliOptions& options = parsed.options;
  if (args.empty()) return parsed;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      options.command = Command::kHelp;
      return parsed;
    }
  }
  for (const std::string& arg : args) {
    if (arg == "--version") {
      options.command = Command::kVersion;
      return parsed;
    }
  }
  if (args.front() == "--list-models") {
    if (args.size() > 1) return Error("--list-models takes no other argument");
    options.command = Command::kListModels;
    return parsed;
  }

  bool create = false;
  std::vector<Option> given;
  std::string first_option;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--create") {
      if (create) return Error("--create given more than once");
      create = true;
      continue;
    }
    if (arg == "--list-models") return Error("--list-models takes no other argument");
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      return Error("unexpected argument " + Quoted(arg));
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionName* known = FindOption(name);
    if (known == nullptr) return Error("unknown option " + Quoted(name));
    for (const Option earlier : given) {
      if (earlier == known->option) return Error(name + " given more than once");
    }
    given.push_back(known->option);
    if (first_option.empty()) first_option = name;

    std::string value;
    if (equals != std::string::npos) {
      if (!known->takes_value) return Error(name + " takes no value");
      value = arg.substr(equals + 1);
    } else if (known->takes_value) {
      if (i + 1 >= args.size()) return Error(name + " needs a value");
      value = args[++i];
    }

    switch (known->option) {
      case Option::kCount: {
        const auto count = ReadCount(value);
        if (!count) return Error("--count needs a whole number, not " + Quoted(value));
        options.count = *count;
        break;
      }
      case Option::kModels:
        options.models = SplitModels(value);
        break;
      case Option::kAllModels:
        options.all_models = true;
        break;
      case Option::kList:
        options.list_file_name = NormaliseListFileName(value);
        break;
      case Option::kNames:
        options.names_file_name = NormaliseNamesFileName(value);
        break;
      case Option::kSeed: {
        const auto seed = ReadSeed(value);
        if (!seed) {
          return Error("--seed needs a whole number from 0 to 18446744073709551615, not " +
                       Quoted(value));
        }
        options.seed = *seed;
        break;
      }
      case Option::kVerbose:
        options.verbose = true;
        break;
    }
  }
  if (!create) return Error(first_option + " needs --create");
  if (options.models && options.all_models) {
    return Error("--models and --all-models cannot be given together");
  }
  options.command = Command::kCreate;
  return parsed;
}

}  // namespace yarrowin::cli

#include "ui/cli/options.h"

#include <getopt.h>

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
             "  yarrowin --list-models        prints the available models, one a line: the name,\n"
             "                                a tab, the number of usable skins\n"
             "  yarrowin -h | --help          prints this text\n"
             "  yarrowin -V | --version       prints the version\n"
             "\n"
             "Options of --create, as --option VALUE or --option=VALUE (given again, an option\n"
             "takes its last value; a long option may be shortened while it stays unambiguous;\n"
             "-- ends the options):\n"
             "  --count N          bots to create, 0 to 2147483647 (default ") +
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
         "); - writes the list to\n"
         "                     standard output\n"
         "  --names NAME       names file name (default " +
         std::string(kDefaultNamesFileName) +
         ")\n"
         "  --seed N           a fixed seed (0 to 18446744073709551615): the same installation,\n"
         "                     names and options give the same file\n"
         "  --verbose          one summary line when the list is written\n"
         "\n"
         "The names file and the list file are beside the program; the models are the folders\n"
         "of baseq2/players in the folder above it.\n"
         "Exit status: 0 done, 1 refused or a model unreadable (the reason is shown), 2 failed,\n"
         "64 usage error. A run stopped by a signal or Ctrl+C leaves the earlier list file as\n"
         "it was (but a list written in place, in a folder that takes no new file, once its\n"
         "first lines are out: the program then says so) and ends as stopped by it.\n";
}

}  // namespace

// Made from the defaults, so the usage names what a run takes.
const std::string_view kUsage = [] {
  // The view kept in kUsage points into this string, so it has to be static: an ordinary local
  // would be gone once the lambda returns. It is filled during start-up, so static initialisers in
  // other source files cannot rely on it.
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
  // One sign is taken, after the blanks, and zeros must follow it directly: " -00 " passes, while
  // "+", "+-0" and "- 0" do not.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

// from_chars accepts no leading blanks and, for an unsigned type, no sign, and it reports a value
// beyond 64 bits as an error. It stops without an error at the first character it cannot use, so
// the end is compared too: "12x" reads as 12 but is refused.
std::optional<std::uint64_t> ReadSeed(std::string_view text) {
  std::uint64_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, seed);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return seed;
}

// What getopt_long returns for each option: the short options are their own letters.
enum OptionCode : int {
  kHelpCode = 'h',
  kVersionCode = 'V',
  // Codes of options without a letter start above the range of a char, so none can equal a short
  // option or the '?' and ':' that getopt_long returns for refusals.
  kCreateCode = 256,
  kListModelsCode,
  kCountCode,
  kModelsCode,
  kAllModelsCode,
  kListCode,
  kNamesCode,
  kSeedCode,
  kVerboseCode,
};

// The null third field makes getopt_long return the code in the fourth. The closing row of zeros
// ends the table for getopt_long and for the loops here that stop at a null name.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelpCode},
    {"version", no_argument, nullptr, kVersionCode},
    {"create", no_argument, nullptr, kCreateCode},
    {"list-models", no_argument, nullptr, kListModelsCode},
    {"count", required_argument, nullptr, kCountCode},
    {"models", required_argument, nullptr, kModelsCode},
    {"all-models", no_argument, nullptr, kAllModelsCode},
    {"list", required_argument, nullptr, kListCode},
    {"names", required_argument, nullptr, kNamesCode},
    {"seed", required_argument, nullptr, kSeedCode},
    {"verbose", no_argument, nullptr, kVerboseCode},
    {nullptr, 0, nullptr, 0},
};

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

// The reason getopt_long refused the long option `arg` ("--name" or "--name=value"). The
// reason is worked out here from the argument itself: the C libraries tell an unknown, an
// ambiguous and a misused option apart in ways of their own.
std::string LongOptionError(std::string_view arg) {
  const std::size_t equals = arg.find('=');
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  std::vector<const option*> matches;
  for (const option* known = kLongOptions; known->name != nullptr; ++known) {
    const std::string_view known_name = known->name;
    if (known_name == name) {
      // An exact name wins over the longer names it begins: "--list" first collects list-models as
      // a prefix match, then this replaces it with list alone. Without that, "--list" lacking its
      // value would be called ambiguous.
      matches.assign(1, known);
      break;
    }
    if (known_name.substr(0, name.size()) == name) matches.push_back(known);
  }
  if (matches.empty()) return "unknown option " + Quoted(arg.substr(0, equals));
  if (matches.size() > 1) {
    std::string error = "option " + Quoted(arg.substr(0, equals)) + " is ambiguous (";
    for (const option* match : matches) {
      if (match != matches.front()) error += ", ";
      error += "--";
      error += match->name;
    }
    return error + ")";
  }
  const std::string full = std::string("--") + matches.front()->name;
  // One known option was meant and still refused, so its value is at fault: "--help=x" gives
  // "--help takes no value", and a final "--count" gives "--count needs a value".
  if (matches.front()->has_arg == no_argument) return full + " takes no value";
  return full + " needs a value";
}

// The long name of an option that getopt_long returned.
std::string OptionName(int code) {
  for (const option* known = kLongOptions; known->name != nullptr; ++known) {
    if (known->val == code) return std::string("--") + known->name;
  }
  return {};
}

}  // namespace

std::optional<std::int32_t> ReadCount(std::string_view text) {
  // The spin edit reads every text that is no number as 0; here only a written 0 is one.
  const std::int32_t count = ui::ReadInteger(text);
  // ReadInteger also returns 0 for text out of range, so "2147483648" is refused here just as
  // "abc" is, while "-0" gives 0.
  if (count == 0 && !SpellsZero(text)) return std::nullopt;
  return count;
}

std::vector<std::string> SplitModels(std::string_view value) {
  std::vector<std::string> models;
  if (value.empty()) return models;
  // Empty pieces are kept as names: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
  for (;;) {
    const std::size_t comma = value.find(',');
    models.emplace_back(value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return models;
}

namespace {

// What the arguments ask for, read into `options`; the reason they are not usable, or empty.
std::string ReadOptions(const std::vector<std::string>& args, CliOptions& options) {
  // getopt_long (glibc's and mingw-w64's alike) reorders the vector it reads, and keeps its
  // place between calls in globals: it gets a copy of the arguments, and starts afresh.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("yarrowin");
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  opterr = 0;
  optind = 0;

  bool help = false;
  bool version = false;
  bool list_models = false;
  bool create = false;
  // The last value of each option (a later one replaces an earlier one), null while none was
  // given; each points into `storage`.
  const char* count = nullptr;
  const char* seed = nullptr;
  const char* list = nullptr;
  const char* names = nullptr;
  const char* models = nullptr;
  bool all_models = false;
  bool verbose = false;
  std::string first_option;    // the first option of --create, for a missing --create
  int other_than_command = 0;  // options and commands but --version and --list-models
  std::string error;
  const char* unexpected = nullptr;  // the first argument that is no option

  // The leading '-' hands back every argument that is no option in its place (code 1), so the
  // arguments are read in their order and the one under way is always the one at `optind`
  // when the call starts, also inside a bundle of short options such as "-xV". The ':'
  // makes a missing value come back as ':', told from an unknown option.
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    const int code = getopt_long(argc, argv.data(), "-:hV", kLongOptions, nullptr);
    if (code == -1) break;
    if (code == 1) {
      if (unexpected == nullptr) unexpected = optarg;
      continue;
    }
    if (code == '?' || code == ':') {
      if (!error.empty()) continue;
      const std::string_view arg = at < argc ? argv[at] : "";
      if (arg.substr(0, 2) == "--") {
        error = LongOptionError(arg);
      } else if (code == '?') {
        error = "unknown option " + Quoted(std::string("-") + static_cast<char>(optopt));
      } else {
        error = OptionName(optopt) + " needs a value";
      }
      continue;
    }
    if (code != kVersionCode && code != kListModelsCode && code != kHelpCode) {
      ++other_than_command;
    }
    switch (code) {
      case kHelpCode:
        help = true;
        break;
      case kVersionCode:
        version = true;
        break;
      case kListModelsCode:
        list_models = true;
        break;
      case kCreateCode:
        create = true;
        break;
      case kCountCode:
        count = optarg;
        break;
      case kModelsCode:
        models = optarg;
        break;
      case kAllModelsCode:
        all_models = true;
        break;
      case kListCode:
        list = optarg;
        break;
      case kNamesCode:
        names = optarg;
        break;
      case kSeedCode:
        seed = optarg;
        break;
      case kVerboseCode:
        verbose = true;
        break;
      default:
        break;
    }
    if (code != kCreateCode && code != kHelpCode && code != kVersionCode &&
        code != kListModelsCode && first_option.empty()) {
      first_option = OptionName(code);
    }
  }
  // After "--" every argument is no option.
  if (unexpected == nullptr && optind < argc) unexpected = argv[optind];
  if (error.empty() && unexpected != nullptr) error = "unexpected argument " + Quoted(unexpected);

  // Help is given whatever else the line holds: it is what a lost user types.
  if (help) {
    options.command = Command::kHelp;
    return {};
  }
  if (!error.empty()) return error;
  if (version && list_models) return "--version and --list-models cannot be given together";
  if (version || list_models) {
    const char* const name = version ? "--version" : "--list-models";
    if (other_than_command > 0) return std::string(name) + " takes no other argument";
    options.command = version ? Command::kVersion : Command::kListModels;
    return {};
  }
  if (!create) return first_option.empty() ? "no command given" : first_option + " needs --create";

  if (count != nullptr) {
    const auto read = ReadCount(count);
    if (!read) return "--count needs a whole number, not " + Quoted(count);
    if (*read < 0) return "--count cannot be negative: " + Quoted(count);
    options.count = *read;
  }
  if (seed != nullptr) {
    const auto read = ReadSeed(seed);
    if (!read) {
      return "--seed needs a whole number from 0 to 18446744073709551615, not " + Quoted(seed);
    }
    options.seed = *read;
  }
  if (models != nullptr && all_models) return "--models and --all-models cannot be given together";
  if (models != nullptr) options.models = SplitModels(models);
  options.all_models = all_models;
  if (list != nullptr && std::string_view(list) == "-") {
    options.list_to_output = true;
  } else if (list != nullptr) {
    options.list_file_name = NormaliseListFileName(list);
  }
  if (names != nullptr) options.names_file_name = NormaliseNamesFileName(names);
  options.verbose = verbose;
  options.command = Command::kCreate;
  return {};
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  if (args.empty()) return parsed;
  parsed.error = ReadOptions(args, parsed.options);
  // Options that are not usable ask for nothing.
  if (!parsed.error.empty()) parsed.options = CliOptions{};
  return parsed;
}

}  // namespace yarrowin::cli

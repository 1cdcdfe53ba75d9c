// Names file bytes through ParseNames into a NameList, then every name through the bot line
// format.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/install_paths.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_check.h"

namespace yarrowin {
namespace {

constexpr std::string_view kBreaks("\r\n\0", 3);

// Whether `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80       ? 1
                               : lead >> 5 == 6  ? 2
                               : lead >> 4 == 14 ? 3
                               : lead >> 3 == 30 ? 4
                                                 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (static_cast<unsigned char>(text[i + k]) >> 6 != 2) return false;
    }
    i += length;
  }
  return true;
}

// The text the names come from. After a UTF-8 byte order mark, or with no mark, the bytes up
// to the first NUL. After a UTF-16 mark, the code units up to the first NUL character, as the
// system's narrow text: well-formed UTF-8 here, with no NUL in it.
std::string ExpectedText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    const std::string_view units = bytes.substr(2);
    std::size_t end = 0;
    while (end + 1 < units.size() && (units[end] != '\0' || units[end + 1] != '\0')) end += 2;
    const std::string text = platform::Utf16ToNarrow(units.substr(0, end), bytes[0] == '\xFE');
    YARROWIN_FUZZ_CHECK(text.find('\0') == std::string::npos);
    YARROWIN_FUZZ_CHECK(IsUtf8(text));
    return text;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// The number of names the format promises, counted without the parser's own loop: every LF
// is a break, so is every CR that no LF follows, and text after the last break is one more
// name.
std::size_t ExpectedNameCount(std::string_view text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++breaks;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++breaks;
  }
  const bool open_last_line = !text.empty() && text.back() != '\r' && text.back() != '\n';
  return breaks + (open_last_line ? 1 : 0);
}

// The names are the text itself, cut into pieces by single breaks: nothing trimmed, nothing
// lost, nothing added.
void CheckNamesCoverText(const NameList& names, std::string_view text) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    YARROWIN_FUZZ_CHECK(name.find_first_of(kBreaks) == std::string::npos);
    YARROWIN_FUZZ_CHECK(text.substr(pos, name.size()) == name);
    pos += name.size();
    if (pos == text.size()) {
      // Only the last name may end the text without a break.
      YARROWIN_FUZZ_CHECK(i + 1 == names.size());
      break;
    }
    YARROWIN_FUZZ_CHECK(text[pos] == '\r' || text[pos] == '\n');
    pos += text.substr(pos, 2) == "\r\n" ? 2 : 1;
  }
  YARROWIN_FUZZ_CHECK(pos == text.size());
}

// A bot line is the five fields, each in double quotes, one space between, nothing escaped.
void CheckBotLine(const std::string& line, const std::array<std::string_view, 5>& fields) {
  YARROWIN_FUZZ_CHECK(line.size() >= 2 && line.front() == '"' && line.back() == '"');
  YARROWIN_FUZZ_CHECK(line.find_first_of(kBreaks) == std::string::npos);
  std::size_t pos = 0;
  bool any_quote = false;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) {
      YARROWIN_FUZZ_CHECK(line.compare(pos, 1, " ") == 0);
      ++pos;
    }
    YARROWIN_FUZZ_CHECK(line.compare(pos, 1, "\"") == 0);
    YARROWIN_FUZZ_CHECK(line.compare(pos + 1, fields[k].size(), fields[k]) == 0);
    pos += 1 + fields[k].size();
    YARROWIN_FUZZ_CHECK(line.compare(pos, 1, "\"") == 0);
    ++pos;
    any_quote = any_quote || fields[k].find('"') != std::string_view::npos;
  }
  YARROWIN_FUZZ_CHECK(pos == line.size());

  // Without quotes inside the fields, a reader that splits at the quotes gets the fields back.
  if (!any_quote) {
    std::vector<std::string_view> split;
    std::string_view rest = std::string_view(line).substr(1, line.size() - 2);
    for (std::size_t cut; (cut = rest.find("\" \"")) != std::string_view::npos;) {
      split.push_back(rest.substr(0, cut));
      rest.remove_prefix(cut + 3);
    }
    split.push_back(rest);
    YARROWIN_FUZZ_CHECK(split.size() == fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k) YARROWIN_FUZZ_CHECK(split[k] == fields[k]);
  }
}

// Long inputs give many names; the format of the first ones shows every fault there is.
constexpr std::size_t kMaxFormattedNames = 64;

void FormatEveryName(const NameList& names) {
  const std::size_t n = names.size();
  std::string appended = "earlier line\r\n";
  for (std::size_t i = 0; i < n && i < kMaxFormattedNames; ++i) {
    // Other names stand in for model and skin, so those fields see odd bytes too.
    const std::string_view model = names[(i + 1) % n];
    const std::string_view skin = names[(i + 2) % n];
    const std::string& profile = kDefaultProfiles[i % kDefaultProfiles.size()];
    const std::string model_and_skin = std::string(model) + "/" + std::string(skin);
    const std::string line =
        FormatBotLine("gladiator.dll", names[i], model, skin, "bots/chardemo.c", profile);
    CheckBotLine(line, {"gladiator.dll", names[i], model_and_skin, "bots/chardemo.c", profile});

    // AppendBotLine adds the same line and CR LF and keeps what was there.
    const std::size_t before = appended.size();
    AppendBotLine(appended, "gladiator.dll", names[i], model, skin, "bots/chardemo.c", profile);
    YARROWIN_FUZZ_CHECK(appended.compare(before, std::string::npos, line + "\r\n") == 0);
  }
  YARROWIN_FUZZ_CHECK(appended.compare(0, 14, "earlier line\r\n") == 0);
}

}  // namespace
}  // namespace yarrowin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yarrowin;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const NameList names = ParseNames(bytes);

  // The text of the file ends at its first NUL.
  const std::string expected_text = ExpectedText(bytes);
  const std::string_view text = expected_text;
  YARROWIN_FUZZ_CHECK(names.size() == ExpectedNameCount(text));
  CheckNamesCoverText(names, text);
  // The text read again is the same names, unless it starts with a mark of its own.
  if (!text.starts_with("\xEF\xBB\xBF") && !text.starts_with("\xFF\xFE") &&
      !text.starts_with("\xFE\xFF")) {
    YARROWIN_FUZZ_CHECK(ParseNames(text) == names);
  }
  // Walking the list gives what indexing gives.
  const std::vector<std::string> strings = names.ToStrings();
  YARROWIN_FUZZ_CHECK(names == strings);
  std::size_t walked = 0;
  for (const std::string_view name : names) {
    YARROWIN_FUZZ_CHECK(name == names[walked]);
    ++walked;
  }
  YARROWIN_FUZZ_CHECK(walked == names.size());
  // The text and one 4-byte offset a name, nothing more.
  YARROWIN_FUZZ_CHECK(names.HeapBytes() <= text.size() + 8 * names.size());

  FormatEveryName(names);
  return 0;
}

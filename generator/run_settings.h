#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin {

/// The list file a run writes unless another name is entered.
inline constexpr std::string_view kDefaultListFileName = "bots2.txt";
/// The names file a run reads unless another name is entered.
inline constexpr std::string_view kDefaultNamesFileName = "botnames.dat";
/// The number of bots a run creates unless another number is entered.
inline constexpr std::int32_t kDefaultBotCount = 50;
/// The bot add-on every line names.
inline constexpr std::string_view kDefaultDll = "gladiator.dll";
/// The bot source every line names.
inline constexpr std::string_view kDefaultSource = "bots/chardemo.c";

/// The profiles a bot can take, in their fixed order.
inline const std::vector<std::string> kDefaultProfiles = {"hunk", "stud",    "spartacus",
                                                          "babe", "messiah", "maxine"};

/// What one run reads from the main window when Create List is clicked.
struct RunSettings {
  std::string list_file_name{kDefaultListFileName};
  std::string names_file_name{kDefaultNamesFileName};
  std::int32_t bot_count = kDefaultBotCount;
  /// No two equal without regard to case; the main window starts it with the default
  /// pre-selection of the models it found.
  std::vector<std::string> selected_models;
  std::string dll{kDefaultDll};
  std::string source{kDefaultSource};
  std::vector<std::string> profiles = kDefaultProfiles;
};

}  // namespace yarrowin

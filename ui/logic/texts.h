#pragma once

// The fixed texts of the two windows and their boxes, shared by every front-end. The texts of
// the controls stand with their positions in layout.h.

#include <string_view>

#include "ui/logic/version.h"

namespace yarrowin::ui::text {

/// The application's title: the task bar entry and the caption of every message and error box.
inline constexpr std::string_view kApplicationTitle = "Yarrowin";
/// The main window's caption, which names the program's version.
inline constexpr std::string_view kMainWindowCaption =
    "Yarrowin v" YARROWIN_VERSION " for Gladiator! by +Pendrosk+";
/// The progress window's caption.
inline constexpr std::string_view kProgressWindowCaption = "Bot Creation";

/// The caption of the input box of both file-name prompts.
inline constexpr std::string_view kUserEntry = "User Entry";
/// The prompt for the list file name.
inline constexpr std::string_view kListFilePrompt = "Please enter Filename of new Bot List";
/// The prompt for the names file name.
inline constexpr std::string_view kNamesFilePrompt = "Please enter Filename of Bot name file";
/// Shown after a list file name is entered whose file exists; the spaces around belong to it.
inline constexpr std::string_view kOverwriteWarning =
    " Warning: This file already exists and will be overwritten ";
/// Shown after a names file name is entered whose file is missing; the spaces belong to it.
inline constexpr std::string_view kMissingFileWarning = " Warning: This file does not exist! ";

/// The error box's text for something thrown that carries no text of its own.
inline constexpr std::string_view kUnknownError = "Unknown error";
/// The error box's text when memory ran out outside the reading of the names file.
inline constexpr std::string_view kOutOfMemory = "Not enough memory to create the bot list";

/// Follows the model name in the preview of a model whose skin list holds no usable skin.
inline constexpr std::string_view kNoUsableSkin = ": no usable skin, bots cannot use this model";
/// Ends the list of skin names in a preview when more skins are usable than it names.
inline constexpr std::string_view kMoreSkins = "...";

}  // namespace yarrowin::ui::text

#pragma once

// The two windows as they are drawn: every control with its parent, position, size, text,
// hint and settings, in parent order. Positions are left and top within the parent's client
// area, sizes width and height, all in pixels at 96 pixels per inch. Every front-end builds its
// controls from these tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "generator/run_settings.h"

namespace yarrowin::ui::layout {

namespace detail {

// The decimal text of a count above 0, kept in static storage so the tables can show it.
template <std::int32_t kValue>
struct DecimalText {
  static constexpr auto kDigits = [] {
    std::array<char, 11> digits{};
    std::size_t length = 0;
    for (std::int32_t rest = kValue; rest > 0; rest /= 10) ++length;
    std::int32_t rest = kValue;
    for (std::size_t i = length; i > 0; --i, rest /= 10)
      digits[i - 1] = static_cast<char>('0' + rest % 10);
    return std::pair{digits, length};
  }();
  static constexpr std::string_view kText{kDigits.first.data(), kDigits.second};
};

}  // namespace detail

/// What a control is.
enum class Kind {
  kPanel,        ///< a panel that holds other controls
  kPlate,        ///< a panel used as a framed caption or value display
  kGroupBox,     ///< a group box with a bold caption
  kLabel,        ///< a one-line label, sized to at least its text
  kSpinEdit,     ///< an edit with spin buttons
  kSpeedButton,  ///< a flat push button; the keyboard reaches it by Tab, never by a click
  kListBox,      ///< a single-selection list box of item height 14
  kEdit,         ///< a one-line edit box
  kProgressBar,  ///< a progress bar
};

/// How a panel's edge is drawn.
enum class Bevel {
  kNone,                     ///< no edge
  kLowered,                  ///< one lowered bevel
  kLoweredOuterRaisedInner,  ///< an outer lowered and an inner raised bevel
};

/// One control of a window.
struct Control {
  std::string_view name;    ///< the control's name, as the code names its member
  Kind kind;                ///< what it is
  std::string_view parent;  ///< the name of its parent control, empty for the window itself
  int left, top, width, height;
  std::string_view text = {};  ///< caption or initial content; "&" marks an accelerator
  std::string_view hint = {};  ///< shown when the pointer rests on the control
  Bevel bevel = Bevel::kNone;
  int border_width = 0;   ///< space between the bevel and what the panel holds
  bool bold = false;      ///< the caption is drawn in the bold window font
  bool disabled = false;  ///< shown, but the user cannot change it
  /// The control whose text a sighted user reads beside this one, and so its name for
  /// assistive technology; empty for a control that names itself.
  std::string_view label = {};
  /// The label this one follows on its row, whose text may make it wider than the table's:
  /// this one starts the table's gap after that one's real right edge, or at its own place
  /// where that is further right (FollowingLeft); empty for a control of a fixed place.
  std::string_view after = {};
};

/// The window font: Arial, 11 pixels high (8 points at 96 pixels per inch).
inline constexpr std::string_view kFontFace = "Arial";
/// The window font's height in pixels.
inline constexpr int kFontPixels = 11;
/// The height of a list box row.
inline constexpr int kListItemHeight = 14;

/// The main window's client area.
inline constexpr int kMainClientWidth = 561;
inline constexpr int kMainClientHeight = 353;
/// The progress window's client area.
inline constexpr int kProgressClientWidth = 338;
inline constexpr int kProgressClientHeight = 94;

using enum Kind;
using enum Bevel;

/// The main window's visible controls, in parent order.
inline constexpr std::array<Control, 33> kMainWindow = {{
    {"Panel1", kPanel, "", 0, 0, 561, 353, {}, {}, kLoweredOuterRaisedInner},
    {"GroupBox1", kGroupBox, "Panel1", 8, 8, 265, 97, "General", {}, kNone, 0, true},
    {"Label1", kLabel, "GroupBox1", 16, 24, 163, 14, "Number of Random Bots to create"},
    {"SpinEdit1",
     kSpinEdit,
     "GroupBox1",
     192,
     20,
     57,
     23,
     detail::DecimalText<kDefaultBotCount>::kText,
     {},
     kNone,
     0,
     false,
     false,
     "Label1"},
    {"Panel2", kPlate, "GroupBox1", 16, 56, 73, 25, "Filename", {}, kLoweredOuterRaisedInner},
    {"Panel3", kPlate, "GroupBox1", 96, 56, 121, 25, kDefaultListFileName, {}, kLowered},
    {"SpeedButton1", kSpeedButton, "GroupBox1", 224, 56, 25, 25, "...",
     "Select new filename to save as"},
    {"GroupBox2", kGroupBox, "Panel1", 8, 112, 265, 201, "Parameters", {}, kNone, 0, true},
    {"Label3", kLabel, "GroupBox2", 16, 24, 81, 14, "Available Models"},
    {"Label4", kLabel, "GroupBox2", 152, 24, 72, 14, "Use these only"},
    {"Panel7", kPanel, "GroupBox2", 16, 40, 97, 145, {}, {}, kLowered, 2},
    {"ListBox1", kListBox, "Panel7", 3, 3, 91, 139, {}, {}, kNone, 0, false, false, "Label3"},
    {"Panel8", kPanel, "GroupBox2", 152, 40, 97, 145, {}, {}, kLowered, 2},
    {"ListBox2", kListBox, "Panel8", 3, 3, 91, 139, {}, {}, kNone, 0, false, false, "Label4"},
    {"SpeedButton8", kSpeedButton, "GroupBox2", 120, 48, 25, 25, ">>", "Add all", kNone, 0, true},
    {"SpeedButton3", kSpeedButton, "GroupBox2", 120, 80, 25, 25, ">", "Add Selected", kNone, 0,
     true},
    {"SpeedButton4", kSpeedButton, "GroupBox2", 120, 112, 25, 25, "<", "Remove Selected", kNone, 0,
     true},
    {"SpeedButton7", kSpeedButton, "GroupBox2", 120, 144, 25, 25, "<<", "Remove All", kNone, 0,
     true},
    {"GroupBox4", kGroupBox, "Panel1", 288, 8, 265, 97, "Bot Name File", {}, kNone, 0, true},
    {"Label2", kLabel, "GroupBox4", 16, 24, 180, 14, "File to read random Bot names from..."},
    {"Panel4", kPlate, "GroupBox4", 16, 56, 73, 25, "Filename", {}, kLoweredOuterRaisedInner},
    {"Panel5", kPlate, "GroupBox4", 96, 56, 121, 25, kDefaultNamesFileName, {}, kLowered},
    {"SpeedButton2", kSpeedButton, "GroupBox4", 224, 56, 25, 25, "...", "Select new names file"},
    {"GroupBox5", kGroupBox, "Panel1", 288, 112, 265, 201, "Misc.", {}, kNone, 0, true},
    {"Panel9", kPlate, "GroupBox5", 16, 24, 73, 25, "DLL", {}, kLowered},
    {"Edit2",
     kEdit,
     "GroupBox5",
     96,
     24,
     153,
     22,
     kDefaultDll,
     {},
     kNone,
     0,
     false,
     true,
     "Panel9"},
    {"Panel6", kPlate, "GroupBox5", 16, 56, 73, 25, "Source", {}, kLowered},
    {"Edit1",
     kEdit,
     "GroupBox5",
     96,
     56,
     153,
     22,
     kDefaultSource,
     {},
     kNone,
     0,
     false,
     true,
     "Panel6"},
    {"Panel10", kPlate, "GroupBox5", 16, 88, 73, 25, "Profiles", {}, kLowered},
    {"Panel11", kPanel, "GroupBox5", 96, 88, 153, 97, {}, {}, kLowered, 2},
    {"ListBox4", kListBox, "Panel11", 3, 3, 147, 91, {}, {}, kNone, 0, false, true, "Panel10"},
    {"SpeedButton6", kSpeedButton, "Panel1", 384, 320, 73, 25, "&Close"},
    {"SpeedButton5", kSpeedButton, "Panel1", 464, 320, 89, 25, "C&reate List"},
}};

/// The progress window's controls, in parent order.
inline constexpr std::array<Control, 6> kProgressWindow = {{
    {"Panel1", kPanel, "", 0, 0, 338, 94, {}, {}, kLoweredOuterRaisedInner},
    {"GroupBox1", kGroupBox, "Panel1", 8, 8, 321, 77, "Progress", {}, kNone, 0, true},
    {"ProgressBar1",
     kProgressBar,
     "GroupBox1",
     8,
     20,
     305,
     17,
     {},
     {},
     kNone,
     0,
     false,
     false,
     "GroupBox1"},
    {"Label1", kLabel, "GroupBox1", 8, 44, 62, 14, "Creating Bot:"},
    {"Label2",
     kLabel,
     "GroupBox1",
     72,
     44,
     28,
     14,
     "0 of 0",
     {},
     kNone,
     0,
     false,
     false,
     {},
     "Label1"},
    {"SpeedButton1", kSpeedButton, "GroupBox1", 224, 44, 89, 25, "&Cancel"},
}};

/// The main window's controls that Tab visits, in reading order: the count and its "...", the
/// names file's "...", the available list, the four arrow buttons, the chosen list, Close and
/// Create List. Shift+Tab goes the other way; a disabled control is passed over.
inline constexpr std::array<std::string_view, 11> kMainTabOrder = {
    "SpinEdit1",    "SpeedButton1", "SpeedButton2", "ListBox1",     "SpeedButton8", "SpeedButton3",
    "SpeedButton4", "SpeedButton7", "ListBox2",     "SpeedButton6", "SpeedButton5",
};

/// The first control id of the main window's controls: a control's id is this plus its index
/// in kMainWindow, so a front-end and the tools that drive it agree without a table of ids.
inline constexpr int kMainWindowFirstId = 1000;
/// The progress window's one control that Tab visits, and that has the keyboard while the
/// window is shown: Cancel, so that Space or Enter presses it.
inline constexpr std::array<std::string_view, 1> kProgressTabOrder = {"SpeedButton1"};

/// The first control id of the progress window's controls (plus the index in kProgressWindow).
inline constexpr int kProgressWindowFirstId = 2000;

/// Thrown when the code asks a layout table for a control it does not hold: a mistake in the
/// program, never in the user's input.
class UnknownControl : public std::logic_error {
 public:
  /// The error for the control called `name`.
  explicit UnknownControl(std::string_view name)
      : std::logic_error("No control called " + std::string(name)) {}
};

/// The index of the control called `name` in `controls`; throws UnknownControl when there is
/// none. The one lookup of a control by name, for every front-end and tool.
constexpr int IndexOf(std::span<const Control> controls, std::string_view name) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].name == name) return static_cast<int>(i);
  }
  throw UnknownControl(name);
}

/// The control called `name` in `controls`; throws UnknownControl when there is none.
constexpr const Control& Find(std::span<const Control> controls, std::string_view name) {
  return controls[static_cast<std::size_t>(IndexOf(controls, name))];
}

/// Where `control` of `controls` starts when the control it follows (`after`) really ends at
/// `after_right`, all in pixels of one scale, `scale` turning the table's pixels into them: its
/// own left, or the table's gap after `after_right` where that is further right. A control
/// that follows none starts at its own left.
template <typename Scale>
constexpr int FollowingLeft(std::span<const Control> controls, const Control& control,
                            int after_right, Scale scale) {
  if (control.after.empty()) return scale(control.left);
  const Control& before = Find(controls, control.after);
  const int gap = control.left - (before.left + before.width);
  const int own = scale(control.left);
  const int following = after_right + scale(gap);
  return own > following ? own : following;
}

}  // namespace yarrowin::ui::layout

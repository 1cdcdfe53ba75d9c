#pragma once

// What the window rules need of a front-end: one view of the main window with its boxes, one
// of the progress window. Each front-end (and each test) implements them; the views hold no
// rules of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin::ui {

/// The progress window, as the main window drives it during a run.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  /// Shows the window centred and on top of the others.
  virtual void ShowProgress() = 0;
  /// Sets the bar's range to 0 to `count` and its position to 0.
  virtual void SetRange(std::int32_t count) = 0;
  /// Puts the bar at `position`, the counter label at `counter`, and paints at once.
  virtual void ShowPosition(std::int32_t position, const std::string& counter) = 0;
  /// Whether the window is shown (a minimised window still is).
  virtual bool IsShown() const = 0;
  /// Closes (hides) the window; nothing happens when it is hidden already.
  virtual void CloseProgress() = 0;
};

/// The main window's controls, boxes and window operations, as the rules use them. Texts are
/// the core's bytes; the view converts them where its toolkit wants another encoding.
class MainView {
 public:
  virtual ~MainView() = default;

  /// Replaces the items of ListBox1 (the available models); nothing stays highlighted.
  virtual void SetAvailableItems(const std::vector<std::string>& items) = 0;
  /// Replaces the items of ListBox2 (the selected models); nothing stays highlighted.
  virtual void SetSelectedItems(const std::vector<std::string>& items) = 0;
  /// Appends one item to ListBox2.
  virtual void AppendSelectedItem(const std::string& item) = 0;
  /// Deletes the row `row` of ListBox2; nothing stays highlighted afterwards.
  virtual void DeleteSelectedItem(int row) = 0;

  /// Shows the list file name in Panel3 (the rules keep the name; the view only shows it).
  virtual void SetListFileCaption(const std::string& name) = 0;
  /// Shows the names file name in Panel5.
  virtual void SetNamesFileCaption(const std::string& name) = 0;
  /// The text of SpinEdit1.
  virtual std::string BotCountText() const = 0;
  /// The text of Edit2 (the DLL).
  virtual std::string DllText() const = 0;
  /// The text of Edit1 (the source).
  virtual std::string SourceText() const = 0;
  /// The items of ListBox4 (the profiles).
  virtual std::vector<std::string> ProfileItems() const = 0;

  /// A modal message box captioned with the application title, one OK button; returns when
  /// the user closed it.
  virtual void ShowMessage(const std::string& text) = 0;
  /// The modal error box: captioned with the application title, an error icon, one OK button.
  virtual void ShowErrorBox(const std::string& text) = 0;
  /// The modal input box: the edited text on OK, nothing when the user cancelled.
  virtual std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                              const std::string& default_text) = 0;

  /// Whether the main window takes input.
  virtual bool MainEnabled() const = 0;
  /// Enables or disables the main window.
  virtual void EnableMain(bool enabled) = 0;
  /// Brings the main window to the front.
  virtual void RaiseMain() = 0;
  /// Asks the main window to close, as its close box does (the close is then put to
  /// MainWindowRules::CloseQuery).
  virtual void CloseMain() = 0;
  /// Handles the window events that are pending, then returns.
  virtual void ProcessPendingEvents() = 0;
  /// The same, while a run waits long for its next line (a folder read that does not end):
  /// kept apart, so that a view (a test's) can tell these handlings from those after lines.
  virtual void ProcessEventsWhileWaiting() { ProcessPendingEvents(); }
  /// Shows the busy pointer (or the normal one again).
  virtual void ShowBusy(bool busy) = 0;
  /// Ends the program at once, with `status`, without asking the main window.
  virtual void Quit(int status) = 0;
};

}  // namespace yarrowin::ui

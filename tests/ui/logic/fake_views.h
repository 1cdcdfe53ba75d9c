#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/logic/views.h"

namespace yarrowin::testing {

/// The progress window as plain state: what it shows and every call it received.
class FakeProgressView final : public ui::ProgressView {
 public:
  void ShowProgress() override {
    calls.push_back("ShowProgress");
    shown = true;
  }
  void SetRange(std::int32_t count) override {
    calls.push_back("SetRange " + std::to_string(count));
    range = count;
    position = 0;
  }
  void ShowPosition(std::int32_t new_position, const std::string& new_counter) override {
    calls.push_back("ShowPosition " + std::to_string(new_position) + " " + new_counter);
    position = new_position;
    counter = new_counter;
    if (on_paint) on_paint();
  }
  bool IsShown() const override { return shown; }
  void CloseProgress() override {
    calls.push_back("CloseProgress");
    shown = false;
  }

  std::vector<std::string> calls;
  /// Runs after each ShowPosition.
  std::function<void()> on_paint;
  bool shown = false;
  std::int32_t range = 100;
  std::int32_t position = 0;
  std::string counter = "0 of 0";
};

/// The main window as plain state, with its boxes answered from a script. `on_events` plays
/// the user while pending events are handled during a run.
class FakeMainView final : public ui::MainView {
 public:
  struct Box {
    std::string kind;  ///< "message", "error" or "input"
    std::string text;  ///< the message or the input box's prompt
    std::string caption;
    std::string default_text;
    bool main_enabled;  ///< whether the main window took input while the box was up
  };

  void SetAvailableItems(const std::vector<std::string>& items) override { available = items; }
  int deleted_rows = 0;  // how many rows DeleteSelectedItem took out
  void SetSelectedItems(const std::vector<std::string>& items) override { selected = items; }
  void AppendSelectedItem(const std::string& item) override { selected.push_back(item); }
  void DeleteSelectedItem(int row) override {
    selected.erase(selected.begin() + row);
    ++deleted_rows;
  }

  void SetListFileCaption(const std::string& name) override { list_file = name; }
  void SetNamesFileCaption(const std::string& name) override { names_file = name; }
  std::string BotCountText() const override { return count_text; }
  std::string DllText() const override { return dll; }
  std::string SourceText() const override { return source; }
  std::vector<std::string> ProfileItems() const override { return profiles; }

  void ShowMessage(const std::string& text) override {
    boxes.push_back({"message", text, {}, {}, enabled});
  }
  void ShowErrorBox(const std::string& text) override {
    boxes.push_back({"error", text, {}, {}, enabled});
  }
  std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                      const std::string& default_text) override {
    boxes.push_back({"input", std::string(prompt), std::string(caption), default_text, enabled});
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }

  bool MainEnabled() const override { return enabled; }
  void EnableMain(bool on) override { enabled = on; }
  void RaiseMain() override { ++raised; }
  void CloseMain() override {
    ++close_requests;
    if (close_query && close_query()) closed = true;
  }
  void ProcessPendingEvents() override {
    ++event_rounds;
    if (on_events) on_events(event_rounds);
  }
  // A wait's length is the machine's: those handlings play no user's part.
  void ProcessEventsWhileWaiting() override { ++waiting_rounds; }
  void ShowBusy(bool on) override {
    busy = on;
    if (on) ++busy_times;
  }
  void Quit(int status) override { quit_status = status; }

  /// The texts of the boxes of one kind, in order.
  std::vector<std::string> Texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const Box& box : boxes) {
      if (box.kind == kind) texts.push_back(box.text);
    }
    return texts;
  }

  std::vector<std::string> available;
  std::vector<std::string> selected;
  std::string list_file = "bots2.txt";      ///< what Panel3 shows
  std::string names_file = "botnames.dat";  ///< what Panel5 shows
  std::string count_text = "50";
  std::string dll = "gladiator.dll";
  std::string source = "bots/chardemo.c";
  std::vector<std::string> profiles = {"hunk", "stud", "spartacus", "babe", "messiah", "maxine"};

  std::deque<std::optional<std::string>> answers;  ///< nothing cancels the input box
  std::vector<Box> boxes;
  bool enabled = true;
  int raised = 0;
  /// Asked by CloseMain, as the toolkit asks the window before it closes.
  std::function<bool()> close_query;
  int close_requests = 0;
  bool closed = false;
  int event_rounds = 0;
  std::function<void(int round)> on_events;
  /// Events handled while a run waited for a line, not among `event_rounds`.
  int waiting_rounds = 0;
  bool busy = false;
  int busy_times = 0;
  std::optional<int> quit_status;
};

}  // namespace yarrowin::testing

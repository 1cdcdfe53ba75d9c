// The main window's rules over a fake view: start-up, the arrow buttons, the two prompts,
// Create List with its refusals and errors, and when the window may close.

#include "ui/logic/main_window_rules.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#endif

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/game_installation.h"
#include "tests/ui/logic/fake_views.h"

namespace yarrowin::ui {
namespace {

using testing::FakeMainView;
using testing::FakeProgressView;
using testing::GameInstallation;
using Strings = std::vector<std::string>;

// Ties MainWindowRules to fake windows, a scratch game installation and a clock, so a test calls a
// handler directly and reads the outcome from the fakes and from the files on disk. CreateList
// returns only when its run has ended, so whatever a user does during a run has to be played from
// `main_.on_events`.
class MainWindowRulesTest : public ::testing::Test {
 protected:
  MainWindowRulesTest() {
    // FakeMainView::CloseMain sets `closed` only if this query agrees, so the tests see a refused
    // close as a request without `closed`.
    main_.close_query = [this] { return rules_.CloseQuery(); };
  }

  // Shows the window over an installation with the models `models`, each with one skin.
  void StartWith(const Strings& models) {
    // The models have to be on disk before Start, because the first Start is the one that reads
    // them.
    for (const std::string& model : models) game_.AddModel(model);
    rules_.Start();
  }

  GameInstallation game_;
  FakeMainView main_;
  FakeProgressView progress_;
  // Each line takes 2 ms on this clock, so events are handled after every line.
  std::chrono::steady_clock::time_point now_{};
  // Declared last because its initialiser uses the program path, both views and the clock above;
  // it is also destroyed first, while they still exist. Each reading of the clock moves `now_` on
  // by 2 ms, so time passes without any waiting.
  MainWindowRules rules_{game_.ProgramPath(), main_, progress_, NativeDirectoryReader(),
                         [this] { return now_ += std::chrono::milliseconds(2); }};
};

// The two captions are emptied first, so finding the default names afterwards shows that Start set
// them and not the fake's own initial values. The available list is sorted without regard to
// letter case ("Male" after "female"), while the pre-selection keeps an order of its own: "female"
// comes before "cyborg".
TEST_F(MainWindowRulesTest, FormShowListsTheModelsAndPreSelectsTheDefaultsOnce) {
  main_.list_file.clear();
  main_.names_file.clear();
  StartWith({"female", "Male", "cyborg", "sentinel"});
  EXPECT_EQ(main_.list_file, "bots2.txt");
  EXPECT_EQ(main_.names_file, "botnames.dat");
  EXPECT_EQ(rules_.Paths().program_dir, game_.ProgramDir());
  EXPECT_EQ(main_.available, (Strings{"cyborg", "female", "Male", "sentinel"}));
  EXPECT_EQ(main_.selected, rules_.SelectedModels());
  EXPECT_EQ(main_.available, rules_.AvailableModels());
  ASSERT_EQ(main_.selected.size(), 3u);
  EXPECT_EQ(main_.selected[1], "female");
  EXPECT_EQ(main_.selected[2], "cyborg");
  EXPECT_TRUE(rules_.Started());

  // Later showings (after a minimise, say) read nothing again.
  game_.AddModel("crakhor");
  // Only the view's copy is emptied. A second Start that filled the lists again would bring the
  // selection back and show "crakhor" among the available models.
  main_.selected.clear();
  rules_.Start();
  EXPECT_EQ(main_.available, (Strings{"cyborg", "female", "Male", "sentinel"}));
  EXPECT_TRUE(main_.selected.empty());
}

// The names file is present, so the missing models are what is left to complain about. The refusal
// comes before the progress window opens and before a list file is made.
TEST_F(MainWindowRulesTest, WithoutModelsBothListsAreEmptyAndCreateListNamesTheMissingModels) {
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  rules_.Start();
  EXPECT_TRUE(main_.available.empty());
  EXPECT_TRUE(main_.selected.empty());
  rules_.CreateList();
  ASSERT_EQ(main_.Texts("message").size(), 1u);
  // `rfind(text, 0) == 0` tests for a prefix; the rest of the message is left unchecked.
  EXPECT_EQ(main_.Texts("message")[0].rfind("ERROR: No Models selected!\r\r", 0), 0u);
  EXPECT_TRUE(progress_.calls.empty());
  EXPECT_FALSE(game_.ProgramFile("bots2.txt"));
}

// The steps build on each other: each starts from the selection the one before it left. The first
// one clears what Start pre-selected.
TEST_F(MainWindowRulesTest, ArrowButtonsMoveModelsBetweenTheLists) {
  StartWith({"cyborg", "female", "Male"});
  struct Step {
    const char* label;
    char button;  // '>' '<' 'A' (>>) 'R' (<<)
    int row;      // the highlighted row, -1 for none
    Strings selected;
  };
  // The row of '>' counts in the available list (cyborg 0, female 1, Male 2), that of '<' in the
  // selected list. So '>' with row 2 adds "Male", and '<' with row 0 then takes out "female", the
  // first one added. Row -1, a row past the end and a model already selected change nothing.
  const Step steps[] = {
      {"remove all", 'R', -1, {}},
      {"add the highlighted model", '>', 1, {"female"}},
      {"add with nothing highlighted", '>', -1, {"female"}},
      {"add another", '>', 2, {"female", "Male"}},
      {"add again", '>', 2, {"female", "Male"}},
      {"remove the first", '<', 0, {"Male"}},
      {"remove with nothing highlighted", '<', -1, {"Male"}},
      {"remove a row past the end", '<', 5, {"Male"}},
      {"add all replaces the selection", 'A', -1, {"cyborg", "female", "Male"}},
      {"remove all", 'R', -1, {}},
  };
  for (const Step& step : steps) {
    switch (step.button) {
      case '>':
        rules_.AddHighlightedModel(step.row);
        break;
      case '<':
        rules_.RemoveHighlightedModel(step.row);
        break;
      case 'A':
        rules_.AddAllModels();
        break;
      default:
        rules_.RemoveAllModels();
        break;
    }
    // The rules and the view each hold a copy of the selection. Both are compared after every
    // step, since an update that reached just one of them would make later row numbers point at
    // different models.
    EXPECT_EQ(rules_.SelectedModels(), step.selected) << step.label;
    EXPECT_EQ(main_.selected, step.selected) << step.label;
  }
  EXPECT_TRUE(main_.boxes.empty());
}

TEST_F(MainWindowRulesTest, KeysAndDoubleClicksInTheListsMoveModelsAsTheArrowsDo) {
  StartWith({"cyborg", "female", "Male"});
  rules_.RemoveAllModels();
  constexpr ModelList kAvailable = ModelList::kAvailable;
  constexpr ModelList kSelected = ModelList::kSelected;
  struct Step {
    const char* label;
    ModelList list;
    ListKey key;  // kOther with `double_click` for a double-click on the row
    bool double_click;
    int row;
    bool taken;  // whether the list's key was acted on
    Strings selected;
  };
  // Here too each step starts from the previous selection. A key can be taken without changing
  // anything: Enter or Delete with row -1 still counts as handled, whereas Delete in the available
  // list is refused and left to the list.
  const Step steps[] = {
      {"Enter in the available list adds", kAvailable, ListKey::kEnter, false, 1, true, {"female"}},
      {"Enter again adds nothing twice", kAvailable, ListKey::kEnter, false, 1, true, {"female"}},
      {"a double-click adds", kAvailable, ListKey::kOther, true, 2, true, {"female", "Male"}},
      {"Enter with nothing highlighted",
       kAvailable,
       ListKey::kEnter,
       false,
       -1,
       true,
       {"female", "Male"}},
      {"Delete in the available list is not its key",
       kAvailable,
       ListKey::kDelete,
       false,
       0,
       false,
       {"female", "Male"}},
      {"another key is left to the list",
       kSelected,
       ListKey::kOther,
       false,
       0,
       false,
       {"female", "Male"}},
      {"Delete in the chosen list removes", kSelected, ListKey::kDelete, false, 0, true, {"Male"}},
      {"Delete with nothing highlighted", kSelected, ListKey::kDelete, false, -1, true, {"Male"}},
      {"Enter in the chosen list removes", kSelected, ListKey::kEnter, false, 0, true, {}},
      {"a double-click in the chosen list removes", kSelected, ListKey::kOther, true, -1, true, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    // `deleted_rows` adds up over the whole test, so each step compares against its value
    // beforehand.
    const int deletes = main_.deleted_rows;
    // MoveModel reports nothing back, so a double-click counts as taken.
    bool taken = true;
    if (step.double_click) {
      rules_.MoveModel(step.list, step.row);
    } else {
      taken = rules_.ModelListKey(step.list, step.key, step.row);
    }
    EXPECT_EQ(taken, step.taken);
    EXPECT_EQ(rules_.SelectedModels(), step.selected);
    EXPECT_EQ(main_.selected, step.selected);
    // A removal goes through the view's delete, which leaves nothing highlighted, as "<" does.
    const bool removed = step.list == kSelected && step.taken && step.row >= 0;
    // Replacing the whole list through SetSelectedItems would leave the same models but no counted
    // deletion, and would fail here.
    EXPECT_EQ(main_.deleted_rows - deletes, removed ? 1 : 0);
  }
  EXPECT_TRUE(main_.boxes.empty());
}

TEST_F(MainWindowRulesTest, AModelSelectedInAnotherLetterCaseIsNotAddedAgain) {
  StartWith({"Male"});
  main_.selected.clear();
  rules_.RemoveAllModels();
  rules_.AddHighlightedModel(0);
  EXPECT_EQ(rules_.SelectedModels(), Strings{"Male"});
  rules_.AddHighlightedModel(0);
  EXPECT_EQ(rules_.SelectedModels(), Strings{"Male"});
}

TEST_F(MainWindowRulesTest, PromptsStoreTheNormalisedNameAndWarn) {
  const std::string overwrite = " Warning: This file already exists and will be overwritten ";
  const std::string missing = " Warning: This file does not exist! ";
  struct Case {
    const char* label;
    bool list_prompt;
    std::optional<std::string> answer;  // nothing: Cancel
    std::string stored;
    Strings warnings;
  };
  // The list name is cut at its first dot and given ".txt", so "my.list.txt" becomes "my.txt" and
  // an empty entry "bots.txt". The names file loses its folder instead, and an empty entry falls
  // back to "botnames.dat". The warnings are opposites: a list file warns when it exists, a names
  // file when it does not.
  const Case cases[] = {
      {"new list file", true, "my.list.txt", "my.txt", {}},
      {"existing list file", true, "old.txt", "old.txt", {overwrite}},
      {"empty list entry", true, "", "bots.txt", {}},
      {"cancelled list prompt keeps the default, which exists",
       true,
       std::nullopt,
       "bots2.txt",
       {overwrite}},
      {"existing names file", false, "botnames.dat", "botnames.dat", {}},
      {"names file with a path",
       false,
       std::string("somewhere") + kNativeStyle.separator + "names.lst",
       "names.lst",
       {missing}},
      {"empty names entry", false, "", "botnames.dat", {}},
      {"missing names file", false, "other.dat", "other.dat", {missing}},
  };
  // These three files decide which cases warn; "my.txt", "bots.txt", "names.lst" and "other.dat"
  // do not exist.
  game_.WriteProgramFile("bots2.txt", "old list");
  game_.WriteProgramFile("old.txt", "old list");
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A window of its own for each case, so that each prompt starts from the default names.
    FakeMainView main;
    MainWindowRules rules{game_.ProgramPath(), main, progress_};
    rules.Start();
    main.answers.push_back(c.answer);
    if (c.list_prompt) {
      rules.ChooseListFile();
    } else {
      rules.ChooseNamesFile();
    }
    // Guards the access to `boxes[0]`. The input box is the first entry because a warning can only
    // follow the answer.
    ASSERT_FALSE(main.boxes.empty());
    const FakeMainView::Box& input = main.boxes[0];
    EXPECT_EQ(input.kind, "input");
    EXPECT_EQ(input.caption, "User Entry");
    EXPECT_EQ(input.text, c.list_prompt ? "Please enter Filename of new Bot List"
                                        : "Please enter Filename of Bot name file");
    EXPECT_EQ(input.default_text, c.list_prompt ? "bots2.txt" : "botnames.dat");
    // The stored name has to agree in three places: the caption shown, the getter and the settings
    // a run would use.
    EXPECT_EQ(c.list_prompt ? main.list_file : main.names_file, c.stored);
    EXPECT_EQ(c.list_prompt ? rules.ListFileName() : rules.NamesFileName(), c.stored);
    EXPECT_EQ(c.list_prompt ? rules.CurrentSettings().list_file_name
                            : rules.CurrentSettings().names_file_name,
              c.stored);
    EXPECT_EQ(main.Texts("message"), c.warnings);
  }
}

// No names file is written here. Cancel keeps the default name, yet the check for the file still
// runs on it. The exact comparison also shows that Start itself gave no warning.
TEST_F(MainWindowRulesTest, CancellingTheNamesPromptWithAMissingDefaultWarnsAgain) {
  rules_.Start();
  main_.answers.push_back(std::nullopt);
  rules_.ChooseNamesFile();
  EXPECT_EQ(main_.names_file, "botnames.dat");
  EXPECT_EQ(main_.Texts("message"), Strings{" Warning: This file does not exist! "});
}

TEST_F(MainWindowRulesTest, SettingsComeFromTheControlsAndTheChosenFileNames) {
  StartWith({"male"});
  // Answers are used up in order, so the list prompt gets the first and the names prompt the
  // second.
  main_.answers = {"mine.txt", "names.lst"};
  rules_.ChooseListFile();
  rules_.ChooseNamesFile();
  // Panel3 and Panel5 only show the names: what they show is never read back.
  main_.list_file = "shown.txt";
  main_.names_file = "shown.dat";
  // Blanks around the number are ignored and a negative count is passed on as it is; text that is
  // no number gives 0, as "fifty" does below.
  main_.count_text = "  -20 ";
  main_.dll = "other.dll";
  main_.source = "src.c";
  main_.profiles = {"stud"};
  const RunSettings settings = rules_.CurrentSettings();
  EXPECT_EQ(settings.list_file_name, "mine.txt");
  EXPECT_EQ(settings.names_file_name, "names.lst");
  EXPECT_EQ(settings.bot_count, -20);
  EXPECT_EQ(settings.selected_models, Strings{"male"});
  EXPECT_EQ(settings.dll, "other.dll");
  EXPECT_EQ(settings.source, "src.c");
  EXPECT_EQ(settings.profiles, Strings{"stud"});
  // The settings are built anew from the controls at each call, so a changed text shows up without
  // any further step.
  main_.count_text = "fifty";
  EXPECT_EQ(rules_.CurrentSettings().bot_count, 0);
}

TEST_F(MainWindowRulesTest, CreateListWritesTheListAndGivesTheWindowBack) {
  StartWith({"male"});
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  main_.count_text = "3";
  rules_.CreateList();
  // The prefix ends at the opening quote of the fifth field, so the check holds whatever that
  // field contains.
  const std::string line = "\"gladiator.dll\" \"Alpha\" \"male/skin\" \"bots/chardemo.c\" \"";
  const std::optional<std::string> list = game_.ProgramFile("bots2.txt");
  ASSERT_TRUE(list);
  // One name is enough for three bots: the count alone sets the number of lines.
  EXPECT_EQ(std::count(list->begin(), list->end(), '\n'), 3);
  EXPECT_EQ(list->rfind(line, 0), 0u);
  EXPECT_EQ(rules_.Names(), Strings{"Alpha"});
  EXPECT_TRUE(main_.enabled);
  EXPECT_FALSE(main_.busy);
  EXPECT_EQ(main_.busy_times, 1);
  EXPECT_FALSE(progress_.shown);
  // The counter shows the index of the line, counted from 0, so the last of 3 lines reads "2 of
  // 3".
  EXPECT_EQ(progress_.counter, "2 of 3");
  EXPECT_FALSE(rules_.Running());
  EXPECT_TRUE(main_.boxes.empty());
}

TEST_F(MainWindowRulesTest, NoSecondRunAndNoCloseWhileARunIsUnderWay) {
  StartWith({"male"});
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  main_.count_text = "5";
  main_.on_events = [this](int round) {
    EXPECT_TRUE(rules_.Running());
    // A shortcut still reaches the handler while events are handled.
    if (round == 1) {
      // The run has disabled the main window, so it is enabled for the nested call and disabled
      // again after it, to leave the run's own state as it was.
      main_.enabled = true;
      rules_.CreateList();
      main_.enabled = false;
    }
    // The close box: refused, and not carried out later either.
    if (round == 2) rules_.Close();
  };
  rules_.CreateList();
  // A nested run would have opened the progress window a second time.
  EXPECT_EQ(std::count(progress_.calls.begin(), progress_.calls.end(), "ShowProgress"), 1);
  // The count is still 1 after the run, so a close refused in mid-run is not repeated at its end,
  // unlike one that follows Cancel.
  EXPECT_EQ(main_.close_requests, 1);
  EXPECT_FALSE(main_.closed);
  const std::optional<std::string> list = game_.ProgramFile("bots2.txt");
  ASSERT_TRUE(list);
  EXPECT_EQ(std::count(list->begin(), list->end(), '\n'), 5);
  EXPECT_TRUE(rules_.CloseQuery());
}

TEST_F(MainWindowRulesTest, CloseRightAfterCancelClosesOnceTheRunHasEnded) {
  StartWith({"male"});
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  main_.count_text = "100";
  main_.on_events = [this](int round) {
    if (round == 2) {
      progress_.CloseProgress();  // Cancel
      rules_.Close();             // then Close, before the run saw the cancel
      EXPECT_FALSE(main_.closed);
    }
  };
  // Events are handled after each line, so round 2 follows the second line. The run notices the
  // cancel only with the next line, which leaves 3 of the 100 in the file.
  rules_.CreateList();
  EXPECT_TRUE(main_.closed);
  // The first request is refused because the run is still under way; the second is made once it
  // has ended and is granted.
  EXPECT_EQ(main_.close_requests, 2);
  const std::optional<std::string> list = game_.ProgramFile("bots2.txt");
  ASSERT_TRUE(list);
  EXPECT_EQ(std::count(list->begin(), list->end(), '\n'), 3);  // k+1 lines after line k = 2
}

TEST_F(MainWindowRulesTest, AFailedRunGivesTheWindowBackBeforeItsErrorShows) {
  StartWith({"male"});
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  main_.answers.push_back("missing/bots.txt");
  rules_.ChooseListFile();
  // Drops the input box of the prompt, so that the error is the only box left to look at.
  main_.boxes.clear();
  rules_.CreateList();
  ASSERT_EQ(main_.boxes.size(), 1u);
  EXPECT_EQ(main_.boxes[0].kind, "error");
  EXPECT_EQ(main_.boxes[0].text, "Invalid filename.");
  // The fake notes in each box whether the main window was enabled when it came up, which is what
  // proves the order of the two.
  EXPECT_TRUE(main_.boxes[0].main_enabled);
  EXPECT_FALSE(main_.busy);
  EXPECT_FALSE(progress_.shown);
  EXPECT_FALSE(rules_.Running());
  EXPECT_TRUE(rules_.CloseQuery());
}

TEST_F(MainWindowRulesTest, WhateverAHandlerThrowsIsReportedInTheErrorBox) {
  main_.enabled = false;
  // The exception's text gets a full stop added. The second handler throws an int, which carries
  // no text, so a general message stands in.
  rules_.Handle([] { throw std::runtime_error("File access denied"); });
  rules_.Handle([] { throw 7; });
  EXPECT_EQ(main_.Texts("error"), (Strings{"File access denied.", "Unknown error."}));
  // The window was disabled above, so Handle must have enabled it before showing the box.
  EXPECT_TRUE(main_.boxes[0].main_enabled);
  EXPECT_FALSE(main_.quit_status);
}

TEST_F(MainWindowRulesTest, AStopAskedForFromOutsideEndsTheProgramWithoutABox) {
  StartWith({"male"});
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  game_.WriteProgramFile("bots2.txt", "old list");
  main_.count_text = "1000";
  main_.on_events = [](int round) {
    if (round == 2) platform::RequestStop(15);
  };
  rules_.CreateList();
  // The request lives outside the fixture, so it is withdrawn here to keep it from stopping runs
  // in later tests.
  platform::RequestStop(0);
  // 128 plus the signal number is the usual shell convention, here 143.
  EXPECT_EQ(main_.quit_status, 128 + 15);
  EXPECT_TRUE(main_.boxes.empty());
  EXPECT_EQ(game_.ProgramFile("bots2.txt"), "old list");
  // The exact set of entries shows that the abandoned run left no partial file behind.
  EXPECT_EQ(game_.ProgramDirEntries(), (std::set<std::string>{"bots2.txt", "botnames.dat"}));
}

#ifndef _WIN32
// A user number that no account has, for a run as a user who may not write the folder.
uid_t UnusedUid() {
  for (uid_t uid = 61000; uid < 62000; ++uid) {
    if (::getpwuid(uid) == nullptr) return uid;
  }
  // 0 means that no free number was found. It cannot be mistaken for a result, as the search
  // starts at 61000.
  return 0;
}

TEST_F(MainWindowRulesTest, AFailureAfterTheListWasWrittenInPlaceSaysWhatTheListHolds) {
  StartWith({"male"});
  game_.WriteProgramFile("botnames.dat", "Alpha\r\n");
  const std::string list = game_.WriteProgramFile("bots2.txt", "old list\r\n");
  // Far more lines than the file size limit below lets the list take: the first block goes
  // out, then a write fails.
  main_.count_text = "200000";
  // The folder takes no new file from the user, the list may be written.
  const std::string dir = game_.ProgramDir();
  for (std::string path = dir; path.size() > 1; path = path.substr(0, path.rfind('/'))) {
    ::chmod(path.c_str(), 0755);
  }
  ::chmod(list.c_str(), 0666);
  ::chmod(dir.c_str(), 0555);
  // Runs in the child process of EXPECT_EXIT, so the changed user, the file size limit and the
  // ignored signal do not touch the other tests.
  const auto run_and_tell = [this] {
    // Root may make files anywhere: the run goes as a user who may not.
    if (::geteuid() == 0) {
      const uid_t uid = UnusedUid();
      // The order matters: groups first, then the group number, then the user number, because a
      // process that has given up root may no longer change its groups.
      if (uid == 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
          ::setresuid(uid, uid, uid) != 0) {
        // A status of its own tells a failed set-up from a wrong result, which ends with 1.
        std::_Exit(3);
      }
    }
    // The limit is 1,048,576 bytes. A line takes at least 55, so 200,000 lines need 11,000,000 or
    // more and the limit is sure to be hit. SIGXFSZ is ignored because it would otherwise kill the
    // process, where the test wants the write to fail with an error.
    const rlimit size{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::signal(SIGXFSZ, SIG_IGN);
    rules_.CreateList();
    const std::string expected =
        "Disk full.\n\nThe list file bots2.txt was written in place, as its folder takes "
        "no new file, and now holds the lines written before the failure.";
    const std::optional<std::string> now = game_.ProgramFile("bots2.txt");
    // The list must hold something, stay within the limit, end with a complete line and keep
    // nothing of the old contents.
    const bool whole_lines = now && !now->empty() && now->size() <= (1 << 20) &&
                             now->ends_with("\r\n") && now->find("old list") == now->npos;
    // Only the exit status reaches the parent as a verdict, so the text of the box goes to stderr
    // to help explain a failure.
    std::fprintf(stderr, "%s\n",
                 main_.Texts("error").empty() ? "no error box" : main_.Texts("error")[0].c_str());
    // `_Exit` skips destructors and exit handlers, so the child does not tear down the fixture
    // that the parent still uses.
    std::_Exit(main_.Texts("error") == Strings{expected} && whole_lines ? 0 : 1);
  };
  EXPECT_EXIT(run_and_tell(), ::testing::ExitedWithCode(0), "");
  ::chmod(dir.c_str(), 0755);
}
#endif

}  // namespace
}  // namespace yarrowin::ui

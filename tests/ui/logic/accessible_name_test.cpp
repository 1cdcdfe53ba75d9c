// The names assistive technology announces for the controls of both windows, and the
// tab order both front-ends follow.

#include "ui/logic/accessible_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/logic/layout.h"

namespace yarrowin::ui {
namespace {

TEST(AccessibleNameTest, EveryControlTheUserWorksIsNamedAsASightedUserReadsIt) {
  struct Case {
    const char* control;
    const char* name;
  };
  // The count and the lists by the label beside them, the "..." and arrow buttons by their
  // hint, the others by their caption without the accelerator mark.
  const Case cases[] = {
      {"SpinEdit1", "Number of Random Bots to create"},
      {"ListBox1", "Available Models"},
      {"ListBox2", "Use these only"},
      {"Edit2", "DLL"},
      {"Edit1", "Source"},
      {"ListBox4", "Profiles"},
      {"SpeedButton1", "Select new filename to save as"},
      {"SpeedButton2", "Select new names file"},
      {"SpeedButton8", "Add all"},
      {"SpeedButton3", "Add Selected"},
      {"SpeedButton4", "Remove Selected"},
      {"SpeedButton7", "Remove All"},
      {"SpeedButton6", "Close"},
      {"SpeedButton5", "Create List"},
      {"GroupBox1", "General"},
      {"Panel3", "bots2.txt"},
      {"Panel1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(AccessibleName(layout::kMainWindow, layout::Find(layout::kMainWindow, c.control)),
              c.name);
  }
  EXPECT_EQ(AccessibleName(layout::kProgressWindow,
                           layout::Find(layout::kProgressWindow, "SpeedButton1")),
            "Cancel");
  EXPECT_EQ(AccessibleName(layout::kProgressWindow,
                           layout::Find(layout::kProgressWindow, "ProgressBar1")),
            "Progress");
}

TEST(AccessibleNameTest, TheAcceleratorMarkGoesAndADoubledOneStays) {
  EXPECT_EQ(WithoutAccelerator("C&reate List"), "Create List");
  EXPECT_EQ(WithoutAccelerator("Salt && Pepper"), "Salt & Pepper");
  EXPECT_EQ(WithoutAccelerator("trailing&"), "trailing&");
  EXPECT_EQ(WithoutAccelerator(""), "");
}

TEST(TabOrderTest, NamesEachEnabledControlTheUserWorksOnceAndNothingElse) {
  std::set<std::string_view> seen;
  for (const std::string_view name : layout::kMainTabOrder) {
    SCOPED_TRACE(std::string(name));
    const layout::Control& control = layout::Find(layout::kMainWindow, name);
    EXPECT_FALSE(control.disabled);
    EXPECT_TRUE(seen.insert(name).second) << "visited twice";
  }
  // Every enabled control a user can work is in it.
  for (const layout::Control& control : layout::kMainWindow) {
    const bool works =
        control.kind == layout::Kind::kSpinEdit || control.kind == layout::Kind::kSpeedButton ||
        control.kind == layout::Kind::kListBox || control.kind == layout::Kind::kEdit;
    if (works && !control.disabled) {
      EXPECT_TRUE(seen.count(control.name)) << control.name;
    }
  }
}

}  // namespace
}  // namespace yarrowin::ui

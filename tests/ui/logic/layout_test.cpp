// The lookup of a control by name in the two layout tables, which every front-end builds its
// controls from.

#include "ui/logic/layout.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace yarrowin::ui::layout {
namespace {

TEST(LayoutLookupTest, FindsEveryControlOfBothTablesAtItsIndex) {
  for (const std::span<const Control> table :
       {std::span<const Control>(kMainWindow), std::span<const Control>(kProgressWindow)}) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE(std::string(table[i].name));
      EXPECT_EQ(IndexOf(table, table[i].name), static_cast<int>(i));
      EXPECT_EQ(&Find(table, table[i].name), &table[i]);
    }
  }
  // Both windows have a Label2; each table answers with its own.
  EXPECT_EQ(Find(kProgressWindow, "Label2").text, "0 of 0");
  EXPECT_EQ(Find(kMainWindow, "Label2").text, "File to read random Bot names from...");
}

TEST(LayoutLookupTest, AnUnknownNameThrowsNamingTheControl) {
  struct Case {
    const char* label;
    std::span<const Control> table;
    const char* name;
  };
  const Case cases[] = {
      {"a main window control asked of the progress window", kProgressWindow, "SpeedButton5"},
      {"a name in another letter case", kMainWindow, "listbox1"},
      {"the empty name of the window itself", kMainWindow, ""},
      {"an empty table", {}, "Panel1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)Find(c.table, c.name);
      ADD_FAILURE() << "no exception";
    } catch (const UnknownControl& error) {
      EXPECT_EQ(std::string(error.what()), "No control called " + std::string(c.name));
    }
    EXPECT_THROW((void)IndexOf(c.table, c.name), UnknownControl);
  }
}

}  // namespace
}  // namespace yarrowin::ui::layout

// The tooltip of the model lists in the Win32 main window, in the process on a real (virtual)
// display: what resting on an entry shows, and how the tooltip goes away again.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "generator/catalogue.h"
#include "generator/pcx_image.h"
#include "platform/ansi_text.h"
#include "platform/io_error.h"
#include "tests/support/game_installation.h"
#include "tests/ui/win32/open_windows.h"
#include "tools/demo/demo_installation.h"
#include "tools/demo/pcx_image.h"
#include "ui/logic/layout.h"
#include "ui/logic/texts.h"
#include "ui/win32/Unit5.h"
#include "ui/win32/Unit6.h"
#include "ui/win32/application.h"
#include "ui/win32/form.h"
#include "ui/win32/model_tooltip.h"

namespace yarrowin::ui {
namespace {

using platform::Narrow;

const std::string kManIcon = demo::EncodePcx(demo::DemoIcon(demo::DemoFace::kMan, 10.0));
const std::string kRobotSkin = demo::EncodePcx(demo::DemoSkin(demo::DemoFace::kRobot, 220.0, 0));

class Win32ModelTooltipTest : public OpenWindowsTest {
 protected:
  void SetUp() override {
    // male: two skins with icons and the weapon image; sentinel: one skin without an icon;
    // iconsonly: nothing a bot can wear.
    game.AddModel("male", {"brute.pcx", "brute_i.pcx", "scout.pcx", "scout_i.pcx", "weapon.pcx"},
                  kManIcon);
    game.AddModel("sentinel", {"cobalt.pcx"}, kRobotSkin);
    game.AddModel("iconsonly", {"brute_i.pcx", "weapon.pcx"}, kManIcon);
    Open();
  }

  static int RowOf(HWND list, const std::string& model) {
    const std::wstring wide = platform::Widen(model);
    return static_cast<int>(::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(wide.c_str())));
  }

  static POINT Centre(HWND list, int row) {
    RECT rect{};
    ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  // The queue brings `message` for `window`, and the program handles what is pending.
  static void Queue(HWND window, UINT message, WPARAM wparam, POINT at) {
    ::PostMessageW(window, message, wparam, MAKELPARAM(at.x, at.y));
    Pump();
  }

  // The pointer goes to `at` (client coordinates of `list`), as the mouse moves it.
  static void MoveTo(HWND list, POINT at) {
    POINT screen = at;
    ::ClientToScreen(list, &screen);
    ::SetCursorPos(screen.x, screen.y);
    Queue(list, WM_MOUSEMOVE, 0, at);
  }

  // The pointer moves onto the entry `model` and rests there.
  static bool RestOn(HWND list, const std::string& model) {
    const int row = RowOf(list, model);
    if (row < 0) return false;
    const POINT at = Centre(list, row);
    MoveTo(list, at);
    Queue(list, WM_MOUSEHOVER, 0, at);
    return true;
  }

  const win32::ModelTooltip& Tip() const { return form5->ModelTip(); }
};

TEST_F(Win32ModelTooltipTest, UsableModelShowsItsIconEnlargedAndItsSkinCount) {
  const RgbaImage icon = DecodePcx(kManIcon);
  for (HWND list : {form5->ListBox1, form5->ListBox2}) {
    ASSERT_TRUE(RestOn(list, "male"));
    ASSERT_TRUE(Tip().Shown());
    EXPECT_EQ(Narrow(Tip().Text()), "male: 2 skins (brute, scout)");
    EXPECT_EQ(Tip().PictureSize().cx, 64);
    EXPECT_EQ(Tip().PictureSize().cy, 64);
    // What the popup draws: each icon pixel as a 2 x 2 block.
    ::UpdateWindow(Tip().Handle());
    HDC dc = ::GetDC(Tip().Handle());
    const POINT origin = Tip().PictureOrigin();
    for (const POINT p : {POINT{0, 0}, POINT{16, 16}, POINT{12, 15}, POINT{31, 31}}) {
      const Rgba want = icon.pixels[static_cast<std::size_t>(p.y * icon.width + p.x)];
      const COLORREF got = ::GetPixel(dc, origin.x + 2 * p.x + 1, origin.y + 2 * p.y + 1);
      EXPECT_EQ(got, RGB(want.r, want.g, want.b)) << p.x << "," << p.y;
    }
    ::ReleaseDC(Tip().Handle(), dc);
    Queue(list, WM_MOUSELEAVE, 0, {});
    EXPECT_FALSE(Tip().Shown());
  }
}

TEST_F(Win32ModelTooltipTest, SkinWithoutIconIsShownScaledDown) {
  ASSERT_TRUE(RestOn(form5->ListBox1, "sentinel"));
  ASSERT_TRUE(Tip().Shown());
  EXPECT_EQ(Narrow(Tip().Text()), "sentinel: 1 skin (cobalt)");
  EXPECT_EQ(Tip().PictureSize().cx, 64);
  EXPECT_EQ(Tip().PictureSize().cy, 43);
}

TEST_F(Win32ModelTooltipTest, IconsOnlyModelSaysNoBotCanUseIt) {
  ASSERT_TRUE(RestOn(form5->ListBox1, "iconsonly"));
  ASSERT_TRUE(Tip().Shown());
  EXPECT_EQ(Narrow(Tip().Text()), "iconsonly: no usable skin, bots cannot use this model");
  EXPECT_EQ(Tip().PictureSize().cx, 0);
}

TEST_F(Win32ModelTooltipTest, PictureLargerThanAnyImageNeedsIsLeftUnreadAndTheTextShows) {
  // The skin becomes a 2 GiB file that costs nothing on disk: the image itself at the start,
  // its palette at the very end, a hole between. Read whole it would freeze the window for
  // seconds and take gigabytes; its image would decode.
  {
    std::ofstream out(game.ModelPath("sentinel") + "\\cobalt.pcx",
                      std::ios::binary | std::ios::trunc);
    const std::size_t palette = 769;
    out.write(kRobotSkin.data(), static_cast<std::streamsize>(kRobotSkin.size() - palette));
    out.seekp((std::streamoff{1} << 31) - static_cast<std::streamoff>(palette));
    out.write(kRobotSkin.data() + kRobotSkin.size() - palette,
              static_cast<std::streamsize>(palette));
    ASSERT_TRUE(out.good());
  }
  ASSERT_TRUE(RestOn(form5->ListBox1, "sentinel"));
  ASSERT_TRUE(Tip().Shown());
  EXPECT_EQ(Narrow(Tip().Text()), "sentinel: 1 skin (cobalt)");
  EXPECT_EQ(Tip().PictureSize().cx, 0);
}

TEST_F(Win32ModelTooltipTest, UnreadableFolderShowsItsError) {
  // Removed after the start-up, so the list still holds it.
  std::filesystem::remove_all(game.ModelPath("male"));
  std::string failure;
  try {
    ListSkins(form5->Rules().Paths(), "male", NativeDirectoryReader());
  } catch (const IoError& error) {
    failure = error.what();
  }
  ASSERT_FALSE(failure.empty());
  ASSERT_TRUE(RestOn(form5->ListBox1, "male"));
  ASSERT_TRUE(Tip().Shown());
  EXPECT_EQ(Narrow(Tip().Text()), failure);
  EXPECT_EQ(Tip().PictureSize().cx, 0);
}

TEST_F(Win32ModelTooltipTest, GoesAwayAsTooltipsDo) {
  HWND list = form5->ListBox1;
  const POINT male = Centre(list, RowOf(list, "male"));
  const POINT iconsonly = Centre(list, RowOf(list, "iconsonly"));

  // Moving within the entry keeps it; moving onto another entry takes it away.
  ASSERT_TRUE(RestOn(list, "male"));
  MoveTo(list, {male.x + 3, male.y + 1});
  EXPECT_TRUE(Tip().Shown());
  MoveTo(list, iconsonly);
  EXPECT_FALSE(Tip().Shown());

  // The pointer leaves the list.
  ASSERT_TRUE(RestOn(list, "male"));
  Queue(list, WM_MOUSELEAVE, 0, {});
  EXPECT_FALSE(Tip().Shown());

  // A key press, wherever the keyboard is; a modifier alone does not count.
  HWND elsewhere = ::GetWindow(form5->SpinEdit1, GW_CHILD);
  ASSERT_NE(elsewhere, nullptr);
  ASSERT_TRUE(RestOn(list, "male"));
  ::PostMessageW(elsewhere, WM_KEYDOWN, VK_SHIFT, 1);
  Pump();
  EXPECT_TRUE(Tip().Shown());
  ::PostMessageW(elsewhere, WM_KEYDOWN, VK_END, 1);
  Pump();
  EXPECT_FALSE(Tip().Shown());

  // Alt and a letter, as the accelerators take them.
  ASSERT_TRUE(RestOn(list, "male"));
  ::PostMessageW(list, WM_SYSKEYDOWN, 'X', static_cast<LPARAM>(1) << 29);
  Pump();
  EXPECT_FALSE(Tip().Shown());

  // A click.
  ASSERT_TRUE(RestOn(list, "male"));
  Queue(list, WM_LBUTTONDOWN, MK_LBUTTON, male);
  Queue(list, WM_LBUTTONUP, 0, male);
  EXPECT_FALSE(Tip().Shown());

  // Resting below the last entry shows nothing and takes a tip away.
  ASSERT_TRUE(RestOn(list, "male"));
  RECT client{};
  ::GetClientRect(list, &client);
  const POINT below{5, client.bottom - 2};
  MoveTo(list, below);
  Queue(list, WM_MOUSEHOVER, 0, below);
  EXPECT_FALSE(Tip().Shown());
}

TEST_F(Win32ModelTooltipTest, TakesNoMouseFromWhatLiesBeneath) {
  ASSERT_TRUE(RestOn(form5->ListBox1, "iconsonly"));
  ASSERT_TRUE(Tip().Shown());
  RECT place{};
  ASSERT_TRUE(::GetWindowRect(Tip().Handle(), &place));
  const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  HWND beneath = ::WindowFromPoint(centre);
  EXPECT_NE(beneath, Tip().Handle());
  EXPECT_EQ(::GetAncestor(beneath, GA_ROOT), form5->Handle());
}

TEST_F(Win32ModelTooltipTest, ReadOnTheFirstRestAndKeptAfterwards) {
  ASSERT_TRUE(RestOn(form5->ListBox1, "male"));
  Queue(form5->ListBox1, WM_MOUSELEAVE, 0, {});
  std::filesystem::remove_all(game.ModelPath("male"));
  ASSERT_TRUE(RestOn(form5->ListBox1, "male"));
  EXPECT_EQ(Narrow(Tip().Text()), "male: 2 skins (brute, scout)");
  EXPECT_EQ(Tip().PictureSize().cx, 64);
}

TEST_F(Win32ModelTooltipTest, DrawsItsTextInTheLayoutFont) {
  // The form keeps the font it was given, as the tooltip and the controls draw in it.
  const auto form_font = reinterpret_cast<HFONT>(::SendMessageW(form5->Handle(), WM_GETFONT, 0, 0));
  EXPECT_EQ(form_font, form5->LayoutFont());

  ASSERT_TRUE(RestOn(form5->ListBox1, "iconsonly"));
  ASSERT_TRUE(Tip().Shown());
  ASSERT_NE(Tip().Font(), nullptr);
  LOGFONTW font{};
  ASSERT_EQ(::GetObjectW(Tip().Font(), sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_EQ(Narrow(font.lfFaceName), layout::kFontFace);
  EXPECT_EQ(font.lfHeight, -layout::kFontPixels);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);

  // The text is as wide and high as the layout font spells it, not the system font.
  HDC dc = ::GetDC(Tip().Handle());
  const HGDIOBJ old = ::SelectObject(dc, form5->LayoutFont());
  SIZE want{};
  ::GetTextExtentPoint32W(dc, Tip().Text().c_str(), static_cast<int>(Tip().Text().size()), &want);
  ::SelectObject(dc, old);
  ::ReleaseDC(Tip().Handle(), dc);
  EXPECT_EQ(Tip().TextSize().cx, want.cx);
  EXPECT_EQ(Tip().TextSize().cy, want.cy);
}

TEST_F(Win32ModelTooltipTest, FollowsTheScaleOfTheScreenInWholePixels) {
  // The main window moves to a screen of 150 %.
  RECT suggested{0, 0, 900, 600};
  ::SendMessageW(form5->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  ASSERT_TRUE(RestOn(form5->ListBox1, "male"));
  ASSERT_TRUE(Tip().Shown());
  // The 32-pixel icon, twice enlarged at 100 %, in blocks of 3 x 3 pixels now.
  EXPECT_EQ(Tip().PictureSize().cx, 96);
  EXPECT_EQ(Tip().PictureSize().cy, 96);
  EXPECT_EQ(Tip().PictureOrigin().y, 6);
  LOGFONTW font{};
  ASSERT_EQ(::GetObjectW(Tip().Font(), sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_EQ(font.lfHeight, -::MulDiv(layout::kFontPixels, 144, 96));
}

}  // namespace
}  // namespace yarrowin::ui

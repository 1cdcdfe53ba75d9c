// The tooltip of the model lists: what resting on an entry shows (picture and skin count, the
// no-usable-skin text, a folder's error) and how the tooltip goes away again.

#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "generator/pcx_image.h"
#include "tests/ui/qt/ui_fixture.h"
#include "tools/demo/demo_installation.h"
#include "tools/demo/pcx_image.h"
#include "ui/logic/model_preview.h"
#include "ui/qt/model_tooltip.h"

using yarrowin::testing::GameInstallation;
using yarrowin::testing::Windows;
using yarrowin::ui::ModelTooltip;

namespace {

// The icon and skin images of the fixture's models: a man's head in red, a robot in blue.
const std::string kManIcon =
    yarrowin::demo::EncodePcx(yarrowin::demo::DemoIcon(yarrowin::demo::DemoFace::kMan, 10.0));
const std::string kRobotSkin =
    yarrowin::demo::EncodePcx(yarrowin::demo::DemoSkin(yarrowin::demo::DemoFace::kRobot, 220.0, 0));

// male: two skins with icons and the weapon image; sentinel: one skin without an icon;
// iconsonly: nothing a bot can wear.
void AddModels(const GameInstallation& game) {
  game.AddModel("male", {"brute.pcx", "brute_i.pcx", "scout.pcx", "scout_i.pcx", "weapon.pcx"},
                kManIcon);
  game.AddModel("sentinel", {"cobalt.pcx"}, kRobotSkin);
  game.AddModel("iconsonly", {"brute_i.pcx", "weapon.pcx"}, kManIcon);
}

// The pointer rests on the entry `text`: the help event the toolkit sends after the rest.
bool RestOn(QListView* list, const QString& text) {
  const QModelIndex item = Windows::Entry(list, text);
  if (!item.isValid()) return false;
  const QPoint pos = list->visualRect(item).center();
  QHelpEvent rest(QEvent::ToolTip, pos, list->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(list->viewport(), &rest);
  return true;
}

void MoveTo(QListView* list, const QPoint& pos) {
  QMouseEvent move(QEvent::MouseMove, pos, list->viewport()->mapToGlobal(pos), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
}

QImage Decoded(const std::string& bytes) {
  const yarrowin::RgbaImage image = yarrowin::DecodePcx(bytes);
  QImage out(image.width, image.height, QImage::Format_RGBA8888);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const yarrowin::Rgba p = image.pixels[static_cast<std::size_t>(y * image.width + x)];
      out.setPixelColor(x, y, QColor(p.r, p.g, p.b, p.a));
    }
  }
  return out;
}

}  // namespace

class ModelTooltipTest : public QObject {
  Q_OBJECT

 private slots:
  void UsableModelShowsItsIconEnlargedAndItsSkinCount() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    const ModelTooltip& tip = windows.Form5->ModelTip();
    QVERIFY(!tip.isVisible());

    for (QListView* list : {windows.Form5->ListBox1, windows.Form5->ListBox2}) {
      QVERIFY(RestOn(list, "male"));
      QVERIFY(tip.isVisible());
      QCOMPARE(tip.Text(), QStringLiteral("male: 2 skins (brute, scout)"));
      // Right of and below the pointer, as there is room on the screen for it.
      const QPoint pointer =
          list->viewport()->mapToGlobal(list->visualRect(Windows::Entry(list, "male")).center());
      QCOMPARE(tip.pos(), pointer + QPoint(2, 16));
      // The 32 x 32 icon of brute, each pixel drawn as a 2 x 2 block.
      const QImage icon = Decoded(kManIcon);
      const QImage shown = tip.Picture();
      QCOMPARE(shown.size(), QSize(64, 64));
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          QCOMPARE(shown.pixelColor(x, y), icon.pixelColor(x / 2, y / 2));
        }
      }
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(list->viewport(), &leave);
      QVERIFY(!tip.isVisible());
    }
    QVERIFY(windows.boxes.calls.empty());
  }

  // What the screen gets at any scale: each pixel of the icon a block of whole screen pixels,
  // its colour exactly, never smoothed into its neighbours. The suite runs this case at scale
  // factors 1, 1.5 and 2 (QT_SCALE_FACTOR).
  void DrawnInBlocksOfWholePixels() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    QVERIFY(RestOn(windows.Form5->ListBox1, "male"));
    const ModelTooltip& tip = windows.Form5->ModelTip();
    QVERIFY(tip.isVisible());
    const auto* label = tip.findChild<QLabel*>("ModelTooltipPicture");
    QVERIFY(label != nullptr);
    const qreal ratio = tip.devicePixelRatio();
    // The 32 x 32 icon is drawn at twice its size: a block of twice the ratio, whole.
    const int block = std::max(1, qRound(2 * ratio));
    const QImage icon = Decoded(kManIcon);
    const QImage drawn = const_cast<ModelTooltip&>(tip).grab().toImage();
    QCOMPARE(drawn.devicePixelRatio(), ratio);
    // Where the picture lies in the drawing: centred in its label, in the window's pixels as
    // the label centres it, then in screen pixels.
    const QSize picture = icon.size() * block;
    const QSize in_window = picture / ratio;
    const QPoint centred =
        label->geometry().topLeft() + QPoint((label->width() - in_window.width()) / 2,
                                             (label->height() - in_window.height()) / 2);
    const QPoint origin = (QPointF(centred) * ratio).toPoint();
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor want = icon.pixelColor(x / block, y / block);
        const QColor got = drawn.pixelColor(origin + QPoint(x, y));
        if (got != want) {
          QFAIL(
              qPrintable(QStringLiteral("at scale %1 the screen pixel %2,%3 of the picture is %4, "
                                        "not %5 of the icon pixel %6,%7")
                             .arg(ratio)
                             .arg(x)
                             .arg(y)
                             .arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb))
                             .arg(x / block)
                             .arg(y / block)));
        }
      }
    }
  }

  void SkinWithoutIconIsShownScaledDown() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    windows.Form5->SpeedButton8->click();  // every model into the selection
    QVERIFY(RestOn(windows.Form5->ListBox2, "sentinel"));
    const ModelTooltip& tip = windows.Form5->ModelTip();
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.Text(), QStringLiteral("sentinel: 1 skin (cobalt)"));
    QCOMPARE(tip.Picture().size(), QSize(64, 43));
  }

  void IconsOnlyModelSaysNoBotCanUseIt() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    QVERIFY(RestOn(windows.Form5->ListBox1, "iconsonly"));
    const ModelTooltip& tip = windows.Form5->ModelTip();
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.Text(), QStringLiteral("iconsonly: no usable skin, bots cannot use this model"));
    QVERIFY(tip.Picture().isNull());
  }

  void UnreadableFolderShowsItsError() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    // Removed after the start-up, so the list still holds it.
    std::filesystem::remove_all(game.ModelPath("male"));
    QVERIFY(RestOn(windows.Form5->ListBox1, "male"));
    const ModelTooltip& tip = windows.Form5->ModelTip();
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.Text(), QStringLiteral("File not found"));
    QVERIFY(tip.Picture().isNull());
    QVERIFY2(windows.boxes.calls.empty(), "a tooltip is no error box");
  }

  void PictureLargerThanAnyImageNeedsIsLeftUnreadAndTheTextShows() {
    GameInstallation game;
    AddModels(game);
    // A 2 GiB icon that costs nothing on disk: the image itself at the start, the palette at
    // the very end, a hole between. Read whole it would freeze the window for seconds and
    // take gigabytes; its image would decode.
    game.AddModel("giant", {"giant.pcx"}, kManIcon);
    {
      const std::string icon = game.ModelPath("giant") + "/giant_i.pcx";
      std::ofstream out(icon, std::ios::binary);
      const std::size_t palette = 769;
      out.write(kManIcon.data(), static_cast<std::streamsize>(kManIcon.size() - palette));
      out.seekp((std::streamoff{1} << 31) - static_cast<std::streamoff>(palette));
      out.write(kManIcon.data() + kManIcon.size() - palette, static_cast<std::streamsize>(palette));
      QVERIFY(out.good());
    }
    Windows windows(game);
    windows.ShowMain();
    QVERIFY(RestOn(windows.Form5->ListBox1, "giant"));
    const ModelTooltip& tip = windows.Form5->ModelTip();
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.Text(), QStringLiteral("giant: 1 skin (giant)"));
    QVERIFY(tip.Picture().isNull());
    QVERIFY(windows.boxes.calls.empty());
  }

  void ReadOnTheFirstRestAndKeptAfterwards() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    QVERIFY(RestOn(windows.Form5->ListBox1, "male"));
    const QImage first = windows.Form5->ModelTip().Picture();
    // Gone from the disk now, the model still shows what it showed.
    std::filesystem::remove_all(game.ModelPath("male"));
    QVERIFY(RestOn(windows.Form5->ListBox1, "male"));
    QCOMPARE(windows.Form5->ModelTip().Text(), QStringLiteral("male: 2 skins (brute, scout)"));
    QCOMPARE(windows.Form5->ModelTip().Picture(), first);
  }

  void GoesAwayAsTooltipsDo() {
    GameInstallation game;
    AddModels(game);
    Windows windows(game);
    windows.ShowMain();
    QListView* list = windows.Form5->ListBox1;
    const ModelTooltip& tip = windows.Form5->ModelTip();
    const QRect male = list->visualRect(Windows::Entry(list, "male"));
    const QRect iconsonly = list->visualRect(Windows::Entry(list, "iconsonly"));

    // Moving within the entry keeps it; moving onto another entry takes it away.
    QVERIFY(RestOn(list, "male"));
    MoveTo(list, male.center() + QPoint(3, 1));
    QVERIFY(tip.isVisible());
    MoveTo(list, iconsonly.center());
    QVERIFY(!tip.isVisible());

    // The pointer leaves the list.
    QVERIFY(RestOn(list, "male"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->viewport(), &leave);
    QVERIFY(!tip.isVisible());

    // A key press, wherever it goes; a modifier alone does not count.
    QVERIFY(RestOn(list, "male"));
    QTest::keyPress(windows.Form5.get(), Qt::Key_Shift);
    QVERIFY(tip.isVisible());
    QTest::keyRelease(windows.Form5.get(), Qt::Key_Shift);
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(!tip.isVisible());

    // A click.
    QVERIFY(RestOn(list, "male"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, male.center());
    QVERIFY(!tip.isVisible());

    // Resting below the last entry shows nothing and takes a tip away.
    QVERIFY(RestOn(list, "male"));
    const QPoint below(5, list->viewport()->height() - 2);
    QVERIFY(!list->indexAt(below).isValid());
    QHelpEvent rest(QEvent::ToolTip, below, list->viewport()->mapToGlobal(below));
    QApplication::sendEvent(list->viewport(), &rest);
    QVERIFY(!tip.isVisible());
  }

  void NamesAreShownAsPlainText() {
    GameInstallation game;
    game.AddModel("<u>x&amp;", {"a.pcx"}, kManIcon);
    Windows windows(game);
    windows.ShowMain();
    QVERIFY(RestOn(windows.Form5->ListBox1, "<u>x&amp;"));
    const auto* text = windows.Form5->ModelTip().findChild<QLabel*>("ModelTooltipText");
    QVERIFY(text != nullptr);
    QCOMPARE(windows.Form5->ModelTip().Text(), QStringLiteral("<u>x&amp;: 1 skin (a)"));
    // Drawn as plain text, the label is as wide as every character of the markup; read as
    // rich text it would be the width of "x&: 1 skin (a)".
    QVERIFY(text->sizeHint().width() >= text->fontMetrics().horizontalAdvance(text->text()));
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  ModelTooltipTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "model_tooltip_test.moc"

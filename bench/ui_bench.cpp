// A run of a million bots through the real windows next to the same run with a sink that
// shows nothing, and the start-up to the end of FormShow with 2,000 model directories next
// to the same with none, and the model tooltip's reading beside a 2 GiB picture next to the
// same with a real one; on the offscreen platform unless another is asked for.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_fixture.h"
#include "bench/ratio_reporter.h"
#include "generator/bot_list_run.h"
#include "generator/random_source.h"
#include "ui/logic/model_preview.h"
#include "ui/qt/Unit5.h"
#include "ui/qt/Unit6.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/spin_edit.h"

namespace yarrowin::bench {
namespace {

constexpr std::int32_t kBots = 1'000'000;
constexpr int kManyModels = 2000;

// Boxes must not come up in a measured run; any that would is counted instead.
class NoBoxes final : public ui::Dialogs {
 public:
  void Notice(QWidget*, const QString&) override { ++count; }
  void Error(QWidget*, const QString&) override { ++count; }
  std::optional<QString> Input(QWidget*, const QString&, const QString&, const QString&) override {
    ++count;
    return std::nullopt;
  }
  int count = 0;
};

// The application object of one benchmark; made and destroyed by each.
std::unique_ptr<QApplication> MakeApplication() {
  static int argc = 1;
  static char name[] = "yarrowin_ui_bench";
  static char* argv[] = {name, nullptr};
  auto application = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  return application;
}

FixtureInstallation& RunInstallation() {
  static FixtureInstallation installation;
  return installation;
}

std::string ProgramPath(const FixtureInstallation& fixture) {
  return fixture.paths().program_dir + fixture.paths().style.separator + "yarrowin";
}

void BM_RunHeadless(benchmark::State& state) {
  FixtureInstallation& fixture = RunInstallation();
  const RunSettings settings = fixture.Settings(kBots);
  NullSink sink;
  UniformRandom random;
  random.SeedFromClock();
  NameList names;
  for (auto _ : state) {
    SettleDisk(state);
    BotListRun(settings, fixture.paths(), sink, random, NativeDirectoryReader(), names);
  }
  state.SetItemsProcessed(state.iterations() * kBots);
}

void BM_RunThroughWindows(benchmark::State& state) {
  FixtureInstallation& fixture = RunInstallation();
  auto application = MakeApplication();
  NoBoxes boxes;
  ui::TForm6 form6;
  ui::TForm5 form5(ProgramPath(fixture), form6);
  form5.SetDialogs(boxes);
  form5.show();
  QCoreApplication::processEvents();
  form5.SpeedButton8->click();  // every model, as the headless run has
  form5.SpinEdit1->SetValue(kBots);
  for (auto _ : state) {
    SettleDisk(state);
    form5.SpeedButton5->click();
  }
  if (boxes.count != 0) state.SkipWithError("a box came up during the run");
  state.SetItemsProcessed(state.iterations() * kBots);
}

// An installation for the start-up: `models` model directories with one skin each; the
// start-up reads only the models.
FixtureShape StartUpShape(std::int64_t models) {
  FixtureShape shape;
  shape.models = static_cast<int>(models);
  shape.skins_per_model = 1;
  shape.names = 1;
  return shape;
}

// The start-up: from creating the application object and the windows to the end of
// FormShow on the first show. The application object is made afresh each time (the
// system's font configuration stays loaded, as it is for a program started again).
void BM_StartUp(benchmark::State& state) {
  const FixtureShape shape = StartUpShape(state.range(0));
  FixtureInstallation fixture(shape);
  const std::string program = ProgramPath(fixture);
  for (auto _ : state) {
    auto application = MakeApplication();
    auto form6 = std::make_unique<ui::TForm6>();
    auto form5 = std::make_unique<ui::TForm5>(program, *form6);
    form5->show();  // FormShow runs inside
    state.PauseTiming();
    if (form5->AvailableModels().size() != static_cast<std::size_t>(shape.models)) {
      state.SkipWithError("the models were not listed");
    }
    form5.reset();
    form6.reset();
    application.reset();
    state.ResumeTiming();
  }
}

// The windows alone: creating them and FormShow, in one application object.
void BM_WindowsAndFormShow(benchmark::State& state) {
  const FixtureShape shape = StartUpShape(state.range(0));
  FixtureInstallation fixture(shape);
  const std::string program = ProgramPath(fixture);
  auto application = MakeApplication();
  for (auto _ : state) {
    auto form6 = std::make_unique<ui::TForm6>();
    auto form5 = std::make_unique<ui::TForm5>(program, *form6);
    form5->show();
    state.PauseTiming();
    form5.reset();
    form6.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// What the model tooltip reads when the pointer first rests on a model (its skins, and the
// picture of the first usable one) with a 32 x 32 icon (0), and with that icon a sparse file
// of 2 GiB (1), which is refused by its size and shows the text alone.
void BM_ModelPreview(benchmark::State& state) {
  testing::GameInstallation game("Yarrowin");
  std::string icon(128, '\0');
  icon[0] = 0x0A;
  icon[1] = 5;
  icon[2] = 1;
  icon[3] = 8;
  icon[8] = 31;
  icon[10] = 31;
  icon[65] = 1;
  icon[66] = 32;
  for (int i = 0; i < 32 * 32 / 32; ++i) icon += "\xE0\x07";
  icon += '\x0C';
  icon.append(768, '\x40');
  game.AddModel("male", {"brute.pcx", "brute_i.pcx"}, icon);
  if (state.range(0) == 1) {
    std::ofstream huge(game.ModelPath("male") + "/brute_i.pcx", std::ios::binary);
    huge.write(icon.data(), static_cast<std::streamsize>(icon.size() - 769));
    huge.seekp((std::streamoff{1} << 31) - 769);
    huge.write(icon.data() + icon.size() - 769, 769);
  }
  for (auto _ : state) {
    const ui::ModelPreview preview =
        ui::ReadModelPreview(game.Paths(), "male", NativeDirectoryReader(), ui::ReadPictureFile);
    if (preview.picture.has_value() != (state.range(0) == 0)) {
      state.SkipWithError("the picture was not read as expected");
    }
    benchmark::DoNotOptimize(preview);
  }
}

BENCHMARK(BM_ModelPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RunHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_RunThroughWindows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_StartUp)
    ->Arg(0)
    ->Arg(kManyModels)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
BENCHMARK(BM_WindowsAndFormShow)
    ->Arg(0)
    ->Arg(kManyModels)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

}  // namespace
}  // namespace yarrowin::bench

int main(int argc, char** argv) {
  // The windows are measured without a display unless a platform is named.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  yarrowin::bench::InterleavedArgs args(argc, argv);
  benchmark::Initialize(args.argc(), args.argv());
  if (benchmark::ReportUnrecognizedArguments(*args.argc(), args.argv())) return 1;
  yarrowin::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cout << "medians of the repetitions, lowest to highest in brackets\n";
  reporter.PrintRatio("run of 1000000 bots, windows against headless", "BM_RunThroughWindows",
                      "BM_RunHeadless", 1.15);
  reporter.PrintRatio("start-up to the end of FormShow, 2000 models against none",
                      "BM_StartUp/2000", "BM_StartUp/0", 1.3);
  // No target of its own: what the windows add without the application object's start.
  reporter.PrintRatio("windows and FormShow alone, 2000 models against none",
                      "BM_WindowsAndFormShow/2000", "BM_WindowsAndFormShow/0", 0);
  benchmark::Shutdown();
  return 0;
}

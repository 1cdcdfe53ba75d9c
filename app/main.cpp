// Start-up: with arguments, the command line, before anything of the window toolkit exists;
// without, the application titled "Yarrowin", the main window created first, the progress
// window created hidden, then the event loop until the main window is closed.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "generator/platform.h"
#include "ui/cli/command_line.h"
#include "ui/qt/Unit5.h"
#include "ui/qt/Unit6.h"

namespace {

// Whether the windows can be shown: a display, or a window system platform asked for by name.
bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return yarrowin::cli::RunCommandLine(args, yarrowin::cli::ProcessEnvironment(argv[0]));
  }
  if (!DisplayAvailable()) {
    std::cerr << "yarrowin: no display to show the windows on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set); yarrowin --create writes a bot list without them\n";
    return 1;
  }

  yarrowin::platform::CatchStopSignals();
  QApplication application(argc, argv);
  // Only the name: a display name would be appended to every window caption.
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));

  yarrowin::ui::TForm5 Form5(yarrowin::platform::ExecutablePath(argc > 0 ? argv[0] : nullptr));
  yarrowin::ui::TForm6 Form6;
  Form5.SetProgressWindow(&Form6);

  // A stop asked for from outside (TERM, HUP, INT) ends the program. During a run the run
  // sees it after its line, and the window rules end the program the same way.
  QTimer stop_watch;
  QObject::connect(&stop_watch, &QTimer::timeout, [] {
    if (const int reason = yarrowin::platform::StopRequested())
      QCoreApplication::exit(128 + reason);
  });
  stop_watch.start(50);

  Form5.show();
  return QApplication::exec();
}

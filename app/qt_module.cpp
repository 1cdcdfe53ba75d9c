// The Qt module: the application titled "Yarrowin", the main window created first, the
// progress window created hidden, then the event loop until the main window is closed.

#include "app/qt_module.h"

#include <QApplication>
#include <QTimer>
#include <type_traits>

#include "platform/platform.h"
#include "ui/qt/Unit5.h"
#include "ui/qt/Unit6.h"
#include "ui/qt/window_style.h"

// The program calls the entry point through this type; a change to either must show here.
static_assert(std::is_same_v<decltype(&YarrowinQtMain), yarrowin::app::QtModuleEntry>);

// Everything else in the module is hidden; this is what the program looks up.
extern "C" __attribute__((visibility("default"))) int YarrowinQtMain(int argc, char* argv[]) {
  yarrowin::platform::CatchStopSignals();
  QApplication application(argc, argv);
  // Only the name: a display name would be appended to every window caption.
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  // Every box and prompt takes the windows' own font too.
  QApplication::setFont(yarrowin::ui::WindowFont());

  yarrowin::ui::TForm6 Form6;
  yarrowin::ui::TForm5 Form5(yarrowin::platform::ExecutablePath(argc > 0 ? argv[0] : nullptr),
                             Form6);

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

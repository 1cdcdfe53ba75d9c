// The Qt module: the application titled "Yarrowin", the main window created first, the
// progress window created hidden, then the event loop until the main window is closed.

#include "app/qt_module.h"

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/platform.h"
#include "platform/side_thread.h"
#include "platform/stop_request.h"
#include "ui/logic/models_ahead.h"
#include "ui/qt/Unit5.h"
#include "ui/qt/Unit6.h"
#include "ui/qt/window_style.h"

// The program calls the entry point through this type; a change to either must show here.
static_assert(std::is_same_v<decltype(&YarrowinQtMain), yarrowin::app::QtModuleEntry>);

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether Qt would show the windows on the X server of DISPLAY and that server cannot be
// reached (a DISPLAY left over from an old `ssh -X`, a server that was stopped): Qt would
// abort then, with advice to reinstall the program. Asks the server the way Qt does.
bool XDisplayUnreachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool x11 = platform != nullptr && *platform != '\0' ? std::strncmp(platform, "xcb", 3) == 0
                                                            : !IsSet("WAYLAND_DISPLAY");
  if (!x11 || !IsSet("DISPLAY")) return false;
  xcb_connection_t* connection = ::xcb_connect(nullptr, nullptr);
  const bool failed = ::xcb_connection_has_error(connection) != 0;
  ::xcb_disconnect(connection);
  return failed;
}

// Fontconfig reads its configuration and the system's font lists the first time a font is
// asked for, which takes some milliseconds; Qt asks for the first font only once the windows
// are being built. Begun on a thread of its own at the start, that reading goes on while Qt
// starts up; Wait returns when it is done. Qt touches fontconfig only after Wait, and
// fontconfig's initialisation is safe from any thread.
class FontConfigurationLoad {
 public:
  FontConfigurationLoad() : thread_(yarrowin::platform::StartSideThread([] { ::FcInit(); })) {}
  ~FontConfigurationLoad() { Wait(); }
  FontConfigurationLoad(const FontConfigurationLoad&) = delete;
  FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// Gives every window the program's icon once `window` has been painted for the first time
// (or has not been within a fifth of a second, if it starts minimised). The window manager
// takes the icon whenever it is set; set before the window is shown, the decoding of its eight
// images and their passage to the X server would come before the window's first picture.
void SetWindowIconAfterFirstPaint(QWidget& window) {
  class FirstPaint final : public QObject {
   public:
    explicit FirstPaint(QWidget& window) : QObject(&window), window_(window) {
      window_.installEventFilter(this);
      QTimer::singleShot(200, this, &FirstPaint::SetIcon);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      // After the paint, and the handing of the picture to the window system that follows it.
      if (event->type() == QEvent::Paint) {
        QMetaObject::invokeMethod(this, &FirstPaint::SetIcon, Qt::QueuedConnection);
      }
      return false;
    }

   private:
    void SetIcon() {
      if (done_) return;
      done_ = true;
      window_.removeEventFilter(this);
      QApplication::setWindowIcon(QIcon(QStringLiteral(":/yarrowin.ico")));
    }
    QWidget& window_;
    bool done_ = false;
  };
  new FirstPaint(window);
}

int RunWindows(int argc, char* argv[], const std::string& program_path,
               yarrowin::ui::ModelsAhead& models, FontConfigurationLoad& fonts) {
  QApplication application(argc, argv);
  // Only the name: a display name would be appended to every window caption.
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  // The application id, the name of the desktop entry the Debian package installs
  // (yarrowin.desktop), through which a Wayland dock finds the program's icon; without it Qt
  // takes the program's file name, which a player may have changed.
  QGuiApplication::setDesktopFileName(QStringLiteral("yarrowin"));
  // Qt asks fontconfig for nothing before this.
  fonts.Wait();
  yarrowin::ui::UseWindowStyle();
  // Every box and prompt takes the windows' own font too.
  QApplication::setFont(yarrowin::ui::WindowFont());

  yarrowin::ui::TForm6 Form6;
  yarrowin::ui::TForm5 Form5(program_path, Form6);
  Form6.BelongTo(Form5);
  Form5.TakeModelsFrom(models);

  // A stop asked for from outside (TERM, HUP, INT) ends the program. During a run the run
  // sees it after its line, and the window rules end the program the same way.
  QTimer stop_watch;
  QObject::connect(&stop_watch, &QTimer::timeout, [] {
    if (const int reason = yarrowin::platform::StopRequested())
      QCoreApplication::exit(128 + reason);
  });
  stop_watch.start(50);

  // Before the show, which shows a box of its own when the models cannot be listed.
  SetWindowIconAfterFirstPaint(Form5);
  Form5.show();
  return QApplication::exec();
}

}  // namespace

// Everything else in the module is hidden; this is what the program looks up.
extern "C" __attribute__((visibility("default"))) int YarrowinQtMain(int argc, char* argv[]) {
  if (XDisplayUnreachable()) {
    std::cerr << "yarrowin: cannot open the display " << std::getenv("DISPLAY")
              << " to show the windows on; yarrowin --create writes a bot list without them\n";
    return 1;
  }
  // Both are read while Qt starts.
  const std::string program_path = yarrowin::platform::ExecutablePath(argc > 0 ? argv[0] : nullptr);
  yarrowin::ui::ModelsAhead models(program_path, yarrowin::NativeDirectoryReader());
  FontConfigurationLoad fonts;
  yarrowin::platform::CatchStopSignals();
  const int status = RunWindows(argc, argv, program_path, models, fonts);
  // The windows are gone; a stop from outside now ends the process by its signal, so the
  // parent sees it.
  if (const int reason = yarrowin::platform::StopRequested()) {
    yarrowin::platform::EndAsStopped(reason);
  }
  return status;
}

// The Qt module: the application titled "Yarrowin", the main window created first, the
// progress window created hidden, then the event loop until the main window is closed.

#include "app/qt_module.h"

#include <fontconfig/fontconfig.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/platform.h"
#include "platform/side_thread.h"
#include "platform/stop_request.h"
#include "ui/logic/models_ahead.h"
#include "ui/logic/texts.h"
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

std::string Value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Why the X server of DISPLAY cannot take the windows; empty when it answers. Asks the server
// the way Qt does.
std::string XProblem() {
  if (!IsSet("DISPLAY")) return "DISPLAY is not set";
  xcb_connection_t* connection = ::xcb_connect(nullptr, nullptr);
  const bool failed = ::xcb_connection_has_error(connection) != 0;
  ::xcb_disconnect(connection);
  if (!failed) return {};
  return "the X display " + Value("DISPLAY") + " does not answer";
}

// Whether Qt has a platform plugin for Wayland where it looks for its plugins.
bool QtHasWaylandPlugin() {
  QStringList folders = {QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms")};
  for (const QString& folder :
       qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    folders << folder + QStringLiteral("/platforms");
  }
  folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  for (const QString& folder : folders) {
    if (!folder.isEmpty() &&
        !QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) {
      return true;
    }
  }
  return false;
}

// Why the Wayland compositor of WAYLAND_DISPLAY cannot take the windows; empty when it
// answers. Its socket is found the way the Wayland library finds it.
std::string WaylandProblem() {
  // A compositor that started this program may have handed it a connection.
  if (IsSet("WAYLAND_SOCKET")) return {};
  const std::string display = IsSet("WAYLAND_DISPLAY") ? Value("WAYLAND_DISPLAY") : "wayland-0";
  std::string problem = "the Wayland display " + display + " does not answer";
  std::string path = display;
  if (display.front() != '/') {
    if (!IsSet("XDG_RUNTIME_DIR")) return problem + " (XDG_RUNTIME_DIR is not set)";
    path = Value("XDG_RUNTIME_DIR") + "/" + display;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return problem;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return problem;
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!answered) return problem;
  if (!QtHasWaylandPlugin()) {
    return "Qt has no Wayland platform plugin here for the Wayland display " + display +
           " (the package qt6-wayland brings it)";
  }
  return {};
}

// Why none of the window systems Qt would try, in its order, can take the windows; empty when
// one can, or when Qt is asked for another platform, which it then checks itself. Qt would
// abort otherwise, with advice to reinstall the program.
std::string DisplayProblem() {
  std::vector<std::string> platforms;
  if (IsSet("QT_QPA_PLATFORM")) {
    // "name:arguments;name:arguments", tried in turn.
    const std::string asked = Value("QT_QPA_PLATFORM");
    for (std::size_t start = 0; start <= asked.size();) {
      const std::size_t end = std::min(asked.find(';', start), asked.size());
      const std::string entry = asked.substr(start, end - start);
      platforms.push_back(entry.substr(0, entry.find(':')));
      start = end + 1;
    }
  } else {
    // Qt's own order: Wayland first where a Wayland session is under way, then X.
    if (IsSet("WAYLAND_DISPLAY") || Value("XDG_SESSION_TYPE") == "wayland") {
      platforms.emplace_back("wayland");
    }
    platforms.emplace_back("xcb");
  }
  std::string problems;
  for (const std::string& platform : platforms) {
    std::string problem;
    if (platform == "xcb") {
      problem = XProblem();
    } else if (std::string_view(platform).starts_with("wayland")) {
      problem = WaylandProblem();
    } else {
      return {};
    }
    if (problem.empty()) return {};
    if (!problems.empty()) problems += ", and ";
    problems += problem;
  }
  return problems;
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
  QApplication::setApplicationName(
      QString::fromUtf8(yarrowin::ui::text::kApplicationTitle.data(),
                        static_cast<qsizetype>(yarrowin::ui::text::kApplicationTitle.size())));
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
  if (const std::string problem = DisplayProblem(); !problem.empty()) {
    std::cerr << "yarrowin: no display to show the windows on: " << problem
              << "; yarrowin --create writes a bot list without them\n";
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

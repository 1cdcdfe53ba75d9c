// Start-up: with arguments, the command line, without any window toolkit in the process;
// without, the windows, from the Qt module that is loaded only then.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/qt_module.h"
#include "platform/stop_request.h"
#include "ui/cli/command_line.h"

namespace {

// Whether the windows can be shown: a display, or a window system platform asked for by name.
bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// One line on standard error for a Qt module that cannot be used, and the status 1. Where Qt
// itself is what cannot be loaded, the line names the packages that bring it.
int ModuleUnavailable(const char* what, const char* reason) {
  std::cerr << "yarrowin: " << what << ": " << reason;
  if (::dlopen("libQt6Widgets.so.6", RTLD_LAZY | RTLD_LOCAL) == nullptr) {
    std::cerr << "; the windows need Qt 6.4 or newer with its Widgets: install libqt6widgets6 "
                 "(Debian, Ubuntu), qt6-qtbase (Fedora), qt6-base (Arch) or libQt6Widgets6 "
                 "(openSUSE)";
  }
  std::cerr << "; yarrowin --create writes a bot list without the windows\n";
  return 1;
}

// The module beside the program itself, links resolved (where the dynamic linker's $ORIGIN
// points), so that an installation that is moved or linked to keeps its windows. The program
// has no run path: the dynamic linker would search one first for every library of the system
// at each start, the command line's included.
std::string ModuleBesideProgram() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return YARROWIN_QT_MODULE;
  path.resize(static_cast<std::size_t>(length));
  path.resize(path.rfind('/') + 1);
  return path + YARROWIN_QT_MODULE;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status =
        yarrowin::cli::RunCommandLine(args, yarrowin::cli::ProcessEnvironment(argv[0]));
    // A stopped run has cleaned up; the process now ends by the signal that stopped it.
    const int reason = yarrowin::platform::StopRequested();
    if (reason != 0 && status == yarrowin::cli::kStatusStoppedBase + reason) {
      yarrowin::platform::EndAsStopped(reason);
    }
    return status;
  }
  if (!DisplayAvailable()) {
    std::cerr << "yarrowin: no display to show the windows on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set); yarrowin --create writes a bot list without them\n";
    return 1;
  }

  // Every symbol is bound now, so that a module that does not fit fails here with the
  // linker's reason rather than later inside the windows.
  const std::string beside = ModuleBesideProgram();
  void* module = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr && ::access(beside.c_str(), F_OK) != 0) {
    // A program of the build tree, copied into any folder, finds the module of its build
    // folder by the bare name, through the build tree's run path.
    module = ::dlopen(YARROWIN_QT_MODULE, RTLD_NOW | RTLD_LOCAL);
  }
  if (module == nullptr) {
    return ModuleUnavailable("cannot load the Qt module", ::dlerror());
  }
  // The module is never unloaded: the process ends as soon as the windows are closed.
  const auto entry = reinterpret_cast<yarrowin::app::QtModuleEntry>(
      ::dlsym(module, yarrowin::app::kQtModuleEntryName));
  if (entry == nullptr) {
    return ModuleUnavailable("the Qt module has no entry point", ::dlerror());
  }
  return entry(argc, argv);
}

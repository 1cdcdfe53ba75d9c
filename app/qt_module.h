#pragma once

// The one entry point of the Qt module, the library that holds the Qt windows on Linux.
// The program loads the module only when it shows its windows, so that the command line
// starts without the window toolkit.

extern "C" {

// Runs the windows until the main window is closed and returns the program's exit status.
int YarrowinQtMain(int argc, char* argv[]);

}  // extern "C"

namespace yarrowin::app {

// The type of the entry point, as the program finds it in the loaded module.
using QtModuleEntry = int (*)(int argc, char* argv[]);

// The name the entry point is exported under.
inline constexpr const char* kQtModuleEntryName = "YarrowinQtMain";

}  // namespace yarrowin::app

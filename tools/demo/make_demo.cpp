// Writes a small demo game installation for trying Yarrowin without the game:
//
//   yarrowin_make_demo <dir>
//
// <dir>/baseq2/players holds a few player models with skin, icon and weapon images, and
// <dir>/yarrowin holds a names file; the program itself is installed there afterwards.
#include <exception>
#include <iostream>

#include "tools/demo/demo_installation.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: yarrowin_make_demo <dir>\n";
    return 2;
  }
  try {
    yarrowin::demo::MakeDemoInstallation(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "yarrowin_make_demo: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

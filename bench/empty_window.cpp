// The yardstick of the windows' start-up (scripts/bench-startup.sh): the smallest Qt Widgets
// program that shows one window, as large as the main window and empty.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(561, 353);
  window.show();
  return QApplication::exec();
}

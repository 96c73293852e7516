// The yardstick of the window benchmark: the least a Qt Widgets program does to put a window on
// the screen. It shows one empty window named as its argument and runs until it is killed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("minimal"));
  window.resize(423, 84);
  window.show();
  return app.exec();
}

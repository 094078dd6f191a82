#pragma once
// The one QApplication of the test process, made on first use (offscreen).

#include <QApplication>

inline QApplication& QtApp() {
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// First base of fixtures whose members are widgets: the application exists before them.
struct WithQtApp {
  WithQtApp() { QtApp(); }
};

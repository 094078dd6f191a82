#pragma once
// The application and one board of the model (four chips) behind the driver,
// booted once for the whole benchmark run and shared by its files.

#include <QApplication>

#include "sim/Board.h"

struct Rig {
  sim::Board board{sim::BoardConfig{}};
  QApplication* app = nullptr;
  bool ok = false;
  Rig();
};

Rig& TheRig();

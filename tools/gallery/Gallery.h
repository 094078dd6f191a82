#pragma once
// The gallery's exhibits: each builds a window that a person can look at.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

struct Exhibit {
  std::string name;  // also the PNG's file name
  std::unique_ptr<QWidget> window;
};

// The main window from its template with a page in it, the hex editor, the
// graph as oscilloscope and as spectrum, and the progress window.
std::vector<Exhibit> BuildExhibits();

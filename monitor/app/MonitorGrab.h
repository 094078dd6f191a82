#pragma once
// Pictures of the program without a person: the main window is shown
// offscreen, every page of the tree is chosen in turn as a user would choose
// it, and the window is saved as DIR/NNN.png (NNN: the page's index in the
// page list) with DIR/pages.txt listing "NNN<TAB>title path" a line; a signal
// page is also saved in spectrum mode as DIR/NNN-spectrum.png. Then the window
// is closed as a user closes it.

#include <string>

namespace monitor {

class CKESTREL_monitorDlg;

// False when a picture or the list could not be written.
bool GrabPages(CKESTREL_monitorDlg& window, const std::string& dir);

}  // namespace monitor

#pragma once
// Opening a document with the desktop's default application (the reports).
// Tests replace the opener with a recorder so nothing is ever launched.

#include <functional>
#include <string>

namespace os {

using DocumentOpener = std::function<bool(const std::string& path)>;

// True when the opener accepted the document.
bool OpenDocument(const std::string& path);
// Installs an opener; returns the previous one. An empty opener restores the desktop's.
DocumentOpener SetDocumentOpener(DocumentOpener opener);

}  // namespace os

#pragma once
// Qt's own texts (the buttons of message boxes, file dialogs, context menus)
// in the program's language, from the translations the system's Qt brings
// (Debian: qt6-translations-l10n). Qt's texts are English by themselves;
// without the Russian translation they stay English and everything else
// works as before.

#include <string>

#include "platform/os/Language.h"

class QCoreApplication;
class QTranslator;

namespace ui {

// Installs Qt's translation for language from folder (empty: the folder of
// the system's Qt) and returns it, owned by the application; null, with
// nothing installed, when there is none.
QTranslator* InstallQtTranslations(QCoreApplication& application, const std::string& language,
                           const std::string& folder = {});
// Qt's texts for the program's language: its translation for Russian, none
// (Qt's own English) for English.
QTranslator* InstallQtTranslations(QCoreApplication& application, os::Language language);

}  // namespace ui

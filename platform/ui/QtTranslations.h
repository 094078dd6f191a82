#pragma once
// Qt's own texts (the buttons of message boxes, file dialogs, context menus)
// in the program's language, from the translations the system's Qt brings
// (Debian: qt6-translations-l10n). Without them Qt's texts stay English and
// everything else works as before.

#include <string>

class QCoreApplication;
class QTranslator;

namespace ui {

// The program's language, as Qt names translation files.
inline constexpr char kProgramLanguage[] = "ru";

// Installs Qt's translation for language from folder (empty: the folder of
// the system's Qt) and returns it, owned by the application; null, with
// nothing installed, when there is none.
QTranslator* InstallQtTranslations(QCoreApplication& application, const std::string& language,
                           const std::string& folder = {});

}  // namespace ui

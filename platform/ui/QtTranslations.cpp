/*
 * Loads Qt's own qtbase translation for a language tag from a folder, by default the installed
 * Qt's translations path, and installs it on the application. The enum overload turns English into
 * no translation and any other language into its tag.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace ui {

QTranslator* InstallQtTranslations(QCoreApplication& application, const std::string& language, const std::string& folder) {
  const QString where = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                       : QString::fromStdString(folder);
  // Owned by the application, so it lives as long as the texts it gives.
  auto* translator = new QTranslator(&application);
  // Language "de" looks for qtbase_de in where; a missing file or a refused install deletes the
  // translator, so nothing stays owned or installed.
  if (!translator->load(QString("qtbase_") + QString::fromStdString(language), where) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

QTranslator* InstallQtTranslations(QCoreApplication& application, os::Language language) {
  if (language == os::Language::kEnglish) return nullptr;
  return InstallQtTranslations(application, os::LanguageTag(language));
}

}  // namespace ui

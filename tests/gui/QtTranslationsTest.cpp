// Qt's own texts (standard buttons, file dialogs) in the program's language,
// and a program that runs on when the translations are not there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "platform/ui/QtTranslations.h"
#include "tests/gui/QtApp.h"

namespace {

QString CancelText() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

// Takes an installed translator out again, so other tests see Qt's own texts.
struct Uninstall {
  void operator()(QTranslator* t) const {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
};

TEST(QtTranslations, StandardButtonsSpeakTheProgramsLanguage) {
  QtApp();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + "/qtbase_ru.qm"))
    GTEST_SKIP() << "Qt's translations are not installed (scripts/deps.sh installs them)";
  const std::unique_ptr<QTranslator, Uninstall> installed(ui::InstallQtTranslations(QtApp(), os::Language::kRussian));
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(CancelText().toStdString(), "Отмена");
}

TEST(QtTranslations, MissingTranslationsLeaveQtsOwnTexts) {
  QtApp();
  EXPECT_EQ(ui::InstallQtTranslations(QtApp(), "ru", "/nonexistent/translations"), nullptr);
  EXPECT_EQ(ui::InstallQtTranslations(QtApp(), "xx"), nullptr) << "a language Qt has no translation for";
  EXPECT_EQ(CancelText().toStdString(), "Cancel");
}

TEST(QtTranslations, EnglishKeepsQtsOwnTexts) {
  QtApp();
  EXPECT_EQ(ui::InstallQtTranslations(QtApp(), os::Language::kEnglish), nullptr);
  EXPECT_EQ(CancelText().toStdString(), "Cancel");
}

}  // namespace

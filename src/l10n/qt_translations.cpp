/*
 * Loads Qt's own qtbase translation for the program's language and swaps it in for the previous
 * one. At most one translator from here is installed at a time.
 */
#include "l10n/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "l10n/app_localizations.h"

namespace {
// Owns the installed translator, which has no parent object; null while none is installed.
QTranslator* _installed = nullptr;
}

void installQtTranslations(const QLocale& locale) {
    // The old translator goes before the new one is loaded, so a failed load does not leave the
    // previous language in place.
    if (_installed) {
        QCoreApplication::removeTranslator(_installed);
        delete _installed;
        _installed = nullptr;
    }
    // A locale for which languageOf gives no language falls back to English.
    const auto language = languageOf(locale).value_or(Language::en);
    // Chinese follows the simplified script, as the catalogue does.
    const QLocale qtLocale =
        language == Language::zh ? QLocale(QLocale::Chinese, QLocale::China) : localeOf(language);
    // Compiled in where Qt's own are not installed with the program (Windows).
    const QString compiledIn = QStringLiteral(":/qt/translations");
    // Only the folder's existence is tested. If it exists but lacks the language, Qt's installed
    // folder is not tried.
    const QString folder =
        QDir(compiledIn).exists() ? compiledIn : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = new QTranslator();
    if (translator->load(qtLocale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        _installed = translator;
    } else {
        // Without a matching file nothing is installed, and Qt shows its built-in source texts.
        delete translator;
    }
}

#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

#include "l10n/app_localizations.h"

// Signals the one rebuild of every screen after a language change while the program runs.
class L10nNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void rebuildRequested();
};

// The language choice, and the catalogue for code without a screen.
class L10n {
public:
    // The catalogue in force: Russian until the first `use`. A worker thread that runs under a
    // ThreadLanguage scope gets its caller's language instead.
    static const AppLocalizations& current();

    // Called by the application's root at each build with the locale it resolved. A change
    // after the first call schedules exactly one rebuildRequested() after the current event.
    static void use(const QLocale& locale);

    // "" or a language code of the settings -> the supported locale, or none.
    static std::optional<QLocale> fromSetting(const QString& setting);

    // First supported locale with the language of a preferred one, in preference order;
    // English when none matches or the list is absent or empty.
    static QLocale resolve(const std::optional<QList<QLocale>>& preferred,
                           const QList<QLocale>& supported);

    // "de", "en", "ru", "zh".
    static const QList<QLocale>& supportedLocales();

    // The locale in force for a language setting and the system's preferred locales.
    static QLocale localeInForce(const QString& setting, const QList<QLocale>& systemPreferred);

    static L10nNotifier* notifier();

    // Makes current() give `language` on the calling thread while it lives; a background
    // worker opens one with its caller's language.
    class ThreadLanguage {
    public:
        explicit ThreadLanguage(Language language);
        ~ThreadLanguage();
        ThreadLanguage(const ThreadLanguage&) = delete;
        ThreadLanguage& operator=(const ThreadLanguage&) = delete;

    private:
        int m_previous;
    };

    // Back to the state at program start (Russian, `use` never run). Tests only.
    static void resetForTests();
};

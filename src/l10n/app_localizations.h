#pragma once

#include <QLocale>
#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "l10n/message.h"

// The interface languages, in the order of the supported locales.
enum class Language { de, en, ru, zh };

// Plural categories of the counts the catalogue words.
enum class PluralCategory { one, few, many, other };

// Category of a whole count under the language's plural rules.
PluralCategory pluralCategory(Language language, long long count);

// The catalogue of one language. Stateless and immutable: two catalogues of one language are
// interchangeable, and catalogues may be shared between threads.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    virtual Language language() const = 0;
    // "de", "en", "ru" or "zh".
    QString localeName() const;

    // The wording of a message without placeholders.
    QString text(const l10n::Message& message) const;
    // The wording with each {name} replaced by its value; values are inserted as they are.
    QString format(const l10n::Message& message,
                   std::initializer_list<std::pair<const char*, QString>> values) const;

    // The six plural messages; counts are written as plain digits.
    QString fmtReadDaysAgo(long long days) const;
    QString fmtBooksCount(long long count) const;
    QString booksAcc(long long count) const;
    QString filesAcc(long long count) const;
    QString placeWhereHint(long long count) const;
    QString addReading(long long count) const;
};

class AppLocalizationsDe final : public AppLocalizations {
public:
    Language language() const override { return Language::de; }
};
class AppLocalizationsEn final : public AppLocalizations {
public:
    Language language() const override { return Language::en; }
};
class AppLocalizationsRu final : public AppLocalizations {
public:
    Language language() const override { return Language::ru; }
};
class AppLocalizationsZh final : public AppLocalizations {
public:
    Language language() const override { return Language::zh; }
};

// The shared catalogue of a language.
const AppLocalizations& catalogueFor(Language language);

// A new catalogue for the locale's language code (region and script ignored); any other
// language fails with std::invalid_argument naming the locale.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

// The language of a locale when it is one of the four.
std::optional<Language> languageOf(const QLocale& locale);
QLocale localeOf(Language language);

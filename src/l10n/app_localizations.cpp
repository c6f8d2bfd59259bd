#include "l10n/app_localizations.h"

#include <stdexcept>

namespace {

const char* _wording(const l10n::Message& m, Language language) {
    switch (language) {
        case Language::de:
            return m.de;
        case Language::en:
            return m.en;
        case Language::ru:
            return m.ru;
        case Language::zh:
            return m.zh;
    }
    return m.en;
}

// Wording of one plural message in one language: text before and after the count for the
// categories one, few, many and other.
struct PluralForms {
    const char* before;
    const char* one;
    const char* few;
    const char* many;
    const char* other;
};

QString _plural(Language language, long long count, const PluralForms& forms) {
    const char* after = forms.other;
    switch (pluralCategory(language, count)) {
        case PluralCategory::one:
            after = forms.one;
            break;
        case PluralCategory::few:
            after = forms.few;
            break;
        case PluralCategory::many:
            after = forms.many;
            break;
        case PluralCategory::other:
            break;
    }
    return QString::fromUtf8(forms.before) + QString::number(count) + QString::fromUtf8(after);
}

const PluralForms& _booksAccForms(Language language) {
    static const PluralForms de{"", " Buch", " Bücher", " Bücher", " Bücher"};
    static const PluralForms en{"", " book", " books", " books", " books"};
    static const PluralForms ru{"", " книгу", " книги", " книг", " книги"};
    static const PluralForms zh{"", " 本书", " 本书", " 本书", " 本书"};
    switch (language) {
        case Language::de:
            return de;
        case Language::en:
            return en;
        case Language::ru:
            return ru;
        case Language::zh:
            return zh;
    }
    return en;
}

}  // namespace

PluralCategory pluralCategory(Language language, long long count) {
    const long long n = count < 0 ? -count : count;
    switch (language) {
        case Language::de:
        case Language::en:
            return n == 1 ? PluralCategory::one : PluralCategory::other;
        case Language::ru: {
            const long long mod10 = n % 10;
            const long long mod100 = n % 100;
            if (mod10 == 1 && mod100 != 11) return PluralCategory::one;
            if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
                return PluralCategory::few;
            return PluralCategory::many;
        }
        case Language::zh:
            return PluralCategory::other;
    }
    return PluralCategory::other;
}

QString AppLocalizations::localeName() const {
    switch (language()) {
        case Language::de:
            return QStringLiteral("de");
        case Language::en:
            return QStringLiteral("en");
        case Language::ru:
            return QStringLiteral("ru");
        case Language::zh:
            return QStringLiteral("zh");
    }
    return QStringLiteral("en");
}

QString AppLocalizations::text(const l10n::Message& message) const {
    return QString::fromUtf8(_wording(message, language()));
}

QString AppLocalizations::format(
    const l10n::Message& message,
    std::initializer_list<std::pair<const char*, QString>> values) const {
    const QString pattern = text(message);
    QString out;
    out.reserve(pattern.size() + 32);
    // One pass, so a value that itself holds "{name}" is never replaced again.
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('{')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
            if (close > i) {
                const QStringView name = QStringView(pattern).mid(i + 1, close - i - 1);
                bool found = false;
                for (const auto& [key, value] : values) {
                    if (name == QLatin1String(key)) {
                        out += value;
                        found = true;
                        break;
                    }
                }
                if (found) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

QString AppLocalizations::booksAcc(long long count) const {
    return _plural(language(), count, _booksAccForms(language()));
}

QString AppLocalizations::fmtBooksCount(long long count) const {
    if (language() == Language::ru)
        return _plural(language(), count, {"", " книга", " книги", " книг", " книги"});
    return booksAcc(count);
}

QString AppLocalizations::fmtReadDaysAgo(long long days) const {
    switch (language()) {
        case Language::de:
            return _plural(
                language(), days,
                {"vor ", " Tag gelesen", " Tagen gelesen", " Tagen gelesen", " Tagen gelesen"});
        case Language::en:
            return _plural(language(), days,
                           {"read ", " day ago", " days ago", " days ago", " days ago"});
        case Language::ru:
            return _plural(language(), days,
                           {"читал ", " день назад", " дня назад", " дней назад", " дня назад"});
        case Language::zh:
            return _plural(language(), days,
                           {"", " 天前读过", " 天前读过", " 天前读过", " 天前读过"});
    }
    return {};
}

QString AppLocalizations::filesAcc(long long count) const {
    switch (language()) {
        case Language::de:
            return _plural(language(), count, {"", " Datei", " Dateien", " Dateien", " Dateien"});
        case Language::en:
            return _plural(language(), count, {"", " file", " files", " files", " files"});
        case Language::ru:
            return _plural(language(), count, {"", " файл", " файла", " файлов", " файла"});
        case Language::zh:
            return _plural(language(), count, {"", " 个文件", " 个文件", " 个文件", " 个文件"});
    }
    return {};
}

QString AppLocalizations::addReading(long long count) const {
    switch (language()) {
        case Language::de:
            return _plural(language(), count,
                           {"Lese ", " Buch…", " Bücher…", " Bücher…", " Bücher…"});
        case Language::en:
            return _plural(language(), count,
                           {"Reading ", " book…", " books…", " books…", " books…"});
        case Language::ru:
            return _plural(language(), count,
                           {"Читаю ", " книгу…", " книги…", " книг…", " книги…"});
        case Language::zh:
            return _plural(language(), count,
                           {"正在读取 ", " 本书…", " 本书…", " 本书…", " 本书…"});
    }
    return {};
}

QString AppLocalizations::placeWhereHint(long long count) const {
    switch (language()) {
        case Language::de:
            return QStringLiteral("Hierhin lege ich ") + booksAcc(count) +
                   QStringLiteral(". Jede Zeile lässt sich korrigieren.");
        case Language::en:
            return QStringLiteral("Here's where I'll put ") + booksAcc(count) +
                   QStringLiteral(". You can correct any line.");
        case Language::ru:
            return QStringLiteral("Вот куда я положу ") + booksAcc(count) +
                   QStringLiteral(". Любую строку можно поправить.");
        case Language::zh:
            return QStringLiteral("这 ") + QString::number(count) +
                   QStringLiteral(" 本书我会这样放。任何一行都可以修改。");
    }
    return {};
}

const AppLocalizations& catalogueFor(Language language) {
    static const AppLocalizationsDe de;
    static const AppLocalizationsEn en;
    static const AppLocalizationsRu ru;
    static const AppLocalizationsZh zh;
    switch (language) {
        case Language::de:
            return de;
        case Language::en:
            return en;
        case Language::ru:
            return ru;
        case Language::zh:
            return zh;
    }
    return en;
}

std::optional<Language> languageOf(const QLocale& locale) {
    switch (locale.language()) {
        case QLocale::German:
            return Language::de;
        case QLocale::English:
            return Language::en;
        case QLocale::Russian:
            return Language::ru;
        case QLocale::Chinese:
            return Language::zh;
        default:
            return std::nullopt;
    }
}

QLocale localeOf(Language language) {
    switch (language) {
        case Language::de:
            return QLocale(QLocale::German);
        case Language::en:
            return QLocale(QLocale::English);
        case Language::ru:
            return QLocale(QLocale::Russian);
        case Language::zh:
            return QLocale(QLocale::Chinese);
    }
    return QLocale(QLocale::English);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale) {
    const auto language = languageOf(locale);
    if (!language)
        throw std::invalid_argument(
            "AppLocalizations.delegate failed to load unsupported locale \"" +
            locale.name().toStdString() + "\"");
    switch (*language) {
        case Language::de:
            return std::make_unique<AppLocalizationsDe>();
        case Language::en:
            return std::make_unique<AppLocalizationsEn>();
        case Language::ru:
            return std::make_unique<AppLocalizationsRu>();
        case Language::zh:
            return std::make_unique<AppLocalizationsZh>();
    }
    return std::make_unique<AppLocalizationsEn>();
}

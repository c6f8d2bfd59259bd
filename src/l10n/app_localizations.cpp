#include "l10n/app_localizations.h"

#include <QTranslator>
#include <climits>
#include <stdexcept>
#include <vector>

// The compiled translation files are resources of their own; registering them here also links
// them into a program that takes the application's objects from an archive.
static void registerTranslationResources() { Q_INIT_RESOURCE(l10n); }

namespace {

// The wordings of one language: its compiled translation file (":/l10n/lunoka_<code>.qm",
// used in place) and the text of every registered message, read from it once.
class Wordings {
public:
    explicit Wordings(const QString& code) {
        registerTranslationResources();
        const QString file = QStringLiteral(":/l10n/lunoka_") + code + QStringLiteral(".qm");
        // Without it every text reads as its id.
        if (!m_translator.load(file))
            qWarning("The translation file %s is missing", qPrintable(file));
        const auto& messages = l10n::allMessages();
        m_texts.reserve(messages.size());
        for (const l10n::Message* m : messages) m_texts.push_back(lookUp(m->id, -1));
    }

    QString text(const l10n::Message& message) const {
        if (message.index < m_texts.size()) return m_texts[message.index];
        return lookUp(message.id, -1);
    }

    // The numerus form the language's rules choose for the count, with "%n" written as the
    // count's plain digits.
    QString plural(const char* id, long long count) const {
        const unsigned long long n =
            count < 0 ? 0ULL - static_cast<unsigned long long>(count) : count;
        // The rules of the four languages look at the last two digits and at whether the
        // count is 1: a count past int keeps both.
        const int chosen = n <= INT_MAX ? int(n) : int(n % 100) + 100;
        QString form = lookUp(id, chosen);
        form.replace(QStringLiteral("%n"), QString::number(count));
        return form;
    }

private:
    // The id itself where the file lacks the message, as qtTrId gives it.
    QString lookUp(const char* id, int n) const {
        QString found = m_translator.translate(nullptr, id, nullptr, n);
        return found.isNull() ? QString::fromLatin1(id) : found;
    }

    QTranslator m_translator;
    std::vector<QString> m_texts;  // by Message::index
};

// Read at the first use of the language; shared by every thread after that, and never
// destroyed: a worker still formatting a message while the process ends must not find its
// translator gone.
const Wordings& _wordings(Language language) {
    switch (language) {
        case Language::de: {
            static const Wordings* const de = new Wordings(QStringLiteral("de"));
            return *de;
        }
        case Language::en:
            break;
        case Language::ru: {
            static const Wordings* const ru = new Wordings(QStringLiteral("ru"));
            return *ru;
        }
        case Language::zh: {
            static const Wordings* const zh = new Wordings(QStringLiteral("zh"));
            return *zh;
        }
    }
    static const Wordings* const en = new Wordings(QStringLiteral("en"));
    return *en;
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
    return _wordings(language()).text(message);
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

QString AppLocalizations::fmtReadDaysAgo(long long days) const {
    return _wordings(language()).plural("fmtReadDaysAgo", days);
}

QString AppLocalizations::fmtBooksCount(long long count) const {
    return _wordings(language()).plural("fmtBooksCount", count);
}

QString AppLocalizations::booksAcc(long long count) const {
    return _wordings(language()).plural("booksAcc", count);
}

QString AppLocalizations::filesAcc(long long count) const {
    return _wordings(language()).plural("filesAcc", count);
}

QString AppLocalizations::placeWhereHint(long long count) const {
    return _wordings(language()).plural("placeWhereHint", count);
}

QString AppLocalizations::addReading(long long count) const {
    return _wordings(language()).plural("addReading", count);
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

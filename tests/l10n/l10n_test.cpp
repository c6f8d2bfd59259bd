#include "l10n/l10n.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

#include "l10n/formats_messages.h"
#include "l10n/qt_translations.h"

namespace {

QSet<QString> placeholders(const char* wording) {
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QSet<QString> names;
    auto it = re.globalMatch(QString::fromUtf8(wording));
    while (it.hasNext()) names.insert(it.next().captured(1));
    return names;
}

QList<QLocale> locales(std::initializer_list<const char*> names) {
    QList<QLocale> out;
    for (const char* n : names) out << QLocale(QString::fromLatin1(n));
    return out;
}

}  // namespace

TEST(CatalogueTest, EveryMessageHasAllLanguagesAndOnePlaceholderSet) {
    ASSERT_FALSE(l10n::allMessages().empty());
    QSet<QString> ids;
    for (const l10n::Message* m : l10n::allMessages()) {
        const QString id = QString::fromLatin1(m->id);
        EXPECT_FALSE(ids.contains(id)) << "message defined twice: " << m->id;
        ids.insert(id);
        for (const char* w : {m->en, m->de, m->ru, m->zh}) {
            ASSERT_NE(w, nullptr) << m->id;
            EXPECT_FALSE(QString::fromUtf8(w).trimmed().isEmpty()) << m->id;
            EXPECT_FALSE(QString::fromUtf8(w).contains(QChar::ReplacementCharacter)) << m->id;
            EXPECT_EQ(placeholders(w), placeholders(m->en)) << m->id << ": " << w;
        }
        // Each language has its own wording (the program's name alone may stay the same).
        EXPECT_STRNE(m->en, m->ru) << m->id;
        EXPECT_STRNE(m->en, m->zh) << m->id;
        // "..." is written as the single character, quotes per language.
        for (const char* w : {m->en, m->de, m->ru, m->zh})
            EXPECT_FALSE(QString::fromUtf8(w).contains(QStringLiteral("..."))) << m->id;
        EXPECT_FALSE(QString::fromUtf8(m->ru).contains(QChar(0x201C)))
            << m->id << " uses “ in Russian";
        EXPECT_FALSE(QString::fromUtf8(m->en).contains(QChar(0x00AB)))
            << m->id << " uses « in English";
    }
}

TEST(CatalogueTest, FormatReplacesPlaceholdersOnce) {
    static const l10n::Message sample("testSample", "Open {name} from {place}",
                                      "Öffne {name} aus {place}", "Откройте {name} из {place}",
                                      "从 {place} 打开 {name}");
    const auto& en = catalogueFor(Language::en);
    EXPECT_EQ(
        en.format(sample, {{"name", QStringLiteral("{place}")}, {"place", QStringLiteral("B")}}),
        QStringLiteral("Open {place} from B"));
    EXPECT_EQ(catalogueFor(Language::zh)
                  .format(sample, {{"name", QStringLiteral("A")}, {"place", QStringLiteral("B")}}),
              QStringLiteral("从 B 打开 A"));
}

TEST(CatalogueTest, LookupByLanguageCode) {
    for (const char* code : {"de", "en", "ru", "zh"}) {
        const auto cat = lookupAppLocalizations(QLocale(QString::fromLatin1(code)));
        EXPECT_EQ(cat->localeName(), QString::fromLatin1(code));
    }
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("de_CH")))->localeName(), "de");
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("zh_TW")))->localeName(), "zh");
    EXPECT_THROW(lookupAppLocalizations(QLocale(QStringLiteral("fr"))), std::invalid_argument);
}

TEST(PluralTest, RussianCategories) {
    struct Case {
        long long n;
        PluralCategory category;
        const char* booksAcc;
    };
    const Case cases[] = {
        {1, PluralCategory::one, "1 книгу"},     {2, PluralCategory::few, "2 книги"},
        {5, PluralCategory::many, "5 книг"},     {11, PluralCategory::many, "11 книг"},
        {21, PluralCategory::one, "21 книгу"},   {22, PluralCategory::few, "22 книги"},
        {112, PluralCategory::many, "112 книг"}, {0, PluralCategory::many, "0 книг"},
        {14, PluralCategory::many, "14 книг"},   {104, PluralCategory::few, "104 книги"},
    };
    const auto& ru = catalogueFor(Language::ru);
    for (const Case& c : cases) {
        EXPECT_EQ(pluralCategory(Language::ru, c.n), c.category) << c.n;
        EXPECT_EQ(ru.booksAcc(c.n), QString::fromUtf8(c.booksAcc));
    }
    EXPECT_EQ(ru.fmtBooksCount(1), QStringLiteral("1 книга"));
    EXPECT_EQ(ru.fmtBooksCount(3), QStringLiteral("3 книги"));
    EXPECT_EQ(ru.filesAcc(5), QStringLiteral("5 файлов"));
    EXPECT_EQ(ru.addReading(21), QStringLiteral("Читаю 21 книгу…"));
}

TEST(PluralTest, MessagesInEveryLanguage) {
    const auto& en = catalogueFor(Language::en);
    const auto& de = catalogueFor(Language::de);
    const auto& ru = catalogueFor(Language::ru);
    const auto& zh = catalogueFor(Language::zh);
    EXPECT_EQ(en.booksAcc(1), "1 book");
    EXPECT_EQ(en.booksAcc(2), "2 books");
    EXPECT_EQ(en.booksAcc(0), "0 books");
    EXPECT_EQ(en.fmtReadDaysAgo(3), "read 3 days ago");
    EXPECT_EQ(en.fmtReadDaysAgo(1), "read 1 day ago");
    EXPECT_EQ(de.fmtReadDaysAgo(3), "vor 3 Tagen gelesen");
    EXPECT_EQ(ru.fmtReadDaysAgo(3), QStringLiteral("читал 3 дня назад"));
    EXPECT_EQ(ru.fmtReadDaysAgo(21), QStringLiteral("читал 21 день назад"));
    EXPECT_EQ(zh.fmtReadDaysAgo(3), QStringLiteral("3 天前读过"));
    EXPECT_EQ(en.placeWhereHint(1), "Here's where I'll put 1 book. You can correct any line.");
    EXPECT_EQ(de.placeWhereHint(2),
              QStringLiteral("Hierhin lege ich 2 Bücher. Jede Zeile lässt sich korrigieren."));
    EXPECT_EQ(ru.placeWhereHint(5),
              QStringLiteral("Вот куда я положу 5 книг. Любую строку можно поправить."));
    EXPECT_EQ(zh.placeWhereHint(4), QStringLiteral("这 4 本书我会这样放。任何一行都可以修改。"));
    EXPECT_EQ(de.filesAcc(1), "1 Datei");
    EXPECT_EQ(zh.addReading(7), QStringLiteral("正在读取 7 本书…"));
    EXPECT_EQ(de.fmtBooksCount(1), "1 Buch");
}

TEST(LanguageChoiceTest, ResolvesLocales) {
    const auto& sup = L10n::supportedLocales();
    EXPECT_EQ(L10n::resolve(locales({"fr", "de"}), sup).language(), QLocale::German);
    EXPECT_EQ(L10n::resolve(locales({"fr"}), sup).language(), QLocale::English);
    EXPECT_EQ(L10n::resolve(locales({"de_CH"}), sup).language(), QLocale::German);
    EXPECT_EQ(L10n::resolve(std::nullopt, sup).language(), QLocale::English);
    EXPECT_EQ(L10n::resolve(QList<QLocale>{}, sup).language(), QLocale::English);
    EXPECT_EQ(L10n::resolve(locales({"iw"}), locales({"he", "ru"})).language(), QLocale::Hebrew);
    // The setting wins over the system; an unknown setting leaves the system to decide.
    EXPECT_EQ(L10n::localeInForce(QStringLiteral("ru"), locales({"de", "en"})).language(),
              QLocale::Russian);
    EXPECT_EQ(L10n::localeInForce(QStringLiteral("fr"), locales({"zh_TW"})).language(),
              QLocale::Chinese);
    EXPECT_EQ(L10n::localeInForce(QString(), locales({"fr", "de"})).language(), QLocale::German);
    EXPECT_EQ(L10n::fromSetting(QString()), std::nullopt);
    EXPECT_EQ(L10n::fromSetting(QStringLiteral("zh"))->language(), QLocale::Chinese);
    EXPECT_EQ(L10n::fromSetting(QStringLiteral("de_CH")), std::nullopt);
}

TEST(LanguageChoiceTest, UseSchedulesOneRebuildOnLaterChanges) {
    L10n::resetForTests();
    EXPECT_EQ(L10n::current().localeName(), "ru");  // before the first build
    QSignalSpy spy(L10n::notifier(), &L10nNotifier::rebuildRequested);
    L10n::use(QLocale(QStringLiteral("en")));
    EXPECT_EQ(L10n::current().localeName(), "en");
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);  // the first build replaces the catalogue without a rebuild
    L10n::use(QLocale(QStringLiteral("de")));
    EXPECT_EQ(L10n::current().localeName(), "de");
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    L10n::use(QLocale(QStringLiteral("de")));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

TEST(LanguageChoiceTest, WorkerThreadUsesCallersLanguage) {
    L10n::resetForTests();
    L10n::use(QLocale(QStringLiteral("en")));
    QString inWorker;
    QThread* worker = QThread::create([&] {
        L10n::ThreadLanguage scope(Language::de);
        inWorker = L10n::current().text(msg::fileDamagedOrNotBook);
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(inWorker, QStringLiteral("Die Datei ist beschädigt oder kein Buch"));
    EXPECT_EQ(L10n::current().text(msg::fileDamagedOrNotBook),
              QStringLiteral("The file is damaged or isn't a book"));
}

TEST(QtTranslationsTest, StandardTextsFollowTheLanguage) {
    installQtTranslations(QLocale(QStringLiteral("de")));
    const QString german = QCoreApplication::translate("QPlatformTheme", "Cancel");
    installQtTranslations(QLocale(QStringLiteral("ru")));
    const QString russian = QCoreApplication::translate("QPlatformTheme", "Cancel");
    installQtTranslations(QLocale(QStringLiteral("en")));
    EXPECT_EQ(german, QStringLiteral("Abbrechen"));
    EXPECT_EQ(russian, QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

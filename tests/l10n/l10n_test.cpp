/*
 * Holds the message catalogue to its sources: regular expressions pull the declarations out of
 * src/, an XML reader pulls the wordings out of the translation files, and the catalogue tests
 * compare both with what the running program registered. Because the declarations come from text
 * and not from the linked program, a message that is declared but never registers still shows up.
 * The later tests check plural forms, language choice and Qt's own texts against fixed strings.
 * Some of them change state that outlives the test, namely the language held by L10n and the
 * installed Qt translations, so the ones that call L10n::use() reset it first.
 */
#include "l10n/l10n.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <vector>

#include "l10n/add_books_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/qt_translations.h"
#include "test_support.h"

namespace {

// The order is shared: index i means the same language here, in kLanguages, in the files array and
// in formCount below, and the tests address files[1] as English, files[2] as Russian and files[3]
// as Chinese. A new language needs its place in all of them and a higher bound in the loops that
// stop at 4.
const char* const kLanguageCodes[] = {"de", "en", "ru", "zh"};
const Language kLanguages[] = {Language::de, Language::en, Language::ru, Language::zh};
// The ids of the messages with a count. The catalogue offers them as methods such as booksAcc(n),
// so they are listed by hand; a numerus message in a translation file that is neither listed here
// nor declared in src/ fails as unknown.
const char* const kPlurals[] = {"fmtReadDaysAgo", "fmtBooksCount",  "booksAcc",
                                "filesAcc",       "placeWhereHint", "addReading"};

// Collects the names between braces, without the braces: "Copying {position} of {count}: {title}"
// gives position, count and title. A set ignores order and repeats, so a translation may move its
// placeholders around but may not drop or add one.
QSet<QString> placeholders(const QString& wording) {
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QSet<QString> names;
    auto it = re.globalMatch(wording);
    while (it.hasNext()) names.insert(it.next().captured(1));
    return names;
}

QList<QLocale> locales(std::initializer_list<const char*> names) {
    QList<QLocale> out;
    for (const char* n : names) out << QLocale(QString::fromLatin1(n));
    return out;
}

// One message element of a translation file.
struct TsMessage {
    QString source;
    QString translation;  // a message without a count
    QStringList forms;    // a message with a count: its numerus forms
    bool numerus = false;
    // False as soon as the translation element has a type attribute, such as Qt Linguist's
    // "unfinished".
    bool finished = true;
    // How many message elements carried this id. The hash merges duplicates into one entry, so
    // this count is what reveals them.
    int seen = 0;
};

// The messages of src/l10n/translations/lunoka_<code>.ts by id, with the file's language.
struct TsFile {
    QString language;
    QHash<QString, TsMessage> messages;
    // Empty after a complete read, otherwise the text of the file error or the XML error. Messages
    // read before an XML error stay in the hash.
    QString error;
};

// Reads the file in one pass over its start elements: each message element selects an entry by id,
// and the source, translation and numerusform elements after it fill that entry.
TsFile readTs(const char* code) {
    TsFile file;
    QFile f(testing_support::sourcePath(
        QStringLiteral("src/l10n/translations/lunoka_%1.ts").arg(QString::fromLatin1(code))));
    if (!f.open(QIODevice::ReadOnly)) {
        file.error = f.errorString();
        return file;
    }
    QXmlStreamReader xml(&f);
    // Null until the first message, so that elements before it are skipped. It points into the
    // hash, where an insertion may move the entries; it stays valid because the only insertion is
    // the one that sets it anew.
    TsMessage* current = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = xml.name();
        if (name == u"TS") {
            file.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == u"message") {
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            // Creates the entry at the first sight of an id and returns the existing one for a
            // duplicate, whose translation then replaces the earlier one while its numerus forms
            // are added to the list.
            current = &file.messages[id];
            ++current->seen;
            current->numerus = xml.attributes().value(QLatin1String("numerus")) == u"yes";
        } else if (current && name == u"source") {
            current->source = xml.readElementText();
        } else if (current && name == u"translation") {
            const auto type = xml.attributes().value(QLatin1String("type"));
            current->finished = type.isEmpty();
            // By default readElementText() treats a child element as an error, so it must not run
            // on a translation that holds numerusform elements.
            if (current->numerus) continue;  // its numerusform children follow
            current->translation = xml.readElementText();
        } else if (current && name == u"numerusform") {
            current->forms.append(xml.readElementText());
        }
    }
    // atEnd() also becomes true on malformed XML, so the loop ends the same way for a broken file
    // and a whole one; only hasError() tells them apart.
    if (xml.hasError()) file.error = xml.errorString();
    return file;
}

// A message that no translation file holds. Registered when the program starts, like the
// program's own, so that every test of this process sees the same catalogue; the checks of the
// program's messages leave it out.
const l10n::Message kAbsentMessage("noSuchMessageInTheFiles");

// The program's messages: allMessages() without this file's own.
std::vector<const l10n::Message*> programMessages() {
    std::vector<const l10n::Message*> out;
    for (const l10n::Message* m : l10n::allMessages())
        if (m != &kAbsentMessage) out.push_back(m);
    return out;
}

// Built at the first call and kept, which relies on registration being over by then. Of two
// messages with the same id only the later one stays, so duplicates have to be looked for in
// programMessages().
const QHash<QString, const l10n::Message*>& messagesById() {
    static const QHash<QString, const l10n::Message*> byId = [] {
        QHash<QString, const l10n::Message*> out;
        for (const l10n::Message* m : programMessages()) out.insert(QString::fromLatin1(m->id), m);
        return out;
    }();
    return byId;
}

// One message declaration in the program's sources.
struct Declaration {
    QString name;  // the C++ name
    QString id;
    QString file;  // below src/
};

// Every message declaration in src/, read from the sources themselves. What a program
// registers depends on the units it links and the headers those include; the sources do not.
const std::vector<Declaration>& declarations() {
    static const std::vector<Declaration> found = [] {
        // Captures the C++ name and the id of a declaration whose only argument is a string
        // literal, in braces or parentheses. \s also matches line breaks, so a wrapped declaration
        // is found, while a pointer such as `const l10n::Message* m` is not, as the name must
        // follow the type after white space.
        static const QRegularExpression re(QStringLiteral(
            "\\bl10n::Message\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*[{(]\\s*\"([^\"]*)\"\\s*[})]"));
        // The option lets the dot cross line breaks, so a block comment is removed whole, and the
        // lazy .*? stops at the first closing mark. The // branch excludes the line break itself
        // and so still ends with its line.
        static const QRegularExpression comment(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                                QRegularExpression::DotMatchesEverythingOption);
        const QDir src(testing_support::sourcePath(QStringLiteral("src")));
        QStringList files;
        QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << src.relativeFilePath(it.next());
        // A directory iterator promises no order; sorting keeps the list, and which of two
        // duplicates is reported as the first, the same on every machine.
        files.sort();
        std::vector<Declaration> out;
        for (const QString& file : std::as_const(files)) {
            QString text = QString::fromUtf8(testing_support::readFileBytes(src.filePath(file)));
            // A declaration shown in a comment is none.
            text.remove(comment);
            auto match = re.globalMatch(text);
            while (match.hasNext()) {
                const auto m = match.next();
                out.push_back({m.captured(1), m.captured(2), file});
            }
        }
        return out;
    }();
    return found;
}

QSet<QString> declaredIds() {
    QSet<QString> ids;
    for (const Declaration& d : declarations()) ids.insert(d.id);
    return ids;
}

}  // namespace

// Each text is declared once in the sources, named after its id, and registered in a program
// that links the application's units (this one links them all): the checks below take the
// declarations from the sources, and what registers matches them both ways.
TEST(CatalogueTest, EveryDeclarationIsNamedAfterItsIdAndRegistered) {
    // A floor against passing on nothing: if the pattern or the path to src/ stopped matching, the
    // loop over the declarations would have nothing to check.
    ASSERT_GT(declarations().size(), 400u);
    QHash<QString, QString> fileOf;
    for (const Declaration& d : declarations()) {
        EXPECT_EQ(d.name, d.id) << d.file.toStdString() << ": the id of " << d.name.toStdString();
        // The check has to come before the insert, which would make the id present in every case;
        // until then fileOf still names the file of the earlier declaration.
        EXPECT_FALSE(fileOf.contains(d.id))
            << d.id.toStdString() << " declared in " << fileOf.value(d.id).toStdString()
            << " and in " << d.file.toStdString();
        fileOf.insert(d.id, d.file);
    }
    // From here both directions are compared: first what is registered but was not found in the
    // sources, then what the sources declare but this program did not register.
    for (const l10n::Message* m : programMessages())
        EXPECT_TRUE(fileOf.contains(QString::fromLatin1(m->id)))
            << m->id << " is registered but not declared as `inline const l10n::Message " << m->id
            << "{\"" << m->id << "\"};` in src/";
    for (auto it = fileOf.cbegin(); it != fileOf.cend(); ++it)
        EXPECT_TRUE(messagesById().contains(it.key()))
            << it.key().toStdString() << " (" << it.value().toStdString()
            << ") is not registered: no unit of src/ includes its header";
}

// The translation files hold every message once in each language, with one placeholder set
// and the conventions of each language; the plural messages have the numerus forms of the
// language's rules.
TEST(CatalogueTest, EveryMessageHasAllLanguagesAndOnePlaceholderSet) {
    ASSERT_FALSE(programMessages().empty());
    // Filled from the list and not from messagesById(), where a duplicate id would already have
    // vanished.
    QSet<QString> registered;
    for (const l10n::Message* m : programMessages()) {
        const QString id = QString::fromLatin1(m->id);
        EXPECT_FALSE(registered.contains(id)) << "message defined twice: " << m->id;
        registered.insert(id);
    }
    // Every declaration in the sources, whether or not this program registers it.
    const QSet<QString> ids = declaredIds();
    ASSERT_FALSE(ids.isEmpty());
    TsFile files[4];
    for (int i = 0; i < 4; ++i) {
        files[i] = readTs(kLanguageCodes[i]);
        // A fatal check, since the loops below look up entries in all four files and would report
        // every message of an unreadable one.
        ASSERT_TRUE(files[i].error.isEmpty())
            << kLanguageCodes[i] << ": " << files[i].error.toStdString();
    }
    EXPECT_EQ(files[0].language, "de");
    EXPECT_EQ(files[1].language, "en");
    EXPECT_EQ(files[2].language, "ru");
    EXPECT_EQ(files[3].language, "zh_CN");
    const TsFile& english = files[1];
    for (int i = 0; i < 4; ++i) {
        const char* code = kLanguageCodes[i];
        const TsFile& file = files[i];
        // Nothing in a file that the program does not name.
        for (auto it = file.messages.cbegin(); it != file.messages.cend(); ++it) {
            // The plural ids are not among the declared ones, so an entry is known if it is in
            // either list, and its numerus attribute must agree with the list it belongs to.
            const bool isPlural =
                std::find(std::begin(kPlurals), std::end(kPlurals), it.key()) != std::end(kPlurals);
            EXPECT_TRUE(ids.contains(it.key()) || isPlural)
                << code << ": no message " << it.key().toStdString();
            EXPECT_EQ(it->seen, 1) << code << ": " << it.key().toStdString();
            EXPECT_TRUE(it->finished) << code << ": unfinished " << it.key().toStdString();
            EXPECT_EQ(it->numerus, isPlural) << code << ": " << it.key().toStdString();
        }
        for (const QString& id : std::as_const(ids)) {
            ASSERT_TRUE(file.messages.contains(id)) << code << " lacks " << id.toStdString();
            // The file is const here, so operator[] inserts nothing and returns a copy, which the
            // reference keeps alive to the end of the loop body.
            const TsMessage& m = file.messages[id];
            const QString& w = m.translation;
            const std::string where = std::string(code) + " " + id.toStdString() + ": ";
            EXPECT_FALSE(w.trimmed().isEmpty()) << where;
            // U+FFFD stands where bytes could not be decoded, so its presence points to text
            // damaged by a wrong encoding.
            EXPECT_FALSE(w.contains(QChar::ReplacementCharacter)) << where;
            EXPECT_EQ(placeholders(w), placeholders(english.messages[id].translation))
                << where << w.toStdString();
            // The source Qt Linguist shows is the English wording.
            EXPECT_EQ(m.source, english.messages[id].translation) << where;
            // "..." is written as the single character, quotes per language.
            EXPECT_FALSE(w.contains(QStringLiteral("..."))) << where;
        }
        // Numerus forms per language in the order of kLanguageCodes: German and English have two,
        // Russian three, Chinese one.
        const int formCount[] = {2, 2, 3, 1};
        for (const char* p : kPlurals) {
            const QString id = QString::fromLatin1(p);
            ASSERT_TRUE(file.messages.contains(id)) << code << " lacks " << p;
            const TsMessage& m = file.messages[id];
            ASSERT_EQ(m.forms.size(), formCount[i]) << code << " " << p;
            for (const QString& form : m.forms) {
                // Even the singular form needs %n instead of a written "1": in Russian it also
                // serves 21, as in "21 книгу".
                EXPECT_EQ(form.count(QStringLiteral("%n")), 1) << code << " " << p;
                EXPECT_FALSE(form.contains(QStringLiteral("..."))) << code << " " << p;
            }
        }
    }
    for (const QString& id : std::as_const(ids)) {
        // Only Russian and Chinese are compared with the English wording; a German text equal to
        // it passes. Since files itself is not const, operator[] on files[2] and files[3] would
        // insert an empty entry for an absent id, but the assertions above have shown that each id
        // is there.
        const QString en = english.messages[id].translation;
        // Each language has its own wording (the program's name alone may stay the same).
        EXPECT_NE(en, files[2].messages[id].translation) << id.toStdString();
        EXPECT_NE(en, files[3].messages[id].translation) << id.toStdString();
        EXPECT_FALSE(files[2].messages[id].translation.contains(QChar(0x201C)))
            << id.toStdString() << " uses “ in Russian";
        EXPECT_FALSE(en.contains(QChar(0x00AB))) << id.toStdString() << " uses « in English";
    }
}

// The program speaks Russian in the masculine first person and addresses the user formally;
// German addresses the user with "Sie".
TEST(CatalogueTest, RussianIsMasculineAndFormalGermanFormal) {
    // Matches "я", an optional "не" and a word ending in -ла or -лась: "Я не нашла" is caught, "Я
    // не нашёл" is not. The [^\p{L}] groups mark the word edges because \b knows only ASCII
    // letters unless Unicode properties are switched on.
    static const QRegularExpression feminine(
        QStringLiteral("(^|[^\\p{L}])[Яя]\\s+(не\\s+)?(\\p{L}+ла|\\p{L}+лась)([^\\p{L}]|$)"));
    static const QRegularExpression informalRu(
        QStringLiteral(
            "(^|[^\\p{L}])(ты|тебя|тебе|тобой|твой|твоя|твоё|твои|твоих|твоим)([^\\p{L}]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Whole words only: "dir" is caught, "direkt" is not.
    static const QRegularExpression informalDe(
        QStringLiteral("(^|[^\\p{L}])(du|dich|dir|dein|deine|deinen|deinem|deiner)([^\\p{L}]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const TsFile ru = readTs("ru");
    const TsFile de = readTs("de");
    ASSERT_FALSE(ru.messages.isEmpty());
    ASSERT_FALSE(de.messages.isEmpty());
    for (auto it = ru.messages.cbegin(); it != ru.messages.cend(); ++it) {
        // A message with a count has an empty translation, so its forms are read instead. The
        // conditional yields a list by value, which the range-for keeps alive for the whole loop.
        for (const QString& w : it->forms.isEmpty() ? QStringList{it->translation} : it->forms) {
            EXPECT_FALSE(feminine.match(w).hasMatch())
                << it.key().toStdString() << ": " << w.toStdString();
            EXPECT_FALSE(informalRu.match(w).hasMatch())
                << it.key().toStdString() << ": " << w.toStdString();
        }
    }
    for (auto it = de.messages.cbegin(); it != de.messages.cend(); ++it) {
        for (const QString& w : it->forms.isEmpty() ? QStringList{it->translation} : it->forms)
            EXPECT_FALSE(informalDe.match(w).hasMatch())
                << it.key().toStdString() << ": " << w.toStdString();
    }
}

// The catalogue gives each message's translation as its language's file holds it: the files are
// compiled into the program, and every registered text is read from them.
TEST(CatalogueTest, EveryTextReadsAsItsTranslation) {
    ASSERT_FALSE(programMessages().empty());
    for (int i = 0; i < 4; ++i) {
        const TsFile file = readTs(kLanguageCodes[i]);
        ASSERT_TRUE(file.error.isEmpty()) << kLanguageCodes[i] << ": " << file.error.toStdString();
        const AppLocalizations& catalogue = catalogueFor(kLanguages[i]);
        // kAbsentMessage has to be left out, as programMessages() does: no file holds its id, so
        // the assertion below would stop the test.
        for (const l10n::Message* m : programMessages()) {
            const QString id = QString::fromLatin1(m->id);
            ASSERT_TRUE(file.messages.contains(id)) << kLanguageCodes[i] << " lacks " << m->id;
            EXPECT_EQ(catalogue.text(*m).toStdString(), file.messages[id].translation.toStdString())
                << kLanguageCodes[i] << " " << m->id;
        }
    }
}

// An inserted value is not scanned again: the position is given as the text "{count}" and must
// come out unchanged. Replacing one name after the other in the whole string could turn it into
// "Copying B of B: T".
TEST(CatalogueTest, FormatReplacesPlaceholdersOnce) {
    const auto& en = catalogueFor(Language::en);
    EXPECT_EQ(en.format(msg::addCopyingOneFmt, {{"position", QStringLiteral("{count}")},
                                                {"count", QStringLiteral("B")},
                                                {"title", QStringLiteral("T")}}),
              QStringLiteral("Copying {count} of B: T"));
    EXPECT_EQ(catalogueFor(Language::zh)
                  .format(msg::addCopyingOneFmt, {{"position", QStringLiteral("A")},
                                                  {"count", QStringLiteral("B")},
                                                  {"title", QStringLiteral("T")}}),
              QStringLiteral("正在复制第 A 本，共 B 本：T"));
}

// A message that a translation file lacks reads as its id, and a count past int takes the
// form of its last digits.
TEST(CatalogueTest, MissingMessageAndLargeCounts) {
    EXPECT_EQ(catalogueFor(Language::de).text(kAbsentMessage),
              QStringLiteral("noSuchMessageInTheFiles"));
    // Russian goes by the last two digits: 21 takes the form of 1, while 12 takes the form for
    // many although it ends in 2. Cut to 32 bits, 10000000021 would become 1410065429 and take
    // "книг" instead of "книгу".
    EXPECT_EQ(catalogueFor(Language::ru).booksAcc(10'000'000'021LL),
              QStringLiteral("10000000021 книгу"));
    EXPECT_EQ(catalogueFor(Language::ru).booksAcc(10'000'000'012LL),
              QStringLiteral("10000000012 книг"));
    // This is 2^32 + 1, which would become 1 if cut to 32 bits and then read "book".
    EXPECT_EQ(catalogueFor(Language::en).booksAcc(4'294'967'297LL),
              QStringLiteral("4294967297 books"));
}

// The lookup goes by language and drops the territory, so de_CH finds de and zh_TW finds zh. An
// unsupported language throws here, unlike L10n::resolve(), which falls back to English.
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
    // The form "one" takes numbers ending in 1 except 11, "few" those ending in 2 to 4 except 12
    // to 14, and "many" the rest, zero included. The last two digits decide: 112 ends in 12 and is
    // many, 104 ends in 04 and is few.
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
    // The grammatical case differs between messages, not only the number: fmtBooksCount(1) gives
    // "1 книга" where booksAcc(1) gives "1 книгу", so the two cannot share their forms.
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
    // Zero takes the plural form in English.
    EXPECT_EQ(en.booksAcc(0), "0 books");
    EXPECT_EQ(en.fmtReadDaysAgo(3), "read 3 days ago");
    EXPECT_EQ(en.fmtReadDaysAgo(1), "read 1 day ago");
    EXPECT_EQ(de.fmtReadDaysAgo(3), "vor 3 Tagen gelesen");
    EXPECT_EQ(ru.fmtReadDaysAgo(3), QStringLiteral("читал 3 дня назад"));
    EXPECT_EQ(ru.fmtReadDaysAgo(21), QStringLiteral("читал 21 день назад"));
    // Chinese has a single form, whatever the count.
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

// The preferred locales are tried in order and the first with a supported language wins: {fr, de}
// skips French and gives German. No match, no list and an empty list all end in English.
TEST(LanguageChoiceTest, ResolvesLocales) {
    const auto& sup = L10n::supportedLocales();
    EXPECT_EQ(L10n::resolve(locales({"fr", "de"}), sup).language(), QLocale::German);
    EXPECT_EQ(L10n::resolve(locales({"fr"}), sup).language(), QLocale::English);
    EXPECT_EQ(L10n::resolve(locales({"de_CH"}), sup).language(), QLocale::German);
    EXPECT_EQ(L10n::resolve(std::nullopt, sup).language(), QLocale::English);
    EXPECT_EQ(L10n::resolve(QList<QLocale>{}, sup).language(), QLocale::English);
    // "iw" is the former code of Hebrew, now "he". The test passes its own supported list, so it
    // does not depend on the languages the program ships.
    EXPECT_EQ(L10n::resolve(locales({"iw"}), locales({"he", "ru"})).language(), QLocale::Hebrew);
    // The setting wins over the system; an unknown setting leaves the system to decide.
    EXPECT_EQ(L10n::localeInForce(QStringLiteral("ru"), locales({"de", "en"})).language(),
              QLocale::Russian);
    EXPECT_EQ(L10n::localeInForce(QStringLiteral("fr"), locales({"zh_TW"})).language(),
              QLocale::Chinese);
    EXPECT_EQ(L10n::localeInForce(QString(), locales({"fr", "de"})).language(), QLocale::German);
    // A setting has to be one of the plain codes: "de_CH" is refused here, although resolve()
    // accepts it as a system locale.
    EXPECT_EQ(L10n::fromSetting(QString()), std::nullopt);
    EXPECT_EQ(L10n::fromSetting(QStringLiteral("zh"))->language(), QLocale::Chinese);
    EXPECT_EQ(L10n::fromSetting(QStringLiteral("de_CH")), std::nullopt);
}

TEST(LanguageChoiceTest, UseSchedulesOneRebuildOnLaterChanges) {
    // Earlier tests in the same process may have chosen a language already; without the reset the
    // first use() below would not count as the first build.
    L10n::resetForTests();
    EXPECT_EQ(L10n::current().localeName(), "ru");  // before the first build
    // The spy records only signals sent after it is connected, so it must exist before the first
    // use().
    QSignalSpy spy(L10n::notifier(), &L10nNotifier::rebuildRequested);
    L10n::use(QLocale(QStringLiteral("en")));
    EXPECT_EQ(L10n::current().localeName(), "en");
    // The rebuild is scheduled and arrives through the event loop. Without running the loop first,
    // a count of 0 would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);  // the first build replaces the catalogue without a rebuild
    L10n::use(QLocale(QStringLiteral("de")));
    EXPECT_EQ(L10n::current().localeName(), "de");
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    // Choosing the language already in force schedules nothing, so the count stays at 1.
    L10n::use(QLocale(QStringLiteral("de")));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

TEST(LanguageChoiceTest, WorkerThreadUsesCallersLanguage) {
    L10n::resetForTests();
    L10n::use(QLocale(QStringLiteral("en")));
    QString inWorker;
    QThread* worker = QThread::create([&] {
        // The scope sets the language for this thread alone: the worker reads German while the
        // main thread keeps English, as the last check confirms.
        L10n::ThreadLanguage scope(Language::de);
        inWorker = L10n::current().text(msg::fileDamagedOrNotBook);
    });
    worker->start();
    // wait() returns once the function has finished, so inWorker can be read without a lock and
    // the thread object deleted; QThread::create() leaves that deletion to the caller.
    worker->wait();
    delete worker;
    EXPECT_EQ(inWorker, QStringLiteral("Die Datei ist beschädigt oder kein Buch"));
    EXPECT_EQ(L10n::current().text(msg::fileDamagedOrNotBook),
              QStringLiteral("The file is damaged or isn't a book"));
}

// Each install must replace the one before. translate() consults the translators present at the
// time of the call, so the German and Russian texts are taken between installs. English comes last
// to show that the Russian text is gone again.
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

#pragma once

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "library/import_test_support.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "shelf_test_support.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/shelf/add/add_books_test_support.h"

// The shelf's menu commands and its bringing back, over a real library folder and database.
namespace shelf_menu_test {

using Json = nlohmann::ordered_json;
using shelf_test::settle;
using shelf_test::waitUntil;

inline QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

inline QByteArray bookBytes(const QString& title) {
    import_test::Fb2Book book;
    book.title = title;
    return book.bytes();
}

// A library folder with book files and, when wanted, the automatic shelf copy, over an empty
// database; the shelf over it with a settings store and the window's snacks recorded.
struct MenuWindow {
    shelf_test::ShelfWindow w;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store = SettingsStore::load(preferences);
    add_books_test::LayerLog layers{&w.window};
    QStringList snacks;

    MenuWindow() {
        w.context.provide<SettingsStore>(store.get());
        QObject::connect(&w.snacks, &SnackHost::snackShown,
                         [this](const QString& text) { snacks << text; });
    }

    QString root() const { return w.library.root(); }
    // A book file below the root; its content hash.
    QString put(const QString& title) {
        const QByteArray bytes = bookBytes(title);
        import_test::writeFileBytes(root() + "/Ivo Brandt/" + title + ".fb2", bytes);
        return sha1(bytes);
    }
    void putCopy(const QByteArray& bytes) {
        import_test::writeFileBytes(root() + "/" + kShelfCopyFileName, bytes);
    }

    ShelfScreen& open() { return w.open(); }
    ShelfScreenState& state() { return *w.screen->state(); }
    // Waits until the quiet bringing back of the first load has ended.
    testing::AssertionResult quietRunEnded() {
        testing::AssertionResult ended =
            waitUntil([&] { return state().autoBringBackTried() && !state().returning(); });
        settle();
        return ended;
    }
    DialogLayer* layer(const char* name) const {
        for (OverlayLayer* l : w.overlays.layers())
            if (l->objectName() == QLatin1String(name)) return qobject_cast<DialogLayer*>(l);
        return nullptr;
    }
    QString title(DialogLayer* dialog) const {
        const auto labels = dialog->findChildren<ElidedLabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
    QList<BookRecord> books() { return library_test::await(w.library.repo->all()); }
    // Clicks the empty view's button, which starts a run.
    bool bringBack() {
        auto* button = w.screen->findChild<QPushButton*>("shelf-empty-return");
        if (!button || !button->isVisible()) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return state().returning().has_value();
    }
};

// A shelf copy of books with these hashes, each read to 0.4 with a bookmark on the first.
inline QByteArray copyOf(const QStringList& hashes, std::optional<Json> settings = std::nullopt) {
    Json copy{{"kind", "lunoka-reader-shelf"}, {"version", 1}, {"savedAt", "2026-03-05T10:00:00"}};
    Json books = Json::array();
    for (const QString& hash : hashes) {
        books.push_back({{"hash", hash.toStdString()},
                         {"title", "Old title"},
                         {"author", "Ivo Brandt"},
                         {"series", nullptr},
                         {"series_index", nullptr},
                         {"status", "reading"},
                         {"added_at", 1700000000000},
                         {"last_opened_at", 1772700000000},
                         {"progress", 0.4},
                         {"position", R"({"b":3,"c":7})"},
                         {"pdf_page", nullptr},
                         {"reading_seconds", 600},
                         {"start_progress", 0.0}});
    }
    Json marks = Json::array();
    for (int i = 0; i < 2; ++i) {
        marks.push_back({{"hash", hashes.value(0).toStdString()},
                         {"position", R"({"b":5,"c":0})"},
                         {"pdf_page", nullptr},
                         {"excerpt", "mark " + std::to_string(i)},
                         {"note", nullptr},
                         {"created_at", 1772700000000 + i}});
    }
    copy["books"] = books;
    copy["bookmarks"] = marks;
    if (settings) copy["settings"] = *settings;
    const std::string text = copy.dump(1);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Makes every later insert of a book fail, as a full disk does.
inline void failInserts(const QString& databaseFile) {
    library_test::runSql(databaseFile,
                         "CREATE TRIGGER no_books BEFORE INSERT ON books BEGIN "
                         "SELECT RAISE(ABORT, 'database or disk is full'); END;");
}

// The shelf of an empty library after its quiet run found nothing, with books put in the
// folder since.
inline ShelfScreen& afterAQuietRun(MenuWindow& r, const QStringList& titles) {
    ShelfScreen& screen = r.open();
    r.quietRunEnded();
    for (const QString& title : titles) r.put(title);
    return screen;
}

// The message of a dialog: its second text.
inline QString messageOf(DialogLayer* dialog) {
    const auto labels = dialog ? dialog->findChildren<ElidedLabel*>() : QList<ElidedLabel*>();
    return labels.value(1) ? labels.value(1)->text() : QString();
}

// The problem dialog has that title, a message that begins and ends so, and the details to
// copy exactly when `details`.
inline void expectProblem(DialogLayer* problem, const QString& title, const QString& begins,
                          const QString& ends, bool details) {
    ASSERT_NE(problem, nullptr);
    const auto labels = problem->findChildren<ElidedLabel*>();
    EXPECT_EQ(labels.value(0) ? labels.value(0)->text() : QString(), title);
    const QString message = messageOf(problem);
    EXPECT_TRUE(message.startsWith(begins)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(ends)) << message.toStdString();
    EXPECT_EQ(problem->findChild<QWidget*>("problem-details") != nullptr, details);
}

}  // namespace shelf_menu_test

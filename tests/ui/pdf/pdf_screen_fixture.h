#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "base/scheduler.h"
#include "formats/pdf/pdf_fixtures.h"
#include "library/library_test_support.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

// A window like the program's: a root with its application context (a real library in a
// temporary folder, the settings store, the navigation stack) and its overlay host, the shelf
// as the home screen, and PDF books written by QPdfWriter.
class PdfScreenFixture : public ::testing::Test {
protected:
    PdfScreenFixture() {
        settings = SettingsStore::load(preferences);
        root.resize(480, 640);
        context = new AppContext(&root);
        overlays = new OverlayHost(&root);
        stack = new NavigationStack(&root);
        stack->setAnimated(false);
        stack->resize(root.size());
        stack->setHome(new QWidget);
        context->provide<LibraryRepository>(lib.repo.get());
        context->provide<SettingsStore>(settings.get());
        context->provide<NavigationStack>(stack);
        root.show();
    }

    ~PdfScreenFixture() override {
        // The screens go first, then the writes they started complete.
        stack->goHome();
        settle();
    }

    // A PDF book of `pages` pages in the library.
    BookRecord addPdf(int pages, const QString& title = QStringLiteral("Atlas"),
                      std::optional<int> savedPage = std::nullopt) {
        const QString path = lib.dir.filePath(QStringLiteral("%1-%2.pdf").arg(title).arg(++files));
        EXPECT_TRUE(pdf_fixtures::writeFile(path, pdf_fixtures::writerPdf(pages)));
        return addFile(path, title, savedPage);
    }

    BookRecord addFile(const QString& path, const QString& title = QStringLiteral("Atlas"),
                       std::optional<int> savedPage = std::nullopt) {
        NewBook book;
        book.path = path;
        book.format = BookFormat::pdf;
        book.title = title;
        book.author = QStringLiteral("Ivo Brandt");
        book.sizeBytes = 1000;
        book.hash = QString::number(qHash(path), 16).rightJustified(40, u'0');
        BookRecord record = library_test::await(lib.repo->insertBook(book));
        if (savedPage)
            library_test::await(lib.repo->savePosition(record.id, 0.5, std::nullopt, *savedPage));
        lib.events = 0;
        return record;
    }

    // Pushes the screen of the book; it starts loading after its first frame.
    PdfScreen* push(std::int64_t bookId, std::optional<int> initialPage = std::nullopt) {
        auto* screen = new PdfScreen(bookId, initialPage);
        screen->setScheduler(&clock);
        auto pushing = stack->push(screen);
        (void)pushing;
        return screen;
    }

    // Pushes the screen and waits until it has loaded (or failed).
    PdfScreen* open(std::int64_t bookId, std::optional<int> initialPage = std::nullopt) {
        PdfScreen* screen = push(bookId, initialPage);
        QPointer<PdfScreen> guard(screen);
        EXPECT_TRUE(testing_support::waitUntil([&] { return !guard || !guard->state()->loading(); },
                                               testing_support::kWorkLimit));
        settle();
        return screen;
    }

    // Lets writes that were started but not awaited complete.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            (void)library_test::await(lib.repo->bookCount());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    BookRecord record(std::int64_t id) { return *library_test::await(lib.repo->byId(id)); }

    Bookmark pageMark(std::int64_t bookId, int page) {
        Bookmark b;
        b.bookId = bookId;
        b.pdfPage = page;
        b.excerpt = QStringLiteral("mark");
        b.createdAt = QDateTime::currentDateTime();
        return library_test::await(lib.repo->addBookmark(b));
    }

    void setPagedMode(bool paged) {
        library_test::await(settings->update(
            [paged](const ReaderSettings& s) { return s.copyWith({.pagedMode = paged}); }));
    }

    template <typename T>
    static T* find(QObject* in, const char* name) {
        return in->findChild<T*>(QString::fromLatin1(name));
    }

    // First, so that it outlives everything that holds a call on it.
    ManualScheduler clock;
    library_test::Library lib;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> settings;
    QWidget root;
    AppContext* context;
    OverlayHost* overlays;
    NavigationStack* stack;
    int files = 0;
};

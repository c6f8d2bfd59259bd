// The real objects end to end: the corpus's War and Peace files dropped on the shelf, placed and
// copied into the library, then read back.

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include "add_books_test_support.h"
#include "formats/io/book_io.h"
#include "library/book_naming.h"
#include "library/import_test_support.h"
#include "test_support.h"
#include "ui/common/kit/chip.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/shelf_screen.h"

using namespace add_books_test;

namespace {

// The shelf as the home screen of a window with the real add-books runs.
struct ShelfFlowWindow {
    library_test::Library library;
    ImportService importService{*library.repo, library.paths};
    shelf_test::FakeShelfEnvironment environment;
    shelf_test::FakeBookOpener opener;
    AddBooksFlowRuns runs;
    QWidget root;
    AppContext context{&root};
    OverlayHost* host = new OverlayHost(&root);
    NavigationStack* stack = new NavigationStack;
    ShelfScreen* shelf = nullptr;

    ShelfFlowWindow() {
        AppTheme::registerFonts();
        AppTheme::light().apply(*qApp);
        CoverCache::shared().setSynchronous(true);
        shelf_test::provideServices(context, library, importService, opener, runs);
        context.provide<NavigationStack>(stack);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        stack->setAnimated(false);
        shelf = new ShelfScreen(environment);
        stack->setHome(shelf);
        root.resize(1100, 800);
        root.show();
        EXPECT_TRUE(waitUntil([this] { return shelf->view() != ShelfScreen::View::loading; }));
    }
    ~ShelfFlowWindow() {
        for (int i = 0; i < 5; ++i) {
            for (OverlayLayer* layer : host->layers()) layer->close();
            stack->goHome();
            settle();
        }
    }

    OverlayLayer* layer(const char* name) const {
        for (OverlayLayer* l : host->layers())
            if (l->objectName() == QLatin1String(name)) return l;
        return nullptr;
    }
    PlacementScreen* placement() const { return qobject_cast<PlacementScreen*>(stack->top()); }

    // What the window does with files dropped on the shelf.
    void drop(const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        QWidget* target = shelf->dropTarget();
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    }
};

// Where the naming routine puts the book, or, when that name was taken by an earlier book of
// the run, its numbered variant.
bool placedByNaming(const QString& relative, const QString& expected, const QString& extension) {
    if (relative == expected) return true;
    const qsizetype slash = expected.lastIndexOf(u'/');
    const QString folder = expected.left(slash + 1);
    const QString name = expected.mid(slash + 1).chopped(extension.size() + 1);
    for (int n = 2; n < 10; ++n)
        if (relative == folder + numberedFileName(name, extension, n)) return true;
    return false;
}

}  // namespace

TEST(AddBooksCorpusTest, EightFilesOfWarAndPeaceDroppedOnTheShelfEndInTheLibrary) {
    const QString corpus = testing_support::corpusDir();
    const QDir dir(corpus + QStringLiteral("/war-and-peace"));
    if (corpus.isEmpty() || !dir.exists()) GTEST_SKIP() << "the corpus is not here";
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        paths.append(dir.absoluteFilePath(name));
    ASSERT_EQ(paths.size(), 8);

    ShelfFlowWindow w;
    w.drop(paths);
    ASSERT_TRUE(waitUntil([&] { return w.placement() != nullptr; }, std::chrono::seconds(120)));
    PlacementScreen* screen = w.placement();
    const PlanItems items = screen->state().items();
    ASSERT_EQ(items.size(), 8);
    EXPECT_TRUE(screen->state().extras().isEmpty());

    // The files that name no author block "Sort": the pandoc ones (its FB2 too).
    QSet<QString> blocking;
    int firstBlocking = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i]->blocking()) continue;
        blocking.insert(items[i]->candidate.book.name);
        if (firstBlocking < 0) firstBlocking = i;
    }
    EXPECT_EQ(blocking,
              (QSet<QString>{"war-and-peace.pandoc-notes.docx", "war-and-peace.pandoc-notes.fb2",
                             "war-and-peace.pandoc-notes.rtf", "war-and-peace.pandoc.html",
                             "war-and-peace.pandoc.txt"}));
    ASSERT_GE(firstBlocking, 0);
    EXPECT_FALSE(screen->state().canSort());

    // One author, applied to the rest; typed in the other word order, it is the other files'
    // author as they spell it.
    auto editing = FlowWindow::start([](PlacementScreen* s, int index) -> QCoro::Task<> {
        auto asking = s->edit(index);
        co_await asking;
    }(screen, firstBlocking));
    ASSERT_TRUE(waitUntil([&] { return w.layer("author-series-dialog") != nullptr; }));
    OverlayLayer* dialog = w.layer("author-series-dialog");
    auto* author = dialog->findChild<QLineEdit*>(QStringLiteral("author-field"));
    ASSERT_NE(author, nullptr);
    // Once the author folders are offered (the library's and the run's names).
    ASSERT_TRUE(waitUntil([&] { return dialog->findChildren<Chip*>().size() > 1; }));
    QTest::keyClicks(author, QStringLiteral("tolstoy  LEO"));
    auto* rest = dialog->findChild<QAbstractButton*>(QStringLiteral("place-apply-rest"));
    ASSERT_NE(rest, nullptr);
    rest->click();
    ASSERT_TRUE(waitUntil([&] { return *editing; }));
    settle();
    QSet<QString> authors;
    for (const auto& item : items) {
        EXPECT_FALSE(item->blocking()) << item->candidate.book.name.toStdString();
        if (item->decision()) authors.insert(item->decision()->author);
    }
    EXPECT_EQ(authors.size(), 1) << QStringList(authors.values()).join(" | ").toStdString();
    ASSERT_TRUE(screen->state().canSort());

    // Where each is to go, before the screen and its items are handed on.
    QHash<QString, std::pair<QString, QString>> expected;  // hash -> path, extension
    for (const auto& item : items)
        expected.insert(item->candidate.hash, {*item->path(), item->ext()});

    auto* sort = screen->findChild<QAbstractButton*>(QStringLiteral("placement-sort"));
    ASSERT_NE(sort, nullptr);
    sort->click();
    ASSERT_TRUE(
        waitUntil([&] { return w.layer("add-summary") != nullptr; }, std::chrono::seconds(300)));
    auto* summary = qobject_cast<DialogLayer*>(w.layer("add-summary"));
    EXPECT_EQ(summary->findChildren<ElidedLabel*>().first()->text(),
              QStringLiteral("Added 8, already there 0, didn't open 0"));
    summary->close();
    settle();

    const QList<BookRecord> books = library_test::await(w.library.repo->all());
    ASSERT_EQ(books.size(), 8);
    const QDir root(w.library.root());
    for (const BookRecord& book : books) {
        SCOPED_TRACE(book.path.toStdString());
        ASSERT_TRUE(expected.contains(book.hash));
        const auto [path, extension] = expected.value(book.hash);
        EXPECT_TRUE(placedByNaming(root.relativeFilePath(book.path), path, extension))
            << root.relativeFilePath(book.path).toStdString() << " vs " << path.toStdString();
        EXPECT_TRUE(QFileInfo(book.path).isFile());
        const QByteArray bytes = import_test::readFileBytes(book.path);
        EXPECT_EQ(bytes.size(), book.sizeBytes);
        // Each one reads as a book again.
        const BookDocument document =
            library_test::await(parseBook(bytes, book.format, QFileInfo(book.path).fileName()));
        EXPECT_GT(document.blocks().size(), 1000);
    }
}

/*
 * Checks the file and folder pickers of the shelf by answering the Qt dialogs they open. A
 * DialogDriver has to be made before the picker is called, because awaitTask does not return until
 * the dialog has been answered. The driver's timer finds the open dialog, records its state and
 * then accepts or rejects it, and the test compares the records and the picker's result
 * afterwards. Files to pick or save are kept in temporary directories.
 */
#include "ui/shelf/common/shelf_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "base/await_task.h"
#include "settings/preferences_store.h"
#include "test_support.h"

namespace {

// Answers the next file dialog that opens: `answer` gets it, then decides (accept or reject).
// Records what the dialog looked like.
struct DialogDriver {
    QString title;
    QStringList filters;
    // None of the tests expects AnyFile, so a matching mode also proves that a dialog was
    // recorded.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    // Text of the dialog's file name line before the answer; it stays empty if the dialog has no
    // such line.
    QString proposed;
    QString folder;
    bool seen = false;

    // Polls every 5 ms, since the dialog is opened by a later call and there is no pointer to it
    // yet. The timer belongs to the application, but its slot writes through this, so the driver
    // must neither move nor go away before a dialog has been answered.
    explicit DialogDriver(std::function<void(QFileDialog&)> answer) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, answer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                // Dialogs that are not on screen are passed over, so one that is already closed
                // but not yet deleted is not answered again.
                if (!dialog || !dialog->isVisible()) continue;
                seen = true;
                title = dialog->windowTitle();
                filters = dialog->nameFilters();
                mode = dialog->fileMode();
                acceptMode = dialog->acceptMode();
                // Recorded before the answer runs, because an answer such as choose() moves the
                // dialog to another folder.
                folder = dialog->directory().absolutePath();
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    proposed = edit->text();
                // Stopped before answering, so that no further tick takes a later dialog meant for
                // another driver. deleteLater is needed because the timer's own signal is being
                // handled here.
                timer->stop();
                timer->deleteLater();
                answer(*dialog);
                return;
            }
        });
        timer->start();
    }
};

// Chooses these names of `folder` (quoted as the dialog's line takes several).
std::function<void(QFileDialog&)> choose(const QString& folder, const QStringList& names) {
    // The folder and names are captured by value, since the answer runs after choose() has
    // returned.
    return [folder, names](QFileDialog& d) {
        d.setDirectory(folder);
        QStringList quoted;
        for (const QString& n : names) quoted << "\"" + n + "\"";
        auto* edit = d.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        // One name goes in as it is; several are quoted and joined, so a.fb2 and b.epub become
        // "a.fb2" "b.epub".
        edit->setText(names.size() == 1 ? names[0] : quoted.join(' '));
        // Called by name through the meta-object, because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(&d, "accept");
    };
}

void cancel(QFileDialog& d) { d.reject(); }

// Writes a test file and returns its path. The name may contain folders, but they must exist
// already. A failed open is reported with EXPECT because an ASSERT cannot be used in a function
// that returns a value. The file is closed when f goes out of scope, before a picker reads it.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return dir.filePath(name);
}

// The order matters as well as the content: the filter text in the next test lists the patterns in
// the same order.
TEST(ShelfEnvironmentTest, BookExtensionsInTheirOrder) {
    EXPECT_EQ(bookExtensions(), QStringList({"fb2", "zip", "epub", "txt", "html", "htm", "xhtml",
                                             "rtf", "docx", "pdf"}));
}

TEST(ShelfEnvironmentTest, PickingBookFilesGivesLocalFilesByPath) {
    QTemporaryDir dir;
    const QString a = write(dir, "a.fb2", "one");
    const QString b = write(dir, "b.epub", "two");
    DialogDriver driver(choose(dir.path(), {"a.fb2", "b.epub"}));
    const QList<PickedBook> books = awaitTask(pickBookFiles());
    EXPECT_TRUE(driver.seen);
    EXPECT_EQ(driver.mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(driver.filters,
              QStringList{"Books (*.fb2 *.zip *.epub *.txt *.html *.htm *.xhtml *.rtf *.docx "
                          "*.pdf)"});
    ASSERT_EQ(books.size(), 2);
    QStringList names{books[0].name, books[1].name};
    // Sorted because the order in which the dialog returns several files is not what is being
    // tested.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.fb2", "b.epub"}));
    for (const PickedBook& book : books) {
        // A local file is handed over by its path alone; its content is not read while picking.
        EXPECT_FALSE(book.bytes);
        EXPECT_EQ(book.path, dir.filePath(book.name));
    }
}

TEST(ShelfEnvironmentTest, CancellingThePickerGivesNothing) {
    DialogDriver driver(cancel);
    EXPECT_TRUE(awaitTask(systemPickFiles()).isEmpty());
    EXPECT_TRUE(driver.seen);

    // Without extensions every file is offered.
    QTemporaryDir dir;
    write(dir, "notes.odt", "x");
    DialogDriver any(choose(dir.path(), {"notes.odt"}));
    const QList<PickedBook> books = awaitTask(systemPickFiles());
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0].name, "notes.odt");
}

TEST(ShelfEnvironmentTest, TheFolderPickerIsTitledAndGivesThePath) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Books");
    DialogDriver driver([&](QFileDialog& d) {
        d.setDirectory(dir.path());
        d.selectFile(dir.filePath("Books"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(awaitTask(pickLibraryFolder()), dir.filePath("Books"));
    EXPECT_EQ(driver.title, "Library folder");
    EXPECT_EQ(driver.mode, QFileDialog::Directory);

    testing_support::useLanguage(Language::ru);
    DialogDriver russian(cancel);
    // A cancelled pick gives no value, which a caller can tell from a path.
    EXPECT_EQ(awaitTask(pickLibraryFolder()), std::nullopt);
    EXPECT_EQ(russian.title, "Папка библиотеки");
}

// The folder dialog opens in the library folder it is to replace, not in the working folder;
// a library folder that went away leaves its nearest parent.
TEST(ShelfEnvironmentTest, TheFolderPickerStartsInTheLibraryFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Library/Anna Berg");
    const QString library = QDir(dir.path()).absoluteFilePath("Library");
    // If the two folders were the same, opening in the working folder would pass unnoticed.
    ASSERT_NE(QDir::currentPath(), library);
    DialogDriver driver(cancel);
    EXPECT_EQ(awaitTask(pickLibraryFolder(library)), std::nullopt);
    EXPECT_EQ(driver.folder, library);

    DialogDriver gone(cancel);
    // Two levels are missing, so the search for a start folder has to climb past both Deeper and
    // Gone to reach Library.
    EXPECT_EQ(awaitTask(pickLibraryFolder(library + "/Gone/Deeper")), std::nullopt);
    EXPECT_EQ(gone.folder, library);
}

TEST(ShelfEnvironmentTest, SavingWritesTheBytesOnlyWhenConfirmed) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("[Lunoka]Reader — shelf 2026-03-05.json");
    DialogDriver cancelled(cancel);
    EXPECT_FALSE(awaitTask(saveShelfBackupFile(name, "{}")));
    EXPECT_EQ(cancelled.title, "Save shelf");
    EXPECT_EQ(cancelled.acceptMode, QFileDialog::AcceptSave);
    // The brackets, the dash and the spaces must reach the file name line unchanged.
    EXPECT_EQ(cancelled.proposed, name);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const QString target = dir.filePath("copy.json");
    // The path chosen in the dialog differs from the proposed name, and the bytes must go to the
    // chosen one.
    DialogDriver confirmed([&](QFileDialog& d) {
        d.selectFile(target);
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_TRUE(awaitTask(saveShelfBackupFile(name, "{\"kind\":1}")));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{\"kind\":1}");
}

TEST(ShelfEnvironmentTest, PickingAShelfCopyReadsItsBytes) {
    QTemporaryDir dir;
    write(dir, "copy.json", "{\"kind\":\"lunoka-reader-shelf\"}");
    DialogDriver driver(choose(dir.path(), {"copy.json"}));
    // The content comes back as raw bytes, exactly as written above.
    EXPECT_EQ(awaitTask(pickShelfBackupFile()), QByteArray("{\"kind\":\"lunoka-reader-shelf\"}"));
    EXPECT_EQ(driver.filters, QStringList{"*.json"});
    EXPECT_EQ(driver.mode, QFileDialog::ExistingFile);

    DialogDriver cancelled(cancel);
    EXPECT_EQ(awaitTask(pickShelfBackupFile()), std::nullopt);
}

// The dialogs were titled with the window's title (adding books), "Save shelf" and nothing or
// "Open" (loading a shelf copy): each says what it does, in the language of the texts.
TEST(ShelfEnvironmentTest, EachDialogSaysWhatItDoes) {
    struct Case {
        Language language;
        const char* add;
        const char* save;
        const char* load;
    };
    const Case cases[] = {
        {Language::en, "Choose books to add", "Save shelf", "Load shelf"},
        {Language::ru, "Выберите книги для добавления", "Сохранить полку", "Загрузить полку"},
    };
    // A titled active window is open, so a dialog that borrowed its title would not match the
    // expected text.
    QWidget window;
    window.setWindowTitle("[Lunoka]Reader");
    window.show();
    QApplication::setActiveWindow(&window);
    for (const Case& c : cases) {
        testing_support::useLanguage(c.language);
        DialogDriver add(cancel);
        EXPECT_TRUE(awaitTask(pickBookFiles()).isEmpty());
        EXPECT_EQ(add.title, QString::fromUtf8(c.add));
        DialogDriver save(cancel);
        EXPECT_FALSE(awaitTask(saveShelfBackupFile("copy.json", "{}")));
        EXPECT_EQ(save.title, QString::fromUtf8(c.save));
        DialogDriver load(cancel);
        EXPECT_EQ(awaitTask(pickShelfBackupFile()), std::nullopt);
        EXPECT_EQ(load.title, QString::fromUtf8(c.load));
    }
    // The chosen language is not bound to this test's scope, so it is set back for the tests that
    // follow.
    testing_support::useLanguage(Language::en);
}

// The system environment forwards to the routines; pickFiles asks for book files.
TEST(ShelfEnvironmentTest, SystemEnvironmentPicksBookFiles) {
    SystemShelfEnvironment environment;
    DialogDriver driver(cancel);
    EXPECT_TRUE(awaitTask(environment.pickFiles()).isEmpty());
    // Counts one "*." for each of the ten book extensions. value(0) gives an empty string when no
    // filter was recorded, so the count would be 0 and not a crash.
    EXPECT_EQ(driver.filters.value(0).count(QStringLiteral("*.")), 10);
}

// The picker opened in the process's working folder, titled "Open", with a filter of bare
// patterns: it now says what it picks, names its filter, and starts where the last pick ended
// (also after a restart), else in the documents folder.
TEST(ShelfEnvironmentTest, ThePickerIsTitledNamedAndStartsInTheLastFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Books/Tolstoy");
    const QString books = dir.filePath("Books/Tolstoy");
    write(dir, "Books/Tolstoy/a.fb2", "one");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Where there is no documents folder, the home folder is the expected start.
    const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    // Shared by both environments below, so it plays the part of settings that survive a restart.
    // It must outlive them, as they are given its address.
    MemoryPreferencesStore preferences;
    QWidget window;
    window.setWindowTitle("[Lunoka]Reader");
    window.show();
    QApplication::setActiveWindow(&window);
    {
        // The inner scope ends this environment before the next one is made, so the folder can be
        // carried over only through the preferences.
        SystemShelfEnvironment environment(&preferences);
        DialogDriver first(choose(books, {"a.fb2"}));
        ASSERT_EQ(awaitTask(environment.pickFiles()).size(), 1);
        EXPECT_EQ(first.folder, QDir(start).absolutePath());
        EXPECT_EQ(first.title, "Choose books to add");
        EXPECT_TRUE(first.filters.value(0).startsWith("Books (*.fb2 "));
        DialogDriver second(cancel);
        EXPECT_TRUE(awaitTask(environment.pickFiles()).isEmpty());
        EXPECT_EQ(second.folder, books);
        // Read after the cancelled second pick, so it also shows that a cancel leaves the
        // remembered folder alone.
        EXPECT_EQ(preferences.getString(SystemShelfEnvironment::kPickFolderPreference), books);
    }
    // A new run starts there too; a folder that went away sends it to the documents.
    SystemShelfEnvironment restarted(&preferences);
    EXPECT_EQ(restarted.pickFolder(), books);
    QDir(books).removeRecursively();
    // The same object gave the other folder a moment ago, so pickFolder() has to check on each
    // call that the folder still exists.
    EXPECT_EQ(restarted.pickFolder(), start);

    testing_support::useLanguage(Language::de);
    // Only the name of the filter is translated; the patterns follow the given list, so fb2 and
    // pdf give *.fb2 *.pdf.
    EXPECT_TRUE(bookFilesFilter({"fb2", "pdf"}) == "Bücher (*.fb2 *.pdf)");
    testing_support::useLanguage(Language::en);
}

}  // namespace

/*
 * Lets the user pick book files, the library folder and shelf copies through Qt's file dialogs,
 * and reads or writes the copies' content. Free functions do the dialog work;
 * SystemShelfEnvironment forwards to them and adds the memory of the folder the last pick came
 * from. The dialogs block inside the coroutines, while reading a local copy and writing one go
 * through inBackground(). Cancelling is an ordinary result (an empty list, none or false), whereas
 * a location that cannot be opened throws FileSystemException.
 */
#include "ui/shelf/common/shelf_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <system_error>

#include "base/background_task.h"
#include "l10n/add_books_messages.h"
#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/shelf_copy/shelf_backup.h"
#include "settings/preferences_store.h"

namespace {

// "*.fb2 *.zip": one filter of the given extensions.
QString _filter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

// Our own dialog (where the platform has none) wide enough to show the filter whole, within
// the screen; a native dialog sizes itself.
void _widenForFilter(QFileDialog& dialog, const QString& filter) {
    if (filter.isEmpty()) return;
    // The filter's box shares its row with a label and the buttons' column.
    constexpr int kBesideTheFilter = 400;
    // The size hint is only ever widened, then cut to the screen: a filter 700 pixels wide asks
    // for 1100, which becomes 1024 where just 1024 are available.
    QSize size = dialog.sizeHint();
    size.setWidth(
        std::max(size.width(), dialog.fontMetrics().horizontalAdvance(filter) + kBesideTheFilter));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

// Where a dialog starts without a folder of its own: the documents folder, or the home folder
// where there is none (a dialog given a missing folder would start in the working folder).
QString _documentsFolder() {
    // writableLocation() gives an empty string when it cannot determine the folder. That is no
    // directory either, so this case ends at the home folder too.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The content that the dialog delivered for a location that is no local file.
QByteArray _readLocation(const QUrl& url) {
    QFile file(url.toString());
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemException(QStringLiteral("read"), url.toDisplayString(),
                                  std::make_error_code(std::errc::io_error));
    return file.readAll();
}

// A shelf copy's content, never more than a copy can be: a larger local file is refused
// unread, and of any other location one byte more than the bound is read, for the parse to
// refuse.
QCoro::Task<QByteArray> _copyContent(QUrl url) {
    // A local file is read away from the calling thread, with the path copied into the lambda. Any
    // other location is read below, directly in this coroutine.
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        auto reading = inBackground([path] { return ShelfBackup::readCopyFile(path); });
        QByteArray bytes = co_await reading;
        co_return bytes;
    }
    QFile file(url.toString());
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemException(QStringLiteral("read"), url.toDisplayString(),
                                  std::make_error_code(std::errc::io_error));
    // The extra byte tells content that is too large from content that has exactly the allowed
    // size.
    co_return file.read(kMaxShelfCopyBytes + 1);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList& bookExtensions() {
    static const QStringList extensions{QStringLiteral("fb2"),   QStringLiteral("zip"),
                                        QStringLiteral("epub"),  QStringLiteral("txt"),
                                        QStringLiteral("html"),  QStringLiteral("htm"),
                                        QStringLiteral("xhtml"), QStringLiteral("rtf"),
                                        QStringLiteral("docx"),  QStringLiteral("pdf")};
    return extensions;
}

QCoro::Task<QList<PickedBook>> ShelfEnvironment::pickFiles() {
    auto picking = filePicker(bookExtensions());
    QList<PickedBook> books = co_await picking;
    co_return books;
}

QString bookFilesFilter(const QStringList& extensions) {
    return msg::addPickerFilter(L10n::current(), _filter(extensions));
}

QCoro::Task<QList<PickedBook>> systemPickFiles(std::optional<QStringList> extensions,
                                               QString folder) {
    // Without extensions the filter is empty: the dialog then offers files of every type, and
    // _widenForFilter() leaves its size alone.
    const QString filter = extensions ? bookFilesFilter(*extensions) : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = _documentsFolder();
    QFileDialog dialog(QApplication::activeWindow(), L10n::current().text(msg::shelfAddDialogTitle),
                       folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    _widenForFilter(dialog, filter);
    QList<QUrl> urls;
    // After a cancel `urls` stays empty, and so does the returned list.
    if (dialog.exec() == QDialog::Accepted) urls = dialog.selectedUrls();
    QList<PickedBook> books;
    for (const QUrl& url : urls) {
        // A local file is passed on by its path. Other locations have none, so their content is
        // read here, before the list is returned; if one of them cannot be opened, the exception
        // ends the whole pick.
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            books.append(PickedBook::fromPath(QFileInfo(path).fileName(), path));
        } else {
            books.append(PickedBook::fromBytes(url.fileName(), _readLocation(url)));
        }
    }
    co_return books;
}

QCoro::Task<QList<PickedBook>> pickBookFiles() {
    auto picking = systemPickFiles(bookExtensions());
    QList<PickedBook> books = co_await picking;
    co_return books;
}

QCoro::Task<std::optional<QString>> pickLibraryFolder(QString startFolder) {
    // A library folder that went away leaves its parents to start from.
    QString start = startFolder.isEmpty() ? QString() : QDir::cleanPath(startFolder);
    // Climbs until a folder exists: for "/a/b/c" with only "/a" left it tries "/a/b", then stops
    // at "/a". A root is its own parent, so a missing one (a drive that is gone) empties `start`
    // instead of looping for ever, and the documents folder takes over.
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const QString parent = QFileInfo(start).absolutePath();
        start = parent == start ? QString() : parent;
    }
    if (start.isEmpty()) start = _documentsFolder();
    const QString folder = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), L10n::current().text(msg::shelfLibraryFolder), start);
    std::optional<QString> result;
    if (!folder.isEmpty()) result = folder;
    co_return result;
}

QCoro::Task<bool> saveShelfBackupFile(QString proposedName, QByteArray bytes) {
    const QString documents = _documentsFolder();
    const QString proposed =
        documents.isEmpty() ? proposedName : documents + QLatin1Char('/') + proposedName;
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), L10n::current().text(msg::shelfSaveDialogTitle), proposed);
    // False comes from here alone and means that the user cancelled; true is returned only after
    // the write has been awaited.
    if (path.isEmpty()) co_return false;
    auto writing = inBackground([path, bytes] { fileops::writeFileReplacing(path, bytes); });
    co_await writing;
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> pickShelfBackupFile() {
    // Asks for a URL and not a path, so that a location which is no local file can be picked as
    // well; _copyContent() tells the two apart.
    const QUrl url = QFileDialog::getOpenFileUrl(QApplication::activeWindow(),
                                                 L10n::current().text(msg::shelfLoadDialogTitle),
                                                 QUrl(), _filter({QStringLiteral("json")}));
    std::optional<QByteArray> result;
    if (url.isEmpty()) co_return result;
    auto reading = _copyContent(url);
    result = co_await reading;
    co_return result;
}

// `preferences` may be null: the folder is then remembered in m_lastFolder alone, for as long as
// this object lives.
SystemShelfEnvironment::SystemShelfEnvironment(PreferencesStore* preferences)
    : m_preferences(preferences) {}

// Tries the folder of the last pick, then the saved one, then the documents folder. The first two
// are checked on each call, since a folder may have been removed since it was stored.
QString SystemShelfEnvironment::pickFolder() const {
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir()) return m_lastFolder;
    const std::optional<QString> saved =
        m_preferences ? m_preferences->getString(QString::fromLatin1(kPickFolderPreference))
                      : std::nullopt;
    if (saved && QFileInfo(*saved).isDir()) return *saved;
    return _documentsFolder();
}

QCoro::Task<QList<PickedBook>> SystemShelfEnvironment::filePicker(
    std::optional<QStringList> extensions) {
    auto picking = systemPickFiles(std::move(extensions), pickFolder());
    QList<PickedBook> books = co_await picking;
    // The next picker starts where this one ended.
    if (!books.isEmpty() && books.first().path) {
        // The first book decides: "/books/new/a.fb2" makes the next dialog start in "/books/new".
        // A cancelled pick, or a first book without a path, keeps the folder remembered before.
        // The member is set ahead of the preference, so it holds even when saving fails.
        m_lastFolder = QFileInfo(*books.first().path).absolutePath();
        try {
            if (m_preferences)
                m_preferences->setString(QString::fromLatin1(kPickFolderPreference), m_lastFolder);
        } catch (const std::exception& e) {
            // A folder that could not be saved costs only a warning; the picked books are still
            // returned.
            qWarning("the folder of the file picker was not saved: %s", e.what());
        }
    }
    co_return books;
}

// Unlike filePicker(), this remembers nothing: the caller names the start folder on each call.
QCoro::Task<std::optional<QString>> SystemShelfEnvironment::folderPicker(QString startFolder) {
    auto picking = pickLibraryFolder(std::move(startFolder));
    std::optional<QString> folder = co_await picking;
    co_return folder;
}

QCoro::Task<bool> SystemShelfEnvironment::backupSaver(QString proposedName, QByteArray bytes) {
    auto saving = saveShelfBackupFile(std::move(proposedName), std::move(bytes));
    const bool saved = co_await saving;
    co_return saved;
}

// Gives the bytes as read, without parsing them; none means that the dialog was cancelled.
QCoro::Task<std::optional<QByteArray>> SystemShelfEnvironment::backupPicker() {
    auto picking = pickShelfBackupFile();
    std::optional<QByteArray> bytes = co_await picking;
    co_return bytes;
}

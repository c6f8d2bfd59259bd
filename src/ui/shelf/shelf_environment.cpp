/*
 * Connects the shelf to the system's file dialogs and to file reading and writing. The free
 * functions open a dialog and turn its result into books, a folder, bytes or a flag, and
 * SystemShelfEnvironment forwards to them. A cancelled dialog is an ordinary empty or false
 * result, while a read or write that fails throws to the caller. Local shelf copies are read and
 * written in the background.
 */
#include "ui/shelf/shelf_environment.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <system_error>

#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "library/background_task.h"
#include "library/file_system.h"
#include "library/file_system_error.h"

namespace {

// "*.fb2 *.zip": one filter of the given extensions.
QString _filter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

// The content that the dialog delivered for a location that is no local file.
QByteArray _readLocation(const QUrl& url) {
    // The whole URL serves as the file name, so this works only for schemes that a Qt file engine
    // can open, such as content URIs on Android.
    QFile file(url.toString());
    // Whatever the cause, a failed open is reported as a general I/O error with the displayable
    // form of the location.
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemException(QStringLiteral("read"), url.toDisplayString(),
                                  std::make_error_code(std::errc::io_error));
    return file.readAll();
}

QCoro::Task<QByteArray> _content(QUrl url) {
    // Only a local path goes to the background read, with its own copy of the path. Other
    // locations are read here, on the calling thread.
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        auto reading = inBackground([path] { return fileops::readFile(path); });
        QByteArray bytes = co_await reading;
        co_return bytes;
    }
    QByteArray bytes = _readLocation(url);
    co_return bytes;
}

}  // namespace

const QStringList& bookExtensions() {
    // Built once and kept for the life of the program, so the returned reference stays valid. The
    // order here is also the order of the patterns in the dialog's filter.
    static const QStringList extensions{QStringLiteral("fb2"),   QStringLiteral("zip"),
                                        QStringLiteral("epub"),  QStringLiteral("txt"),
                                        QStringLiteral("html"),  QStringLiteral("htm"),
                                        QStringLiteral("xhtml"), QStringLiteral("rtf"),
                                        QStringLiteral("docx"),  QStringLiteral("pdf")};
    return extensions;
}

QCoro::Task<QList<PickedBook>> ShelfEnvironment::pickFiles() {
    // Goes through filePicker, so the environment decides how files are picked and only the
    // extensions are fixed here.
    auto picking = filePicker(bookExtensions());
    QList<PickedBook> books = co_await picking;
    co_return books;
}

QCoro::Task<QList<PickedBook>> systemPickFiles(std::optional<QStringList> extensions) {
    // Without extensions the filter is empty and the dialog does not restrict the files.
    const QString filter = extensions ? _filter(*extensions) : QString();
    const QList<QUrl> urls =
        QFileDialog::getOpenFileUrls(QApplication::activeWindow(), QString(), QUrl(), filter);
    QList<PickedBook> books;
    for (const QUrl& url : urls) {
        // A local book is passed on by path, without reading it here. Any other location is read
        // into memory at once, and if one of these reads fails, the exception drops the whole
        // selection.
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

QCoro::Task<std::optional<QString>> pickLibraryFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), L10n::current().text(msg::shelfLibraryFolder));
    std::optional<QString> result;
    // Qt returns an empty string for a cancelled dialog, which becomes an empty optional here.
    if (!folder.isEmpty()) result = folder;
    co_return result;
}

QCoro::Task<bool> saveShelfBackupFile(QString proposedName, QByteArray bytes) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If the system names no documents folder, the bare file name is proposed and the dialog picks
    // the starting folder.
    const QString proposed =
        documents.isEmpty() ? proposedName : documents + QLatin1Char('/') + proposedName;
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), L10n::current().text(msg::shelfSaveDialogTitle), proposed);
    // False stands for a cancelled dialog only: a failed write leaves by exception, so callers can
    // stay silent on false.
    if (path.isEmpty()) co_return false;
    // Path and bytes are captured by value, so the background work does not depend on this frame.
    // Copying the QByteArray only shares its data.
    auto writing = inBackground([path, bytes] { fileops::writeFileDurable(path, bytes); });
    co_await writing;
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> pickShelfBackupFile() {
    const QUrl url = QFileDialog::getOpenFileUrl(QApplication::activeWindow(), QString(), QUrl(),
                                                 _filter({QStringLiteral("json")}));
    std::optional<QByteArray> result;
    // An empty optional means cancelled. An empty file that was picked still gives a set optional,
    // holding no bytes.
    if (url.isEmpty()) co_return result;
    auto reading = _content(url);
    result = co_await reading;
    co_return result;
}

QCoro::Task<QList<PickedBook>> SystemShelfEnvironment::filePicker(
    std::optional<QStringList> extensions) {
    auto picking = systemPickFiles(std::move(extensions));
    QList<PickedBook> books = co_await picking;
    co_return books;
}

QCoro::Task<std::optional<QString>> SystemShelfEnvironment::folderPicker() {
    auto picking = pickLibraryFolder();
    std::optional<QString> folder = co_await picking;
    co_return folder;
}

QCoro::Task<bool> SystemShelfEnvironment::backupSaver(QString proposedName, QByteArray bytes) {
    auto saving = saveShelfBackupFile(std::move(proposedName), std::move(bytes));
    const bool saved = co_await saving;
    co_return saved;
}

QCoro::Task<std::optional<QByteArray>> SystemShelfEnvironment::backupPicker() {
    auto picking = pickShelfBackupFile();
    std::optional<QByteArray> bytes = co_await picking;
    co_return bytes;
}

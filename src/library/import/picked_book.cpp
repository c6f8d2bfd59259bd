/*
 * Wraps a picked file as either bytes or a path and delivers its content from whichever is set,
 * with the same size limit for memory as for disk.
 */
#include "library/import/picked_book.h"

#include "base/background_task.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system_error.h"

PickedBook PickedBook::fromBytes(QString name, QByteArray bytes) {
    return PickedBook{std::move(name), std::move(bytes), std::nullopt};
}

PickedBook PickedBook::fromPath(QString name, QString path) {
    return PickedBook{std::move(name), std::nullopt, std::move(path)};
}

QCoro::Task<QByteArray> PickedBook::readBytes() const {
    if (bytes) {
        // A size of exactly the limit passes. The error carries the shown name, as there is no
        // path.
        if (bytes->size() > kMaxBookFileBytes) {
            throw FileSystemException(QStringLiteral("read"), name,
                                      makeErrorCode(BookFileProblem::tooLarge));
        }
        QByteArray content = *bytes;
        co_return content;
    }
    const QString file = path.value_or(QString());
    // The lambda owns its copy of the path, so the worker does not touch this object.
    auto reading = inBackground([file] { return fileops::readBookFile(file); });
    QByteArray content = co_await reading;
    co_return content;
}

#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <optional>

// One file chosen by the user: exactly one of `bytes` (handed over in memory) and `path` (on
// disk) is set.
struct PickedBook {
    QString name;  // as shown to the user, with its extension; used for detection and metadata
    std::optional<QByteArray> bytes;
    std::optional<QString> path;

    static PickedBook fromBytes(QString name, QByteArray bytes);
    static PickedBook fromPath(QString name, QString path);

    // The content: `bytes`, or the whole file at `path`, read in a background worker. A missing
    // or unreadable file fails with FileSystemException, and so does a file that is no regular
    // file or larger than kMaxBookFileBytes (with a BookFileProblem code), before it is read.
    QCoro::Task<QByteArray> readBytes() const;
};

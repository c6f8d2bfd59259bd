/*
 * Hashes bytes with SHA-1, choosing by size between the calling thread and a background worker;
 * both ways run sha1Now(), so the digest is the same.
 */
#include "library/files/sha1_of.h"

#include <QCryptographicHash>

#include "base/background_task.h"
#include "formats/io/book_io.h"

QString sha1Now(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QCoro::Task<QString> sha1Of(QByteArray bytes) {
    if (bytes.size() < kBackgroundReadBytes) co_return sha1Now(bytes);
    auto hashing = inBackground([bytes] { return sha1Now(bytes); });
    QString digest = co_await hashing;
    co_return digest;
}

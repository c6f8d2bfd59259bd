#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits. Content of
// kBackgroundReadBytes or more is hashed in a background worker (sharing the bytes, which stay
// unchanged); smaller content at once.
QCoro::Task<QString> sha1Of(QByteArray bytes);

// The same digest computed on the calling thread.
QString sha1Now(const QByteArray& bytes);

#include "library/files/temp_name_counter.h"

#include <QRegularExpression>
#include <atomic>

#include "base/clock.h"

std::uint64_t nextTempNameNumber() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

QString temporaryNameFor(const QString& finalPath) {
    const std::int64_t micros = systemMicrosSinceEpoch();
    const qsizetype slash = finalPath.lastIndexOf(u'/');
    return finalPath.left(slash + 1) + QStringLiteral(".lunoka-") + QString::number(micros) + u'-' +
           QString::number(nextTempNameNumber()) + QStringLiteral(".part");
}

bool isTemporaryName(const QString& fileName, std::int64_t* micros) {
    // ".lunoka-", a time stamp of at least 13 digits, "-", the counter, ".part"; or the form of
    // earlier versions: the final name, ".", the time stamp, ".", the counter, ".part".
    static const QRegularExpression pattern(
        QStringLiteral("^(?:\\.lunoka-(\\d{13,18})-|.+\\.(\\d{13,18})\\.)\\d{1,20}\\.part\\z"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch()) return false;
    if (micros) {
        const QString stamp = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        *micros = stamp.toLongLong();
    }
    return true;
}

bool isShortTemporaryName(const QString& fileName) {
    return fileName.startsWith(QLatin1String(".lunoka-")) && isTemporaryName(fileName);
}

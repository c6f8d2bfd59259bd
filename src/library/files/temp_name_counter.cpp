/*
 * Builds the names that files are written under and recognises them again later. One pattern
 * serves both readers, isTemporaryName() and temporaryOwner(), so a change to the layout in
 * temporaryNameFor() must be matched in that pattern and in the group numbers they use.
 */
#include "library/files/temp_name_counter.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <atomic>

#include "base/clock.h"
#include "base/process_alive.h"

std::uint64_t nextTempNameNumber() {
    static std::atomic<std::uint64_t> counter{0};
    // Relaxed order is enough: fetch_add alone gives each thread a different number, and no other
    // data is published through it.
    return counter.fetch_add(1, std::memory_order_relaxed);
}

QString temporaryMachineKey() {
    static const QString key = QString::fromLatin1(
        QCryptographicHash::hash(machineName().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return key;
}

QString temporaryNameFor(const QString& finalPath) {
    const std::int64_t micros = systemMicrosSinceEpoch();
    const qsizetype slash = finalPath.lastIndexOf(u'/');
    // For "/lib/a.epub" the kept prefix is "/lib/". Without a slash the index is -1, so left(0)
    // adds no folder.
    return finalPath.left(slash + 1) + QStringLiteral(".lunoka-") + QString::number(micros) + u'-' +
           QString::number(nextTempNameNumber()) + u'-' + QString::number(currentProcessId()) +
           u'-' + temporaryMachineKey() + QStringLiteral(".part");
}

namespace {

// ".lunoka-", a time stamp of at least 13 digits, "-", the counter, then "-", the owner's id,
// "-" and its machine's key (not in earlier versions), ".part"; or the form of earlier
// versions: the final name, ".", the time stamp, ".", the counter, ".part".
const QRegularExpression& _temporaryPattern() {
    // Group 1 is the stamp of a ".lunoka-" name, 2 the owner's id, 3 its machine key, 4 the stamp
    // of the other form. \z refuses a trailing newline, which $ would let through.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:\\.lunoka-(\\d{13,18})-\\d{1,20}(?:-(\\d{1,19})-([0-9a-f]{8}))?|.+\\.("
                       "\\d{13,18})\\.\\d{1,20})"
                       "\\.part\\z"));
    return pattern;
}

}  // namespace

bool isTemporaryName(const QString& fileName, std::int64_t* micros) {
    if (!fileName.endsWith(QLatin1String(".part"))) return false;  // most names: no match run
    const QRegularExpressionMatch m = _temporaryPattern().match(fileName);
    if (!m.hasMatch()) return false;
    if (micros) {
        // Only one alternative matches, so one of the two stamps is empty. At most 18 digits
        // always fit in 64 bits.
        const QString stamp = m.captured(1).isEmpty() ? m.captured(4) : m.captured(1);
        *micros = stamp.toLongLong();
    }
    return true;
}

bool isShortTemporaryName(const QString& fileName) {
    return fileName.startsWith(QLatin1String(".lunoka-")) && isTemporaryName(fileName);
}

std::optional<TemporaryOwner> temporaryOwner(const QString& fileName) {
    if (!fileName.startsWith(QLatin1String(".lunoka-"))) return std::nullopt;
    const QRegularExpressionMatch m = _temporaryPattern().match(fileName);
    // The owner part is optional in the pattern, so a name can match and still carry no id.
    if (!m.hasMatch() || m.captured(2).isEmpty()) return std::nullopt;
    TemporaryOwner owner;
    owner.pid = m.captured(2).toLongLong();
    owner.machineKey = m.captured(3);
    return owner;
}

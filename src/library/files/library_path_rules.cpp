/*
 * Works on the text of paths alone, without asking the disk. clean() gives the form the
 * comparisons need: containment is a prefix test on two cleaned paths, and relativeParts() cuts
 * that same prefix off once the test has passed.
 */
#include "library/files/library_path_rules.h"

#include <QDir>

namespace library_path {

Qt::CaseSensitivity platformCase() {
#if defined(_WIN32) || defined(__APPLE__)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

QString clean(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

QString parentOf(const QString& path) {
    const QString c = clean(path);
    const qsizetype slash = c.lastIndexOf(u'/');
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return c.left(slash);
}

QString join(const QString& folder, const QString& relativePath) {
    QString out = folder;
    for (const QString& part : relativePath.split(u'/', Qt::SkipEmptyParts)) {
        out = QDir(out).filePath(part);
    }
    return out;
}

bool isStrictlyInside(const QString& path, const QString& folder, Qt::CaseSensitivity cs) {
    const QString p = clean(path);
    QString f = clean(folder);
    // The closing slash keeps a sibling out: "/library/a" starts with "/lib" but not with "/lib/".
    // The root "/" already ends in one.
    if (!f.endsWith(u'/')) f += u'/';
    return p.size() > f.size() && p.startsWith(f, cs);
}

QStringList relativeParts(const QString& path, const QString& folder, Qt::CaseSensitivity cs) {
    if (!isStrictlyInside(path, folder, cs)) return {};
    QString f = clean(folder);
    if (!f.endsWith(u'/')) f += u'/';
    return clean(path).mid(f.size()).split(u'/', Qt::SkipEmptyParts);
}

QString swapCase(const QString& name) {
    QString out = name;
    for (QChar& c : out) {
        // Characters without case, such as digits, stay as they are, so a name like "2024" comes
        // back unchanged.
        if (c.isUpper()) {
            c = c.toLower();
        } else if (c.isLower()) {
            c = c.toUpper();
        }
    }
    return out;
}

}  // namespace library_path

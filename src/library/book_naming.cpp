/*
 * Turns a book's author, series, number, title and extension into names a file system accepts, and
 * joins them into a path inside the library. Text is cleaned character by character, cut to fit
 * both a limit in UTF-16 units and one in UTF-8 bytes, and then checked against the device names
 * Windows reserves. bookRelativePath drives these steps through safeFolderName and safeFileName. A
 * cut can expose a new trailing dot or space, so each one is followed by another trim.
 */
#include "library/book_naming.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

#include "base/utf16.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/library_messages.h"
#include "library/stored_names.h"

namespace {

// Direction controls: embeddings, overrides and isolates reorder what follows them, so a name
// could show an extension that is not its own. Names drop them.
bool _isDirectionControl(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The characters Windows refuses in a name, and the control characters below U+0020. A slash left
// in a title would also split the path that bookRelativePath builds.
bool _isForbidden(QChar c) {
    switch (c.unicode()) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return c.unicode() < 0x20;
    }
}

// Windows drops dots and spaces at the end of a name, so a path that kept them would not match the
// file. "Vol. .." becomes "Vol", and "..." becomes empty.
QString _trimEnd(QString text) {
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'.' || text[end - 1] == u' ')) --end;
    text.truncate(end);
    return text;
}

// Direction controls dropped, lone surrogate halves to U+FFFD (as the file system gets them, so
// a record's path is the file's name), forbidden characters to "_", white space runs to one
// space, no leading white space, no trailing dots or spaces, and never a leading dot (hidden
// names are skipped by rescans).
QString _cleaned(const QString& name) {
    static const QRegularExpression spaces(QStringLiteral("%1+").arg(QLatin1String(kJsSpace)));
    QString text = name;
    text.removeIf(_isDirectionControl);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar& c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            c = QChar::ReplacementCharacter;
        } else if (_isForbidden(c)) {
            c = u'_';
        }
    }
    text.replace(spaces, QStringLiteral(" "));
    if (text.startsWith(u' ')) text.remove(0, 1);
    text = _trimEnd(std::move(text));
    // Runs after the trim, so "..." is empty by now and stays so for the caller's fallback, while
    // ".hidden" becomes "_hidden".
    if (text.startsWith(u'.')) text[0] = u'_';
    return text;
}

// The length of the text in UTF-8, the encoding file names are stored in: a pair takes four
// bytes, and a lone half of one is written as U+FFFD, three.
qsizetype _encodedLength(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// First n code units, one fewer when the cut would split a surrogate pair; then as many
// characters off the end as keep it within `bytes` once encoded.
QString _cut(const QString& text, qsizetype n, qsizetype bytes = kMaxLibraryNameBytes) {
    QString result = text;
    if (result.size() > n) {
        if (n <= 0) return QString();
        result.truncate(pairSafeCut(result, n));
    }
    qsizetype encoded = _encodedLength(result);
    // Only the removed character is measured and taken off the running total. 120 CJK characters
    // of three bytes each come to 360 bytes, so 35 are dropped and 85 stay, at exactly 255.
    while (encoded > bytes && !result.isEmpty()) {
        const qsizetype last = splitsPair(result, result.size() - 1) ? 2 : 1;
        encoded -= _encodedLength(QStringView(result).right(last));
        result.chop(last);
    }
    return result;
}

// Longer than n code units or than `bytes` encoded.
bool _tooLong(const QString& text, qsizetype n, qsizetype bytes) {
    return text.size() > n || _encodedLength(text) > bytes;
}

// Windows reserves these names in any case and with anything after the first dot, so only the part
// before that dot is tested and the "_" goes right behind it: "con.notes" becomes "con_.notes",
// while "console" is left alone.
QString _unreserve(const QString& name) {
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype dot = name.indexOf(u'.');
    const QString head = dot < 0 ? name : name.left(dot);
    if (!reserved.match(head).hasMatch()) return name;
    QString result = name;
    result.insert(head.size(), u'_');
    return result;
}

// Escapes a reserved device name and keeps the result within `room` code units: the "_" it
// adds may take the room's last unit, and the end is cut again (never inside a pair).
QString _unreserveWithin(const QString& name, qsizetype room, qsizetype byteRoom) {
    QString text = _unreserve(name);
    if (text.size() > name.size() && _tooLong(text, room, byteRoom)) {
        text = _trimEnd(_cut(text, room, byteRoom));
    }
    return text;
}

const QStringList& _acceptedExtensions(BookFormat format) {
    static const QStringList fb2{QStringLiteral("fb2")};
    static const QStringList epub{QStringLiteral("epub")};
    static const QStringList txt{QStringLiteral("txt")};
    static const QStringList html{QStringLiteral("html"), QStringLiteral("htm"),
                                  QStringLiteral("xhtml")};
    static const QStringList rtf{QStringLiteral("rtf")};
    static const QStringList docx{QStringLiteral("docx")};
    static const QStringList pdf{QStringLiteral("pdf")};
    static const QStringList zipped{QStringLiteral("fbz"), QStringLiteral("fb2.zip")};
    switch (format) {
        case BookFormat::fb2:
            return fb2;
        case BookFormat::fb2zip:
            return zipped;
        case BookFormat::epub:
            return epub;
        case BookFormat::txt:
            return txt;
        case BookFormat::html:
            return html;
        case BookFormat::rtf:
            return rtf;
        case BookFormat::docx:
            return docx;
        case BookFormat::pdf:
            return pdf;
    }
    return txt;
}

}  // namespace

QString placeholderTitle() { return L10n::current().text(msg::untitledBook); }
QString placeholderAuthor() { return L10n::current().text(msg::unknownAuthor); }

// The number is copied only after the series has survived trimming: a series of blanks with number
// 3 ends with neither.
ImportDecision ImportDecision::normalized() const {
    ImportDecision result;
    result.author = storedText(author, kMaxStoredNameLength);
    if (result.author.isEmpty()) result.author = placeholderAuthor();
    if (series) {
        QString s = storedText(*series, kMaxStoredNameLength);
        if (!s.isEmpty()) result.series = std::move(s);
    }
    if (result.series) result.seriesIndex = seriesIndex;
    return result;
}

QString safeFolderName(const QString& name, const QString& fallback) {
    QString text = _cleaned(name);
    if (_tooLong(text, kMaxLibraryNameLength, kMaxLibraryNameBytes)) {
        text = _trimEnd(_cut(text, kMaxLibraryNameLength));
    }
    // The fallback is not cleaned or cut to length here; only the check for device names below
    // applies to it.
    if (text.isEmpty()) text = fallback;
    return _unreserveWithin(text, kMaxLibraryNameLength, kMaxLibraryNameBytes);
}

QString safeFileName(const QString& name, const QString& extension) {
    const QString ext = extension.startsWith(u'.') ? extension.mid(1) : extension;
    QString text = _cleaned(name);
    if (text.isEmpty()) text = placeholderTitle();
    const qsizetype dot = ext.isEmpty() ? 0 : 1;
    // Room for the name alone, once the dot and extension are paid for: "fb2.zip" leaves 120 - 7 -
    // 1 = 112 units and 255 - 7 - 1 = 247 bytes.
    const qsizetype room = kMaxLibraryNameLength - ext.size() - dot;
    const qsizetype byteRoom = kMaxLibraryNameBytes - _encodedLength(ext) - dot;
    if (_tooLong(text, room, byteRoom)) {
        text = _trimEnd(_cut(text, room, byteRoom));
        if (text.isEmpty()) text = QStringLiteral("_");
    }
    text = _unreserveWithin(text, room, byteRoom);
    return ext.isEmpty() ? text : text + u'.' + ext;
}

QString numberedFileName(const QString& name, const QString& extension, int number) {
    const QString dotted =
        extension.startsWith(u'.') || extension.isEmpty() ? extension : u'.' + extension;
    QString stem = name;
    QString tail;
    // Compared without regard to case, but the tail takes the spelling passed in: "Book.FB2" with
    // "fb2" and 2 gives "Book (2).fb2". A name that ends otherwise is all stem and gets no
    // extension.
    if (!extension.isEmpty() && name.toLower().endsWith(dotted.toLower())) {
        stem = name.left(name.size() - dotted.size());
        tail = dotted;
    }
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // The stem alone gives way, so the number and extension survive whole: with " (2)" and ".fb2"
    // it may keep 120 - 4 - 4 = 112 units.
    const qsizetype room = kMaxLibraryNameLength - suffix.size() - tail.size();
    const qsizetype byteRoom = kMaxLibraryNameBytes - _encodedLength(suffix) - _encodedLength(tail);
    if (_tooLong(stem, room, byteRoom)) stem = _trimEnd(_cut(stem, room, byteRoom));
    return stem + suffix + tail;
}

QString seriesNumber(double seriesIndex) {
    // The bound keeps the cast inside long long, and isfinite keeps NaN and infinities out of it.
    // 7 becomes "07", so names sort by number up to 99.
    if (std::isfinite(seriesIndex) && seriesIndex == std::trunc(seriesIndex) &&
        std::fabs(seriesIndex) < 1e15) {
        const long long whole = static_cast<long long>(seriesIndex);
        if (whole < 0) return QString::number(whole);
        return QStringLiteral("%1").arg(whole, 2, 10, QLatin1Char('0'));
    }
    char buffer[64];
    // The shortest digits that read back as the same value, with a point in any locale: 2.5 gives
    // "2.5". 64 characters are more than a double needs in this form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seriesIndex);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString bookRelativePath(const ImportDecision& decision, const QString& title,
                         const QString& extension) {
    const QString authorFolder = safeFolderName(decision.author, placeholderAuthor());
    std::optional<QString> seriesFolder;
    // A series of blanks gets no folder, whereas one such as "...", not blank but cleaned to
    // nothing, gets a folder named by the placeholder title.
    if (decision.series && !trimText(*decision.series).isEmpty()) {
        seriesFolder = safeFolderName(*decision.series, placeholderTitle());
    }
    QString prefix;
    if (seriesFolder && decision.seriesIndex) {
        prefix = seriesNumber(*decision.seriesIndex) + QStringLiteral(". ");
    }
    // Cleaned before the number is put in front. Otherwise an empty title would leave "02. ",
    // which safeFileName trims to "02", and the placeholder would not be used. Author "Homer",
    // series "Epics", number 2 and title "Odyssey" give "Homer/Epics/02. Odyssey.fb2".
    QString cleanTitle = _cleaned(title);
    if (cleanTitle.isEmpty()) cleanTitle = placeholderTitle();
    const QString fileName = safeFileName(prefix + cleanTitle, extension);
    QString path = authorFolder + u'/';
    if (seriesFolder) path += *seriesFolder + u'/';
    return path + fileName;
}

QString extensionFor(const QString& fileName, BookFormat format) {
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const QString name = fileName.mid(slash + 1).toLower();
    // Handled apart because the last dot of "book.fb2.zip" would yield just "zip".
    if (format == BookFormat::fb2zip) {
        return name.endsWith(QStringLiteral(".fbz")) ? QStringLiteral("fbz")
                                                     : QStringLiteral("fb2.zip");
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place begins a hidden name, not an extension. "Page.XHTML" keeps "xhtml"; an
    // ending the format does not accept gives way to bookFormatName.
    if (dot > 0) {
        const QString own = name.mid(dot + 1);
        if (_acceptedExtensions(format).contains(own)) return own;
    }
    return bookFormatName(format);
}

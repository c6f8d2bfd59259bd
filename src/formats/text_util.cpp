/*
 * Text is trimmed and folded here by one fixed white-space set, held in isTrimSpace, which the
 * other functions ask about one UTF-16 unit at a time. kJsSpace and kJsNonSpace in the header
 * spell out the same set for patterns, so a change here must be made there too.
 */
#include "formats/text_util.h"

bool isTrimSpace(char16_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

QString trimText(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimSpace(text[begin].unicode())) ++begin;
    while (end > begin && isTrimSpace(text[end - 1].unicode())) --end;
    return text.mid(begin, end - begin).toString();
}

QString trimStart(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isTrimSpace(text[i].unicode())) ++i;
    return i == 0 ? text : text.mid(i);
}

QString trimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isTrimSpace(text[end - 1].unicode())) --end;
    return end == text.size() ? text : text.left(end);
}

QString foldWhiteSpace(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (QChar c : text) {
        if (isTrimSpace(c.unicode())) {
            inSpace = true;
            continue;
        }
        // A run becomes a space only once a later character is kept, so runs at the ends leave
        // nothing: "  a \n b " gives "a b".
        if (inSpace && !out.isEmpty()) out += QLatin1Char(' ');
        inSpace = false;
        out += c;
    }
    return out;
}

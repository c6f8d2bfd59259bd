#include "formats/fb2/fb2_binary.h"

#include <QRegularExpression>

#include "formats/fb2/fb2_xml.h"
#include "formats/text_util.h"

namespace fb2 {

std::optional<QByteArray> decodeBase64(QStringView text) {
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isTrimSpace(u)) continue;
        if (u >= 0x80) return std::nullopt;  // never part of Base64
        ascii.append(char(u));
    }
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::move(decoded.decoded);
}

std::optional<QString> findBinaryText(const QString& text, const QString& id) {
    const QString space = QLatin1StringView(kJsSpace);
    const QRegularExpression openTag(QStringLiteral("<binary%1[^>]*\\bid%1*=%1*[\"']").arg(space) +
                                     QRegularExpression::escape(id) +
                                     QStringLiteral("[\"'][^>]*>"));
    static const QLatin1StringView kOpen("<binary");
    static const QLatin1StringView kClose("</binary>");
    qsizetype from = 0;
    for (;;) {
        const qsizetype pos = text.indexOf(kOpen, from);
        if (pos < 0) return std::nullopt;
        // A tag that could match ends at the next '>'; the pattern cannot pass it.
        const qsizetype gt = text.indexOf(u'>', pos);
        if (gt < 0) return std::nullopt;
        const QRegularExpressionMatch m =
            openTag.match(text, pos, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            const qsizetype start = m.capturedEnd();
            const qsizetype end = text.indexOf(kClose, start);
            if (end < 0) return std::nullopt;
            return text.mid(start, end - start);
        }
        // A real "<binary " tag that failed: no start inside it can match either, so the
        // search goes on after it, which keeps the whole search linear.
        const qsizetype after = pos + kOpen.size();
        const bool tagStart = after < text.size() && isTrimSpace(text[after].unicode());
        from = tagStart ? gt + 1 : after;
    }
}

QHash<QString, XmlElement> binaryTable(const XmlElement& root) {
    QHash<QString, XmlElement> table;
    for (XmlElement c : root.children()) {
        if (name(c) != u"binary") continue;
        if (std::optional<QString> id = c.attribute("id")) table.insert(*id, c);
    }
    return table;
}

}  // namespace fb2

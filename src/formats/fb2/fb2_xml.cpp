#include "formats/fb2/fb2_xml.h"

#include <QRegularExpression>

#include <algorithm>

#include "formats/text_decoder.h"
#include "formats/text_util.h"
#include "l10n/fb2_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

namespace fb2 {

namespace {

// The part after the first colon, unless the colon stands first.
QStringView _afterPrefix(QStringView name) {
    const qsizetype colon = name.indexOf(u':');
    return colon > 0 ? name.mid(colon + 1) : name;
}

}  // namespace

QString decodeXmlText(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    static const QRegularExpression encodingRe(QStringLiteral("encoding%1*=%1*[\"']([^\"']+)[\"']")
                                                   .arg(QLatin1StringView(kJsSpace)));
    const QString head = QString::fromLatin1(bytes.left(200));
    const QRegularExpressionMatch m = encodingRe.match(head);
    return decodeText(bytes, m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt);
}

BookParseException brokenXml() {
    return BookParseException(L10n::current().text(msg::fb2MarkupBroken));
}

XmlDocument parseRoot(const QString& text) {
    std::optional<XmlDocument> doc;
    try {
        doc.emplace(XmlDocument::parse(text));
    } catch (const XmlSyntaxError&) {
        throw brokenXml();
    }
    if (name(doc->root()) != u"fictionbook")
        throw BookParseException(L10n::current().text(msg::fb2NoFictionBookRoot));
    return std::move(*doc);
}

QString name(const XmlElement& element) {
    const QByteArrayView raw = element.qualifiedNameUtf8();
    // FB2 names are ASCII; other names take the general path.
    bool ascii = true;
    for (char c : raw) ascii = ascii && (uchar(c) < 0x80);
    if (ascii) {
        qsizetype colon = raw.indexOf(':');
        const QByteArrayView local = colon > 0 ? raw.sliced(colon + 1) : raw;
        QString result(local.size(), Qt::Uninitialized);
        QChar* out = result.data();
        for (char c : local) *out++ = QChar(char16_t((c >= 'A' && c <= 'Z') ? c + 32 : c));
        return result;
    }
    return _afterPrefix(element.qualifiedName()).toString().toLower();
}

XmlElement child(const XmlElement& element, QStringView lowerName) {
    for (XmlElement c : element.children()) {
        if (name(c) == lowerName) return c;
    }
    return {};
}

QString collapseSpaces(const QString& text) {
    // Tab, LF and CR are the only ones below the space that count.
    const auto isSpace = [](char16_t u) {
        return u <= u' ' && (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n');
    };
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    // Most text needs nothing: keep it shared. Branch-free test per character (a branch per
    // space mispredicts all the time), in blocks so a hit stops the scan early.
    const char16_t* p = begin;
    bool needed = false;
    while (p != end && !needed) {
        const char16_t* const stop = p + std::min<qsizetype>(end - p, 64);
        char16_t prev = p == begin ? u'x' : p[-1];
        for (const char16_t* q = p; q != stop; ++q) {
            const char16_t u = *q;
            needed |= (u == u'\t') | (u == u'\n') | (u == u'\r') | ((u == u' ') & (prev == u' '));
            prev = u;
        }
        if (!needed) p = stop;
    }
    if (!needed) return text;

    QString out(text.size(), Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(out.data());
    char16_t* w = std::copy(begin, p, outBegin);
    bool inRun = p != begin && p[-1] == u' ';  // the kept part may end in a single space
    for (; p != end; ++p) {
        const char16_t u = *p;
        if (u > u' ' || !isSpace(u)) {
            *w++ = u;
            inRun = false;
        } else if (!inRun) {
            *w++ = u' ';
            inRun = true;
        }
    }
    out.truncate(w - outBegin);
    return out;
}

QString clean(const QString& text) {
    const QString collapsed = collapseSpaces(text);
    const qsizetype n = collapsed.size();
    if (n == 0 || (!isTrimSpace(collapsed[0].unicode()) && !isTrimSpace(collapsed[n - 1].unicode())))
        return collapsed;
    return trimText(collapsed);
}

std::optional<QString> href(const XmlElement& element) {
    for (const XmlAttribute& a : element.attributes()) {
        if (_afterPrefix(a.name) == u"href") return a.value;
    }
    return std::nullopt;
}

}  // namespace fb2

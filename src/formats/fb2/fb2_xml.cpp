/*
 * Turns the bytes of an FB2 file into a checked XML tree and gives its readers prefix-free names
 * and collapsed text. parseRootBytes looks for a declared encoding, parses the bytes that utf8Body
 * accepts as they are, and decodes others to UTF-16 for parseRoot. Both ways end in _checkedRoot,
 * so a caller gets a document only when its root is right. XmlSyntaxError becomes the
 * broken-markup BookParseException on both ways. The look-ups work on what they are given and keep
 * nothing between calls.
 */
#include "formats/fb2/fb2_xml.h"

#include <QRegularExpression>
#include <algorithm>
#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "formats/text_decoder.h"
#include "formats/text_util.h"
#include "l10n/fb2_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

namespace fb2 {

namespace {

// The part after the first colon, unless the colon stands first.
QStringView _afterPrefix(QStringView name) {
    // "l:href" gives "href" and "a:b:c" gives "b:c"; ":href" stays whole.
    const qsizetype colon = name.indexOf(u':');
    return colon > 0 ? name.mid(colon + 1) : name;
}

bool _isCollapsibleSpace(char16_t u) {
    return u <= u' ' && (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n');
}

// The first character that collapsing changes: a tab, CR or LF, or a space after a space.
const char16_t* _firstCollapsible(const char16_t* const begin, const char16_t* const end) {
    const char16_t* p = begin;
    // The first character has no predecessor, so it is tested alone; from here on p[-1] can be
    // read. A single leading space is no hit.
    if (p != end) {
        if (*p == u'\t' || *p == u'\n' || *p == u'\r') return p;
        ++p;
    }
#if defined(__SSE2__) || defined(_M_X64)
    // Eight characters per step; a branch per space would mispredict all the time.
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i space = _mm_set1_epi16(u' ');
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // The same window one character earlier: each lane holds the predecessor of that lane in
        // v. In "a  b" this marks the second space, index 2.
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lf));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, cr));
        hit = _mm_or_si128(
            hit, _mm_and_si128(_mm_cmpeq_epi16(v, space), _mm_cmpeq_epi16(before, space)));
        // The mask has two bits per 16-bit lane, so the count of trailing zeros is halved: a first
        // hit in lane 3 sets bits 6 and 7, and 6 / 2 = 3.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    // Takes the last characters, fewer than eight, or the whole text where SSE2 is absent.
    for (; p != end; ++p) {
        const char16_t u = *p;
        if (u == u'\t' || u == u'\n' || u == u'\r' || (u == u' ' && p[-1] == u' ')) return p;
    }
    return end;
}

}  // namespace

namespace {

// The encoding that the first 200 bytes declare, or none.
std::optional<QString> _fb2DeclaredEncoding(const QByteArray& bytes) {
    // arg fills both %1 places with the same set of spaces. Either kind of quote may open or close
    // the value, and the word "encoding" must be in lower case.
    static const QRegularExpression encodingRe(
        QStringLiteral("encoding%1*=%1*[\"']([^\"']+)[\"']").arg(QLatin1StringView(kJsSpace)));
    // Latin-1 gives one character for each byte, so this step works before the real encoding is
    // known.
    const QString head = QString::fromLatin1(bytes.left(200));
    const QRegularExpressionMatch m = encodingRe.match(head);
    return m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt;
}

XmlDocument _checkedRoot(XmlDocument doc) {
    // name() has dropped the prefix and the case, so "FictionBook" and "fb:FictionBook" both pass.
    if (name(doc.root()) != u"fictionbook")
        throw BookParseException(L10n::current().text(msg::fb2NoFictionBookRoot));
    return doc;
}

}  // namespace

QString decodeXmlText(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    return decodeText(bytes, _fb2DeclaredEncoding(bytes));
}

BookParseException brokenXml() {
    return BookParseException(L10n::current().text(msg::fb2MarkupBroken));
}

XmlDocument parseRoot(const QString& text) {
    // The optional lets the document be built inside the try block and outlive it.
    std::optional<XmlDocument> doc;
    try {
        doc.emplace(XmlDocument::parse(text));
    } catch (const XmlSyntaxError&) {
        throw brokenXml();
    }
    return _checkedRoot(std::move(*doc));
}

XmlDocument parseRootBytes(QByteArray bytes) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    const std::optional<QString> declared = _fb2DeclaredEncoding(bytes);
    const std::optional<QByteArrayView> body = utf8Body(bytes, declared);
    if (!body) {
        const QString text = decodeText(bytes, declared);
        bytes = QByteArray();  // an unpacked archive's bytes are not needed beside their text
        return parseRoot(text);
    }
    // UTF-8 bytes are the text already: no detour through UTF-16.
    std::optional<XmlDocument> doc;
    try {
        // The view points into bytes. When it covers them all, the array itself is handed on
        // without a copy; otherwise just the viewed part is copied.
        doc.emplace(XmlDocument::parseUtf8(body->size() == bytes.size() ? std::move(bytes)
                                                                        : body->toByteArray()));
    } catch (const XmlSyntaxError&) {
        throw brokenXml();
    }
    return _checkedRoot(std::move(*doc));
}

QString name(const XmlElement& element) {
    const QByteArrayView raw = element.qualifiedNameUtf8();
    // FB2 names are ASCII; other names take the general path.
    bool ascii = true;
    for (char c : raw) ascii = ascii && (uchar(c) < 0x80);
    if (ascii) {
        qsizetype colon = raw.indexOf(':');
        const QByteArrayView local = colon > 0 ? raw.sliced(colon + 1) : raw;
        // Each byte is one ASCII character here, so the sizes match and the loop below fills every
        // place.
        QString result(local.size(), Qt::Uninitialized);
        QChar* out = result.data();
        for (char c : local) *out++ = QChar(char16_t((c >= 'A' && c <= 'Z') ? c + 32 : c));
        return result;
    }
    // Names with other letters need Unicode lower-casing, which can't be done byte by byte.
    return _afterPrefix(element.qualifiedName()).toString().toLower();
}

XmlElement child(const XmlElement& element, QStringView lowerName) {
    for (XmlElement c : element.children()) {
        if (name(c) == lowerName) return c;
    }
    return {};
}

QString collapseSpaces(const QString& text) {
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    const char16_t* p = _firstCollapsible(begin, end);
    if (p == end) return text;  // most text needs nothing: keep it shared

    // Each input character gives at most one output character, so this size is enough; the unused
    // end is cut off below.
    QString out(text.size(), Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(out.data());
    char16_t* w = std::copy(begin, p, outBegin);
    // In "a \tb" the scan stops at the tab. The space before it is already copied, so the run
    // counts as open and the tab is dropped, giving "a b".
    bool inRun = p != begin && p[-1] == u' ';  // the kept part may end in a single space
    for (; p != end; ++p) {
        const char16_t u = *p;
        if (!_isCollapsibleSpace(u)) {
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
    // The test for zero length must come first, as the others read the first and last characters.
    // Text with clean ends is returned without another copy.
    if (n == 0 ||
        (!isTrimSpace(collapsed[0].unicode()) && !isTrimSpace(collapsed[n - 1].unicode())))
        return collapsed;
    return trimText(collapsed);
}

std::optional<QString> href(const XmlElement& element) {
    for (const XmlAttribute& a : element.attributes()) {
        // The comparison is case-sensitive, unlike name(), and the namespace isn't looked at. With
        // several matches the order of the attributes decides, and the value is returned
        // unchanged.
        if (_afterPrefix(a.name) == u"href") return a.value;
    }
    return std::nullopt;
}

}  // namespace fb2

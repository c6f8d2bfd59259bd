/*
 * Reads the parts of a DOCX package into the metadata, style table and relationship tables that
 * the conversion works from, and holds the matching rules shared by those steps. A part's bytes go
 * through parseXml, which skips the text decoding when they are plain UTF-8 already, and elements
 * are then found by local name, so their namespace prefix makes no difference. Malformed styles or
 * relationships count as missing, while a malformed core part raises XmlSyntaxError, which
 * readDocxMeta turns into a message for the user.
 */
#include "formats/docx/docx_package.h"

#include <algorithm>
#include <cstring>

#include "formats/html/html_tree.h"
#include "formats/text_decoder.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "formats/zip/zip_pack.h"
#include "l10n/docx_messages.h"
#include "l10n/l10n.h"

namespace docx {

namespace {

// Creators are split at ";" together with the white space around it.
QStringList _splitCreators(const QString& text) {
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        // Blank pieces are dropped, so "A; ; B" gives the two names A and B.
        const QString name = trimText(piece);
        if (!name.isEmpty()) out << name;
    }
    return out;
}

// Accepts the word, optional white space and exactly one digit from 1 to 9, in any case: "Heading
// 2" gives 2, while "heading 10" fails because two characters are left. `level` is set only on
// success.
bool _matchesHeading(const QString& text, int& level) {
    const QString lower = text.toLower();
    static const QString kEnglish = QStringLiteral("heading");
    static const QString kRussian = QStringLiteral("заголовок");
    qsizetype i = 0;
    if (lower.startsWith(kEnglish))
        i = kEnglish.size();
    else if (lower.startsWith(kRussian))
        i = kRussian.size();
    else
        return false;
    while (i < lower.size() && isTrimSpace(lower.at(i).unicode())) ++i;
    // Also turns away a bare "heading", where i already equals the length, so the read at i below
    // stays inside the text.
    if (i + 1 != lower.size()) return false;
    const QChar digit = lower.at(i);
    if (digit < QLatin1Char('1') || digit > QLatin1Char('9')) return false;
    // Levels 7 to 9 become 6, the deepest level that headingLevel gives.
    level = std::min(digit.unicode() - '0', 6);
    return true;
}

QString _withoutSpaces(const QString& id) {
    QString out = id;
    out.remove(QLatin1Char(' '));
    return out;
}

}  // namespace

// The result is a view into the argument's bytes and lives no longer than they do.
QByteArrayView localName(QByteArrayView qualified) {
    const qsizetype colon = qualified.indexOf(':');
    if (colon > 0) return qualified.sliced(colon + 1);
    return qualified;
}

bool hasLocalName(const XmlElement& element, const char* name) {
    return localName(element.qualifiedNameUtf8()) == QByteArrayView(name);
}

namespace {

bool _isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool _isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Where `lowerWord` stands in `text`, letters in any case, as decodeHtmlBytes searches its
// head: a byte of 0x80 or more counts as "?" there.
qsizetype _indexOfCi(QByteArrayView text, QByteArrayView lowerWord, qsizetype from) {
    const auto folded = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) return '?';
        return b >= 'A' && b <= 'Z' ? char(b + 32) : c;
    };
    // A `from` past the last possible start runs no round and gives -1, so callers can pass the
    // previous hit plus one without a check.
    for (qsizetype i = from; i + lowerWord.size() <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < lowerWord.size() && folded(text[i + k]) == lowerWord[k]) ++k;
        if (k == lowerWord.size()) return i;
    }
    return -1;
}

// Whether decodeHtmlBytes, searching this head of a part, finds no encoding but UTF-8 or a
// name it does not know: no charset at all, and every encoding="..." inside an <?xml ...>
// leaves UTF-8 in force.
bool _headKeepsUtf8(QByteArrayView head) {
    // Any mention of the word counts, even in running text. A false alarm costs only the slower
    // decoding, not a wrong result.
    if (_indexOfCi(head, "charset", 0) >= 0) return false;
    const auto isQuote = [](char c) { return c == '"' || c == '\''; };
    for (qsizetype at = _indexOfCi(head, "<?xml", 0); at >= 0;
         at = _indexOfCi(head, "<?xml", at + 1)) {
        qsizetype end = head.indexOf('>', at);
        // A declaration not closed within the head reaches to the head's end.
        if (end < 0) end = head.size();
        const QByteArrayView declaration = head.sliced(at, end - at);
        for (qsizetype e = _indexOfCi(declaration, "encoding", 0); e >= 0;
             e = _indexOfCi(declaration, "encoding", e + 1)) {
            // 8 is the length of "encoding". For encoding="utf-8" the steps below pass the "=" and
            // the quote, and `start` to i then spans utf-8.
            qsizetype i = e + 8;
            while (i < declaration.size() && _isAsciiSpace(declaration[i])) ++i;
            if (i >= declaration.size() || declaration[i] != '=') continue;
            ++i;
            while (i < declaration.size() && _isAsciiSpace(declaration[i])) ++i;
            if (i >= declaration.size() || !isQuote(declaration[i])) continue;
            const qsizetype start = ++i;
            while (i < declaration.size() && _isWordChar(declaration[i])) ++i;
            // An empty name, or one without a closing quote, declares nothing, and the search goes
            // on to the next "encoding" of the same declaration.
            if (i == start || i >= declaration.size() || !isQuote(declaration[i])) continue;
            if (!declarationKeepsUtf8(QString::fromLatin1(declaration.sliced(start, i - start))))
                return false;
        }
    }
    return true;
}

bool _holdsByteOrderMark(QByteArrayView bytes) {
    // An empty view may hold a null pointer, which memchr must not be given even with a length of
    // 0.
    if (bytes.isEmpty()) return false;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (const auto* mark = static_cast<const char*>(std::memchr(p, '\xEF', size_t(end - p)))) {
        // The distance to the end is tested first, so an EF among the last two bytes does not lead
        // to a read past them.
        if (end - mark >= 3 && mark[1] == '\xBB' && mark[2] == '\xBF') return true;
        p = mark + 1;
    }
    return false;
}

// The text that decodeHtmlBytes makes of a part, as UTF-8, when that is the bytes themselves
// without their U+FEFF (Word writes every part so); none when the bytes need decoding. Bytes
// without a U+FEFF are handed back themselves, not copied.
std::optional<QByteArray> _plainUtf8(QByteArray& bytes) {
    const QByteArrayView head =
        QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
    // A byte-order mark wins over any declaration.
    if (!bytes.startsWith("\xEF\xBB\xBF") && !_headKeepsUtf8(head)) return std::nullopt;
    // Text that is not valid UTF-8 has no body here and goes to the full decoder.
    const std::optional<QByteArrayView> body = utf8Body(bytes);
    if (!body) return std::nullopt;
    // In strict UTF-8 the bytes EF BB BF are always U+FEFF. Looked for by their first byte,
    // which is rare in a part: a search for the three bytes took longer than the XML parse.
    if (body->size() == bytes.size() && !_holdsByteOrderMark(*body)) return std::move(bytes);
    // Copies the stretches between the marks. For "a", EF BB BF, "b" the first round appends "a"
    // and skips three bytes, and the second appends "b". An EF that begins another character is
    // copied itself, and the search goes on one byte later.
    QByteArray text;
    text.reserve(body->size());
    const char* p = body->data();
    const char* const end = p + body->size();
    while (p < end) {
        const char* mark = static_cast<const char*>(std::memchr(p, '\xEF', size_t(end - p)));
        if (!mark) mark = end;
        text.append(p, mark - p);
        if (mark == end) break;
        const bool feff = end - mark >= 3 && mark[1] == '\xBB' && mark[2] == '\xBF';
        if (!feff) text.append(*mark);
        p = mark + (feff ? 3 : 1);
    }
    return text;
}

}  // namespace

XmlDocument parseXml(QByteArray bytes) {
    // _plainUtf8 takes the bytes only when it returns a text, so they are still whole for the
    // decoding below.
    if (std::optional<QByteArray> text = _plainUtf8(bytes))
        return XmlDocument::parseUtf8(*std::move(text));
    const QString text = decodeHtmlBytes(bytes);
    bytes = QByteArray();  // not needed beside their text
    return XmlDocument::parse(text);
}

XmlElement kid(const XmlElement& element, const char* name) {
    // Null in, null out: lookups can be nested without checks, as in attr(kid(style, "name"),
    // "val").
    if (element.isNull()) return {};
    for (XmlElement child : element.children())
        if (hasLocalName(child, name)) return child;
    return {};
}

std::optional<QString> attr(const XmlElement& element, const char* name) {
    if (element.isNull()) return std::nullopt;
    const QByteArrayView wanted(name);
    for (const XmlAttributeRef a : element.attributeRefs())
        if (localName(a.qualifiedNameUtf8()) == wanted) return a.value();
    return std::nullopt;
}

bool flag(const XmlElement& properties, const char* name) {
    const XmlElement child = kid(properties, name);
    if (child.isNull()) return false;
    const auto value = attr(child, "val");
    // A bare <w:b/> switches the property on. An empty "val" does so too, as it is not among the
    // off words below.
    if (!value) return true;
    const QString v = value->toLower();
    return !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off") ||
             v == QLatin1String("none"));
}

std::optional<int> intValue(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    // A number too large for int fails like any other bad text, so "99999999999" gives none and
    // not a wrapped value.
    const int value = text->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

BookMeta readCore(const ZipPack& pack, const QString& fileName) {
    BookMeta meta;
    bool haveTitle = false;
    if (auto bytes = pack.read(QStringLiteral("docProps/core.xml"))) {
        const XmlDocument doc = parseXml(*std::move(bytes));
        for (XmlElement child : doc.root().children()) {
            const QString raw = child.text();
            const QString value = foldWhiteSpace(raw);
            // An element without text is passed over, so an empty title still leaves room for a
            // later one or for the file name.
            if (value.isEmpty()) continue;
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (name == QByteArrayView("title")) {
                if (!haveTitle) meta.title = value;
                haveTitle = true;
            } else if (name == QByteArrayView("creator")) {
                // Names add up over several creator elements, whereas for the other values the
                // first element with text wins.
                meta.authors << _splitCreators(value);
            } else if (name == QByteArrayView("description")) {
                // Trimmed from the raw text and not the folded value, so white space inside the
                // description stays as written.
                if (!meta.annotation) meta.annotation = trimText(raw);
            } else if (name == QByteArrayView("language")) {
                if (!meta.language) meta.language = value;
            }
        }
    }
    if (!haveTitle) meta.title = titleFromFileName(fileName);
    return meta;
}

StyleTable readStyles(const ZipPack& pack) {
    StyleTable table;
    auto bytes = pack.read(QStringLiteral("word/styles.xml"));
    if (!bytes) return table;
    try {
        const XmlDocument doc = parseXml(*std::move(bytes));
        for (XmlElement style : doc.root().children()) {
            if (!hasLocalName(style, "style")) continue;
            const auto id = attr(style, "styleId");
            // A style without an id cannot be referred to by a paragraph or run.
            if (!id) continue;
            const XmlElement runProps = kid(style, "rPr");
            const XmlElement paraProps = kid(style, "pPr");
            StyleInfo info;
            info.name = attr(kid(style, "name"), "val").value_or(QString()).toLower();
            info.basedOn = attr(kid(style, "basedOn"), "val");
            info.bold = flag(runProps, "b");
            info.italic = flag(runProps, "i");
            info.outlineLevel = intValue(attr(kid(paraProps, "outlineLvl"), "val"));
            // Of two styles with the same id, the later one replaces the earlier.
            table.insert(*id, info);
        }
    } catch (const XmlSyntaxError&) {
        table.clear();
    }
    return table;
}

void readRels(const ZipPack& pack, const QString& partName, RelTable& table) {
    auto bytes = pack.read(partName);
    if (!bytes) return;
    try {
        const XmlDocument doc = parseXml(*std::move(bytes));
        for (XmlElement rel : doc.root().children()) {
            if (!hasLocalName(rel, "Relationship")) continue;
            const auto id = attr(rel, "Id");
            const auto target = attr(rel, "Target");
            if (!id || !target) continue;
            // Without a TargetMode the comparison is false and the target counts as internal. An
            // external picture stays out of the table, so its id is not found later and gives no
            // block.
            if (attr(rel, "TargetMode") == QStringLiteral("External")) continue;
            table.insert(*id, *target);
        }
    } catch (const XmlSyntaxError&) {
        // A malformed relationship part counts as absent.
    }
}

// Names win over outline levels: a style "MyHead" based on "Heading2" gives 2 whatever outline
// level the paragraph sets. The step limit also ends a chain of styles that are based on each
// other in a circle.
std::optional<int> headingLevel(const StyleTable& styles, const std::optional<QString>& styleId,
                                std::optional<int> ownOutlineLevel) {
    std::optional<QString> current = styleId;
    // The paragraph's own style and at most seven ancestors.
    for (int step = 0; step < 8 && current; ++step) {
        int level = 0;
        if (_matchesHeading(_withoutSpaces(*current), level)) return level;
        const auto entry = styles.constFind(*current);
        // The id was already tested above, so "Heading1" is a heading even when the style table is
        // empty.
        if (entry == styles.constEnd()) break;
        if (_matchesHeading(entry->name, level)) return level;
        current = entry->basedOn;
    }
    // Outline levels count from 0, so 0 to 5 become 1 to 6. A value outside that range is passed
    // over, and the style's own level is tried next.
    if (ownOutlineLevel && *ownOutlineLevel >= 0 && *ownOutlineLevel <= 5)
        return *ownOutlineLevel + 1;
    if (styleId) {
        // Here only the paragraph's own style is asked, not its ancestors.
        const auto entry = styles.constFind(*styleId);
        if (entry != styles.constEnd() && entry->outlineLevel && *entry->outlineLevel >= 0 &&
            *entry->outlineLevel <= 5)
            return *entry->outlineLevel + 1;
    }
    return std::nullopt;
}

bool isStyle(const StyleTable& styles, const std::optional<QString>& styleId,
             std::initializer_list<const char*> names) {
    if (!styleId) return false;
    // `names` must be in lower case, because both the id and the stored name are compared
    // lower-cased. The lookup below still needs the id as written, which is the table's key.
    const QString lower = styleId->toLower();
    const auto entry = styles.constFind(*styleId);
    for (const char* name : names) {
        const QString n = QString::fromUtf8(name);
        if (lower == n) return true;
        if (entry != styles.constEnd() && entry->name == n) return true;
    }
    return false;
}

// Builds the exception without throwing it, so the text is in the interface language current at
// the moment of failure.
BookParseException brokenXml() {
    return BookParseException(L10n::current().text(msg::docxBrokenMarkup));
}

BookParseException noBody() {
    return BookParseException(L10n::current().text(msg::docxNoDocumentText));
}

}  // namespace docx

BookMeta readDocxMeta(const QByteArray& bytes, const QString& fileName) {
    const ZipPack pack = ZipPack::open(bytes, QStringLiteral("DOCX"));
    // Tells a ZIP archive that holds no Word document apart from one whose core properties are
    // merely absent; the latter still gets a title from its file name.
    if (!pack.has(QStringLiteral("word/document.xml"))) throw docx::noBody();
    try {
        return docx::readCore(pack, fileName);
    } catch (const XmlSyntaxError&) {
        throw docx::brokenXml();
    }
}

#include "formats/xml_document.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "formats/text_decoder.h"
#include "formats/text_util.h"

namespace {

// pugixml does the tree; references are decoded here (its own decoder writes U+0000,
// surrogates and numbers beyond U+10FFFF as broken UTF-8), and the rules it leaves to the
// caller (one root, one declaration) are checked after parsing.
constexpr unsigned _kParseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute |
                                    pugi::parse_eol | pugi::parse_ws_pcdata |
                                    pugi::parse_declaration | pugi::parse_doctype;

void _appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The reference that starts at `s` (an '&'): its length and decoded character, or 0 when it
// stays as written.
size_t _reference(const char* s, char32_t& decoded) {
    const char* p = s + 1;
    if (*p == '#') {
        ++p;
        const bool hex = *p == 'x';
        if (hex) ++p;
        const char* digits = p;
        char32_t value = 0;
        bool tooBig = false;
        for (;; ++p) {
            const int d = hex ? hexDigitValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            if (d < 0) break;
            value = value * (hex ? 16 : 10) + char32_t(d);
            if (value > 0x10FFFF) {
                tooBig = true;
                value = 0x110000;  // keeps the product small while the digits run on
            }
        }
        if (p == digits || *p != ';' || tooBig) return 0;
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
        decoded = value;
        return size_t(p + 1 - s);
    }
    struct Named {
        const char* name;
        size_t length;
        char value;
    };
    static constexpr Named kNamed[] = {
        {"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}};
    for (const Named& n : kNamed) {
        if (std::strncmp(p, n.name, n.length) == 0) {
            decoded = char32_t(n.value);
            return n.length + 1;
        }
    }
    return 0;
}

// Appends the UTF-8 text `s` with its references decoded.
void _appendDecoded(std::string& out, const char* s) {
    for (;;) {
        const char* amp = std::strchr(s, '&');
        if (!amp) {
            out += s;
            return;
        }
        out.append(s, size_t(amp - s));
        char32_t decoded = 0;
        const size_t length = _reference(amp, decoded);
        if (length == 0) {
            out += '&';
            s = amp + 1;
        } else {
            _appendUtf8(out, decoded);
            s = amp + length;
        }
    }
}

QString _decoded(const char* s) {
    if (!std::strchr(s, '&')) return QString::fromUtf8(s);
    std::string out;
    out.reserve(std::strlen(s));
    _appendDecoded(out, s);
    return QString::fromStdString(out);
}

QString _localName(const QString& name) {
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// The encoding named by an XML declaration at the start of the bytes (after a byte-order
// mark or white space), or none.
std::optional<QString> _declaredEncoding(const QByteArray& bytes) {
    const QString head = QString::fromLatin1(bytes.left(1024));
    static const QRegularExpression declaration(
        QStringLiteral(
            "^(?:\\x{EF}\\x{BB}\\x{BF})?%1*<\\?xml%1[^>]*?encoding%1*=%1*[\"']([^\"']+)[\"']")
            .arg(QLatin1StringView(kJsSpace)));
    const QRegularExpressionMatch m = declaration.match(head);
    return m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt;
}

pugi::xml_node _node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// Where a node's own text starts in the parsed buffer (its name, or its value for text and
// comments); null when it has none there.
const char* _start(pugi::xml_node n, const char* begin, const char* end) {
    for (const char* p : {n.name(), n.value()})
        if (p >= begin && p < end) return p;
    return nullptr;
}

// The first node after `n` and everything below it, in document order; null at the end.
pugi::xml_node _following(pugi::xml_node n) {
    for (; n; n = n.parent())
        if (n.next_sibling()) return n.next_sibling();
    return {};
}

// The size of the system's memory pages where unused pages can be handed back; 0 elsewhere.
std::uintptr_t _pageSize() {
#ifdef Q_OS_UNIX
    static const auto size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 0;
#endif
}

// Tells the system that the pages [first, last) are no longer read, so that they leave the
// resident set; a later touch would find them zeroed.
void _releasePages(std::uintptr_t first, std::uintptr_t last) {
#ifdef Q_OS_UNIX
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    Q_UNUSED(first);
    Q_UNUSED(last);
#endif
}

// `n` itself when it is an element, else its next element sibling.
pugi::xml_node _elementFrom(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

}  // namespace

XmlSyntaxError::XmlSyntaxError(const std::string& reason, long long offset)
    : std::runtime_error(reason), m_offset(offset) {}

QString XmlAttribute::localName() const { return _localName(name); }

// ---- XmlNode

XmlNode::Kind XmlNode::kind() const {
    switch (_node(m_node).type()) {
        case pugi::node_element:
            return Kind::element;
        case pugi::node_pcdata:
            return Kind::text;
        case pugi::node_cdata:
            return Kind::cdata;
        default:
            return Kind::other;
    }
}

XmlElement XmlNode::toElement() const {
    return XmlElement(_node(m_node).type() == pugi::node_element ? m_node : nullptr);
}

QString XmlNode::text() const {
    const pugi::xml_node n = _node(m_node);
    switch (n.type()) {
        case pugi::node_pcdata:
            return _decoded(n.value());
        case pugi::node_cdata:
            return QString::fromUtf8(n.value());
        default:
            return {};
    }
}

pugi::xml_node_struct* XmlNode::nextOf(pugi::xml_node_struct* node) {
    return _node(node).next_sibling().internal_object();
}

// ---- XmlAttributeRef

QByteArrayView XmlAttributeRef::qualifiedNameUtf8() const {
    return QByteArrayView(pugi::xml_attribute(m_attribute).name());
}

QString XmlAttributeRef::value() const {
    return _decoded(pugi::xml_attribute(m_attribute).value());
}

pugi::xml_attribute_struct* XmlAttributeRef::nextOf(pugi::xml_attribute_struct* attribute) {
    return pugi::xml_attribute(attribute).next_attribute().internal_object();
}

// ---- XmlElement

QString XmlElement::qualifiedName() const { return QString::fromUtf8(_node(m_node).name()); }

QString XmlElement::localName() const { return _localName(qualifiedName()); }

QByteArrayView XmlElement::qualifiedNameUtf8() const {
    return QByteArrayView(_node(m_node).name());
}

QList<XmlAttribute> XmlElement::attributes() const {
    QList<XmlAttribute> result;
    for (const pugi::xml_attribute& a : _node(m_node).attributes())
        result.append({QString::fromUtf8(a.name()), _decoded(a.value())});
    return result;
}

XmlRange<XmlAttributeRef, pugi::xml_attribute_struct> XmlElement::attributeRefs() const {
    return XmlRange<XmlAttributeRef, pugi::xml_attribute_struct>(
        _node(m_node).first_attribute().internal_object());
}

std::optional<QString> XmlElement::attribute(QByteArrayView qualifiedName) const {
    for (const pugi::xml_attribute& a : _node(m_node).attributes()) {
        if (QByteArrayView(a.name()) == qualifiedName) return _decoded(a.value());
    }
    return std::nullopt;
}

pugi::xml_node_struct* XmlElement::nextOf(pugi::xml_node_struct* node) {
    return _elementFrom(_node(node).next_sibling()).internal_object();
}

XmlRange<XmlElement> XmlElement::children() const {
    return XmlRange<XmlElement>(_elementFrom(_node(m_node).first_child()).internal_object());
}

XmlRange<XmlNode> XmlElement::childNodes() const {
    return XmlRange<XmlNode>(_node(m_node).first_child().internal_object());
}

XmlElement XmlElement::firstChild() const {
    return XmlElement(_elementFrom(_node(m_node).first_child()).internal_object());
}

XmlElement XmlElement::firstChild(QStringView localName) const {
    for (XmlElement child : children()) {
        if (child.localName() == localName) return child;
    }
    return {};
}

XmlElement XmlElement::parent() const {
    const pugi::xml_node p = _node(m_node).parent();
    return XmlElement(p.type() == pugi::node_element ? p.internal_object() : nullptr);
}

XmlElement XmlElement::nextSibling() const { return XmlElement(nextOf(m_node)); }

QString XmlElement::text() const {
    const pugi::xml_node top = _node(m_node);
    pugi::xml_node n = top.first_child();
    // Most elements hold one text node: no joining needed.
    if (n && !n.next_sibling()) {
        if (n.type() == pugi::node_pcdata) return _decoded(n.value());
        if (n.type() == pugi::node_cdata) return QString::fromUtf8(n.value());
    }
    std::string out;
    while (n) {
        if (n.type() == pugi::node_pcdata) {
            _appendDecoded(out, n.value());
        } else if (n.type() == pugi::node_cdata) {
            out += n.value();
        } else if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Next in document order without leaving `top`.
        while (n && n != top && !n.next_sibling()) n = n.parent();
        if (!n || n == top) break;
        n = n.next_sibling();
    }
    return QString::fromStdString(out);
}

// ---- XmlDocument

struct XmlDocument::Impl {
    QByteArray buffer;  // the UTF-8 text that pugixml parsed in place
    pugi::xml_document document;
    pugi::xml_node_struct* root = nullptr;
    // The latest stretch of the buffer that only freed nodes pointed into, and the end of
    // the pages of it given back so far. Readers free parts in order, so stretches adjoin
    // and the pages that span two of them go back too.
    const char* deadFrom = nullptr;
    const char* deadTo = nullptr;
    std::uintptr_t releasedTo = 0;
    qint64 released = 0;

    // Gives back the whole pages of the buffer in [from, to), which no remaining node points
    // into, together with those of the stretch that it continues. Pages go back in steps of
    // at least a 64th of the buffer: each call makes every core that runs one of the
    // process's threads drop its cached addresses, and a large document freed part by part
    // made thousands of them.
    void giveBack(const char* from, const char* to) {
        const std::uintptr_t page = _pageSize();
        if (!from || !to || to <= from || page == 0) return;
        if (from != deadTo) {
            deadFrom = from;
            releasedTo = 0;
        }
        deadTo = to;
        const std::uintptr_t first =
            std::max((std::uintptr_t(deadFrom) + page - 1) / page * page, releasedTo);
        const std::uintptr_t last = std::uintptr_t(to) / page * page;
        const std::uintptr_t step =
            std::max(page, (std::uintptr_t(buffer.size()) / 64 + page - 1) / page * page);
        if (last <= first || last - first < step) return;
        _releasePages(first, last);
        released += qint64(last - first);
        releasedTo = last;
    }
};

XmlDocument::XmlDocument(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::root() const { return XmlElement(m_impl->root); }

void XmlDocument::dropChildren(XmlElement parent, XmlElement until) {
    const pugi::xml_node top = _node(parent.m_node);
    if (!top) return;
    const pugi::xml_node stop = _node(until.m_node);
    // The nodes to free are laid out in the buffer from the first one's text up to the next
    // node that stays (`until`, or what follows `parent`); no other node points in between.
    const char* begin = m_impl->buffer.constData();
    const char* end = begin + m_impl->buffer.size();
    const pugi::xml_node first = top.first_child();
    const pugi::xml_node next = stop ? stop : _following(top);
    const char* deadFrom = first && first != stop ? _start(first, begin, end) : nullptr;
    const char* deadTo = next ? _start(next, begin, end) : end;
    // Leaves first: pugixml frees a subtree recursively, one call per level, and a removed leaf
    // takes none.
    for (pugi::xml_node n = top.first_child(); n && n != stop; n = top.first_child()) {
        for (;;) {
            while (n.first_child()) n = n.first_child();
            pugi::xml_node up = n.parent();
            up.remove_child(n);
            if (up == top) break;
            n = up;
        }
    }
    m_impl->giveBack(deadFrom, deadTo);
}

qint64 XmlDocument::releasedBytes() const { return m_impl->released; }

XmlDocument XmlDocument::parse(QStringView text) { return parseUtf8(text.toUtf8()); }

XmlDocument XmlDocument::parseUtf8(QByteArray utf8) {
    auto impl = std::make_unique<Impl>();
    impl->buffer = std::move(utf8);
    // pugixml ends its input at a NUL; XML allows no U+0000 anywhere.
    const qsizetype nul = impl->buffer.indexOf('\0');
    if (nul >= 0) throw XmlSyntaxError("U+0000 in the document", nul);

    const pugi::xml_parse_result result = impl->document.load_buffer_inplace(
        impl->buffer.data(), size_t(impl->buffer.size()), _kParseOptions, pugi::encoding_utf8);
    if (!result) throw XmlSyntaxError(result.description(), result.offset);

    int declarations = 0;
    int doctypes = 0;
    for (pugi::xml_node n = impl->document.first_child(); n; n = n.next_sibling()) {
        const long long offset = n.offset_debug();
        switch (n.type()) {
            case pugi::node_element:
                if (impl->root) throw XmlSyntaxError("a second top-level element", offset);
                impl->root = n.internal_object();
                break;
            case pugi::node_declaration:
                if (impl->root || ++declarations > 1)
                    throw XmlSyntaxError("a misplaced XML declaration", offset);
                break;
            case pugi::node_doctype:
                if (impl->root || ++doctypes > 1)
                    throw XmlSyntaxError("a misplaced document type declaration", offset);
                break;
            default:
                break;
        }
    }
    if (!impl->root) throw XmlSyntaxError("no element", 0);
    return XmlDocument(std::move(impl));
}

XmlDocument XmlDocument::parseBytes(const QByteArray& bytes) {
    const std::optional<QString> declared = _declaredEncoding(bytes);
    // Bytes that decode as they stand go to the parser without a detour through UTF-16.
    if (const auto body = utf8Body(bytes, declared)) {
        if (body->size() == bytes.size()) return parseUtf8(bytes);
        return parseUtf8(body->toByteArray());
    }
    return parse(decodeText(bytes, declared));
}

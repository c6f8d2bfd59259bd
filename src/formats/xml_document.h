#pragma once

// A small, strict XML document layer over pugixml, shared by the FB2, EPUB and DOCX readers.
//
// - `XmlDocument::parse` takes decoded text; `parseBytes` decodes the bytes itself with
//   decodeText and the encoding that the XML declaration names, so pugixml always sees UTF-8
//   and no declared encoding is applied twice; bytes that already are that UTF-8 text skip the
//   decoding (`parseUtf8`). Both throw `XmlSyntaxError` for any
//   well-formedness error: unbalanced tags, no element at all, two top-level elements, a
//   second XML declaration or document type declaration, either of them after the root, a
//   U+0000 character. Comments, processing instructions and stray text outside the root are
//   allowed (the text is dropped).
// - References in text and attribute values: the five predefined entities (amp, lt, gt, quot,
//   apos) and decimal or hexadecimal character references are decoded. Any other entity, a
//   malformed reference and a reference to U+0000, a surrogate or a number beyond U+10FFFF
//   stay in the text exactly as written. Entities of a document type definition are never
//   expanded. CDATA sections are taken as written.
// - White-space-only text nodes are kept, so the spaces between runs survive. Line ends are
//   normalised to LF and, in attribute values, tabs and line ends to spaces, as XML says.
// - Handles (`XmlElement`, `XmlNode`) are small values that point into their document; they
//   are valid while the `XmlDocument` lives. A default-constructed handle is null.
// - No operation here recurses per level of nesting, so any depth is safe.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

// The text is not a well-formed XML document.
class XmlSyntaxError : public std::runtime_error {
public:
    // `offset` is the UTF-8 byte offset in the parsed text where the error was seen.
    XmlSyntaxError(const std::string& reason, long long offset);

private:
    long long m_offset;
};

// One attribute as written: its qualified name and its value with references decoded.
struct XmlAttribute {
    QString name;
    QString value;
    // The name after its first colon, or the whole name without a colon.
    QString localName() const;
};

// Iteration over the children or attributes of an element (`for (XmlElement c : e.children())`).
template <typename T, typename Raw = pugi::xml_node_struct>
class XmlRange {
public:
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        T operator*() const { return T(m_node); }
        iterator& operator++() {
            m_node = T::nextOf(m_node);
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        friend class XmlRange;
        explicit iterator(Raw* node) : m_node(node) {}
        Raw* m_node = nullptr;
    };

    iterator begin() const { return iterator(m_first); }
    iterator end() const { return iterator(); }
    bool empty() const { return m_first == nullptr; }

private:
    friend class XmlElement;
    explicit XmlRange(Raw* first) : m_first(first) {}
    Raw* m_first = nullptr;
};

class XmlElement;

// An attribute in place, for look-ups that test many names: the name costs nothing, the value
// is decoded only when asked for.
class XmlAttributeRef {
public:
    // The qualified name as UTF-8, valid while the document lives.
    QByteArrayView qualifiedNameUtf8() const;
    // The value with references decoded.
    QString value() const;

private:
    friend class XmlRange<XmlAttributeRef, pugi::xml_attribute_struct>::iterator;
    explicit XmlAttributeRef(pugi::xml_attribute_struct* attribute) : m_attribute(attribute) {}
    static pugi::xml_attribute_struct* nextOf(pugi::xml_attribute_struct* attribute);
    pugi::xml_attribute_struct* m_attribute = nullptr;
};

// A child node of an element: an element, a text node, a CDATA section, or another node
// (comment, processing instruction), which carries nothing.
class XmlNode {
public:
    enum class Kind { element, text, cdata, other };

    XmlNode() = default;
    Kind kind() const;
    // The node as an element; null unless its kind is `element`.
    XmlElement toElement() const;
    // A text node with references decoded, a CDATA section as written; "" for other kinds.
    QString text() const;

private:
    friend class XmlElement;
    friend class XmlRange<XmlNode>::iterator;
    explicit XmlNode(pugi::xml_node_struct* node) : m_node(node) {}
    static pugi::xml_node_struct* nextOf(pugi::xml_node_struct* node);
    pugi::xml_node_struct* m_node = nullptr;
};

// An element of a parsed document.
class XmlElement {
public:
    XmlElement() = default;
    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const XmlElement&) const = default;

    // The name as written, prefix included ("l:href", "FictionBook").
    QString qualifiedName() const;
    // The name after its first colon, or the whole name without a colon.
    QString localName() const;
    // The qualified name as UTF-8, valid while the document lives (cheap name tests).
    QByteArrayView qualifiedNameUtf8() const;

    // All attributes, in document order.
    QList<XmlAttribute> attributes() const;
    // The same, in place.
    XmlRange<XmlAttributeRef, pugi::xml_attribute_struct> attributeRefs() const;
    // The value of the first attribute with exactly this qualified name, or none.
    std::optional<QString> attribute(QByteArrayView qualifiedName) const;

    // The child elements, in document order.
    XmlRange<XmlElement> children() const;
    // Every child node (elements, text, CDATA, others), in document order.
    XmlRange<XmlNode> childNodes() const;
    // The first child element, or null.
    XmlElement firstChild() const;
    // The first child element with this local name (case-sensitive), or null.
    XmlElement firstChild(QStringView localName) const;
    // The parent element; null for the root.
    XmlElement parent() const;
    // The next element after this one under the same parent, or null.
    XmlElement nextSibling() const;

    // The values of all text and CDATA nodes below the element, at any depth, in document
    // order, joined with nothing between them.
    QString text() const;

private:
    friend class XmlDocument;
    friend class XmlNode;
    friend class XmlRange<XmlElement>::iterator;
    explicit XmlElement(pugi::xml_node_struct* node) : m_node(node) {}
    static pugi::xml_node_struct* nextOf(pugi::xml_node_struct* node);
    pugi::xml_node_struct* m_node = nullptr;
};

// A parsed XML document; owns every node that its handles point to. Movable, not copyable.
class XmlDocument {
public:
    // Parses decoded text; throws XmlSyntaxError when it is not a well-formed document.
    static XmlDocument parse(QStringView text);
    // Decodes the bytes (byte-order mark, the declaration's encoding, UTF-8, a Russian
    // code-page guess) and parses the text. Bytes that this reads as UTF-8 are parsed as they
    // are, with the same result.
    static XmlDocument parseBytes(const QByteArray& bytes);
    // Parses text given as UTF-8 without a byte-order mark, as `parse` does the same text.
    // The caller vouches for the encoding (utf8Body of formats/text_decoder.h tells).
    static XmlDocument parseUtf8(QByteArray utf8);

    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    // The one top-level element.
    XmlElement root() const;

    // Frees the child nodes of `parent` (of every kind, with everything below them) that come
    // before its child `until`, or all of them when `until` is null, so that a reader that is
    // done with a part gives its memory back while it converts the rest. Handles into the freed
    // nodes become invalid.
    void dropChildren(XmlElement parent, XmlElement until = {});
    // Bytes of the parsed text that only freed nodes pointed into and that have been given
    // back to the system, in whole pages (where the system allows that; else 0): a reader that
    // frees its parts in order holds ever less of the text.
    qint64 releasedBytes() const;

private:
    struct Impl;
    explicit XmlDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <iterator>
#include <memory>
#include <optional>

// One attribute of an element: lower-case name and entity-decoded value.
struct HAttr {
    QString name;
    QString value;
};

// One node of a lenient markup tree: the root (tag "#root"), an element or a text node.
// Nodes belong to their HtmlTree and stay valid, at fixed addresses, while it lives.
// Walking, collecting text and destroying a tree never recurse, whatever its depth.
class HNode {
public:
    class ChildRange;
    class DescendantRange;

    // Nodes are made by parseHtmlTree and live in their tree; they are never copied.
    HNode() = default;
    HNode(const HNode&) = delete;
    HNode& operator=(const HNode&) = delete;

    // True for elements and the root (the node has a tag).
    bool isElement() const { return m_kind != Kind::text; }
    bool isText() const { return m_kind == Kind::text; }
    bool isRoot() const { return m_kind == Kind::root; }

    // Lower-case element name, "#root" on the root, "" on text nodes.
    const QString& tag() const { return isText() ? _none() : m_value; }
    // Decoded text of a text node, "" on elements.
    const QString& text() const { return isText() ? m_value : _none(); }
    // Attributes in order of first appearance; empty on text nodes.
    const QList<HAttr>& attrs() const { return m_attrs ? *m_attrs : _noAttrs(); }
    // The value of an attribute (lower-case name), or null when the element has none.
    const QString* attr(QStringView name) const;
    bool hasAttr(QStringView name) const { return attr(name) != nullptr; }
    // The value of an attribute, or "" when absent.
    QString attrOr(QStringView name) const;

    // The element this node was appended to; null on the root.
    const HNode* parent() const { return m_parent; }
    const HNode* firstChild() const { return m_firstChild; }
    const HNode* nextSibling() const { return m_nextSibling; }
    // The children in document order (range-for).
    ChildRange children() const;

    // A text node's text, or the texts of every text node below, joined with nothing between.
    QString plainText() const;
    // This node when it is an element or the root, then every element below it, in document
    // order; text nodes are never listed. Produced on demand.
    DescendantRange descendants() const;

    class ChildRange {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = HNode;
            using difference_type = std::ptrdiff_t;
            using pointer = const HNode*;
            using reference = const HNode&;
            explicit iterator(const HNode* node = nullptr) : m_node(node) {}
            const HNode& operator*() const { return *m_node; }
            const HNode* operator->() const { return m_node; }
            iterator& operator++() {
                m_node = m_node->m_nextSibling;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const { return m_node == other.m_node; }

        private:
            const HNode* m_node;
        };
        explicit ChildRange(const HNode* first) : m_first(first) {}
        iterator begin() const { return iterator(m_first); }
        iterator end() const { return iterator(); }

    private:
        const HNode* m_first;
    };

    class DescendantRange {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = HNode;
            using difference_type = std::ptrdiff_t;
            using pointer = const HNode*;
            using reference = const HNode&;
            iterator() = default;
            iterator(const HNode* node, const HNode* top) : m_node(node), m_top(top) {}
            const HNode& operator*() const { return *m_node; }
            const HNode* operator->() const { return m_node; }
            iterator& operator++();
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const { return m_node == other.m_node; }

        private:
            const HNode* m_node = nullptr;
            const HNode* m_top = nullptr;
        };
        explicit DescendantRange(const HNode* top) : m_top(top) {}
        iterator begin() const;
        iterator end() const { return iterator(); }

    private:
        const HNode* m_top;
    };

private:
    friend class HtmlTree;
    friend class HtmlTreeBuilder;
    enum class Kind : unsigned char { root, element, text };

    Kind m_kind = Kind::text;
    static const QString& _none();
    static const QList<HAttr>& _noAttrs();

    QString m_value;  // the tag of an element or the root, the text of a text node
    std::unique_ptr<QList<HAttr>> m_attrs;  // null without attributes: most nodes have none
    HNode* m_parent = nullptr;
    HNode* m_firstChild = nullptr;
    HNode* m_nextSibling = nullptr;
};

inline HNode::ChildRange HNode::children() const { return ChildRange(m_firstChild); }
inline HNode::DescendantRange HNode::descendants() const { return DescendantRange(this); }

// The owner of a parsed tree's nodes. Move-only; moving keeps every node where it is.
class HtmlTree {
public:
    HtmlTree();
    ~HtmlTree();
    HtmlTree(HtmlTree&&) noexcept;
    HtmlTree& operator=(HtmlTree&&) noexcept;
    HtmlTree(const HtmlTree&) = delete;
    HtmlTree& operator=(const HtmlTree&) = delete;

    const HNode& root() const;
    // Number of nodes, the root included.
    qsizetype nodeCount() const;
    // The text of one of this tree's text nodes, which keeps an empty text from then on: for a
    // reader that needs each text once and wants no copy of it.
    QString takeText(const HNode& node);

private:
    friend class HtmlTreeBuilder;
    struct Arena;
    // A tree whose first chunk holds about the nodes the builder expects.
    explicit HtmlTree(qsizetype expectedNodes);
    HNode* newNode();
    std::unique_ptr<Arena> m_arena;
};

// The text of a markup file in its declared or detected encoding, with every U+FEFF removed.
// Only the first 4,096 bytes are searched for a charset or XML encoding declaration.
QString decodeHtmlBytes(const QByteArray& bytes);

// The encoding a head of markup names: the first `charset = name` (an optional quote before the
// name), else in an `<?xml ...>` the last `encoding = "name"` that is whole before its ">".
// Key words in any letter case, white space as ECMAScript's \s, names of [A-Za-z0-9_-]; bytes
// of 0x80 or more are none of those.
std::optional<QString> declaredHtmlEncoding(QByteArrayView head);

// The tree of any HTML or XHTML text, however malformed; never fails. Comments, CDATA markers,
// declarations, processing instructions and script and style elements leave no nodes.
HtmlTree parseHtmlTree(QStringView text);

// The text with its character references (numeric and 48 common names) replaced; a reference
// that names no character stays as written.
QString decodeEntities(const QString& text);

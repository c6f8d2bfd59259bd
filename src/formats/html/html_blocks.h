#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/model/block.h"
#include "core/model/book_document.h"
#include "core/model/inline.h"
#include "core/model/para_kind.h"

class HNode;
class HtmlTree;

// The caller's decisions for one document given to HtmlBlockWriter.
struct HtmlContext {
    // Key of the document: anchor key of its start and prefix ("path#id") of its element anchors.
    QString path;
    // Link target for an a element's href; none = the text is no link.
    std::function<std::optional<QString>(const QString& href)> resolveLink;
    // Image key for a picture's source; none = no picture.
    std::function<std::optional<QString>(const QString& src)> resolveImage;
    // Optional; true = the picture of that key is small enough to stand in a line of text, so
    // a paragraph keeps it in its flow instead of being split around it.
    std::function<bool(const QString& key)> inlinePicture;
    // Optional; true = leave the element and everything in it out.
    std::function<bool(const HNode& element)> skip;
    // Language of the document where its markup names none (a language tag; "" = unknown);
    // it chooses the quotation marks of q elements.
    QString language;
};

// One heading as written: its block index, level (1..6) and one-line title.
struct HtmlHeading {
    int blockIndex = 0;
    int level = 1;
    QString title;

    bool operator==(const HtmlHeading&) const = default;
};

// Turns markup trees into blocks, styled runs, anchors and heading records. One writer
// serves one book: documents are appended in reading order. The walk keeps its own stack,
// so markup of any depth is written.
class HtmlBlockWriter {
public:
    HtmlBlockWriter();
    ~HtmlBlockWriter();

    // Appends the blocks of the root's children; records `ctx.path` as an anchor first.
    void addDocument(const HNode& root, const HtmlContext& ctx);
    // The same for a whole tree, whose texts are taken rather than copied: what the writer
    // walks keeps empty texts afterwards (what it leaves out keeps its own).
    void addDocument(HtmlTree& tree, const HtmlContext& ctx);
    // The blocks of a node's children written by a fresh writer (its anchors and headings dropped).
    static QList<BlockPtr> convertFragment(const HNode& node, const HtmlContext& ctx);
    // Appends what another writer wrote, with the same result as adding its documents here:
    // between documents a writer keeps nothing but its blocks, anchors and headings.
    void append(const HtmlBlockWriter& other);
    // The same, taking the other writer's blocks and records instead of copying them.
    void append(HtmlBlockWriter&& other);

    // The blocks written so far, in reading order.
    const QList<BlockPtr>& blocks() const { return m_blocks; }
    // Anchor key -> index into blocks; the first occurrence of a key wins.
    const AnchorMap& anchors() const { return m_anchors; }
    // One record per heading block, in order.
    const QList<HtmlHeading>& headings() const { return m_headings; }

private:
    struct Style;
    struct Frame;
    static Style _startStyle(const HtmlContext& ctx);
    void _walkChildren(const HNode& node, const Style& style);
    // Starts an element; true when its children are to be walked inside `frame`.
    bool _enter(const HNode& node, const Style& style, Frame& frame);
    void _leave(const Frame& frame);
    void _addText(const QString& text, const Style& style);
    void _append(Inline run);
    QList<Inline> _takeInlines();
    void _flushParagraph(bool keepLoneMarker = false);
    void _flushHeading(int level);
    void _markAnchor(const HNode& element);

    QList<BlockPtr> m_blocks;
    AnchorMap m_anchors;
    QList<HtmlHeading> m_headings;
    const HtmlContext* m_ctx = nullptr;
    HtmlTree* m_taking = nullptr;  // the tree whose texts the walk takes
    QList<Inline> m_pending;
    QList<ParaKind> m_kinds{ParaKind::normal};
    QList<std::optional<int>> m_lists;
    qint64 m_preDepth = 0;
    bool m_loneMarker = false;  // `m_pending` holds only a list item's marker
    int m_marker = 0;           // length of the item's marker at the start of `m_pending`
};

#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/model/inline.h"
#include "core/model/para_kind.h"

// The kinds of block; `other` for a kind defined elsewhere.
enum class BlockKind : unsigned char { other, paragraph, heading, image, sceneBreak };

// A paragraph-level unit of a book. Each type of this file carries its kind, which blockAs
// compares (a dynamic_cast of every block cost the readers and the layout a few per cent of
// their time).
// Blocks are immutable and shared between documents and threads through BlockPtr.
class Block {
public:
    virtual ~Block() = default;
    // The block's text; offsets into it count UTF-16 code units.
    virtual QString text() const = 0;
    BlockKind kind() const { return m_kind; }

protected:
    Block() = default;
    explicit Block(BlockKind kind) : m_kind(kind) {}

private:
    BlockKind m_kind = BlockKind::other;
};

using BlockPtr = std::shared_ptr<const Block>;

// Where a paragraph stands in a list. The item's marker ("\u2022 ", "3. ") is part of the
// paragraph's text, so positions count it like any other text.
struct ListPlace {
    // Lists around the paragraph: 0 outside every list, 1 in a top-level list.
    int level = 0;
    // UTF-16 units of the marker at the start of the text, its trailing space included; 0 for a
    // further paragraph of an item.
    int markerLength = 0;

    bool operator==(const ListPlace&) const = default;
};

class ParagraphBlock final : public Block {
public:
    static constexpr BlockKind kKind = BlockKind::paragraph;
    explicit ParagraphBlock(QList<Inline> inlines, ParaKind kind = ParaKind::normal,
                            ListPlace list = {});
    const QList<Inline>& inlines() const { return m_inlines; }
    ParaKind kind() const { return m_kind; }
    const ListPlace& list() const { return m_list; }
    QString text() const override { return m_text; }

private:
    QList<Inline> m_inlines;
    ParaKind m_kind;
    ListPlace m_list;
    QString m_text;  // inlinesText of m_inlines, joined once
};

class HeadingBlock final : public Block {
public:
    static constexpr BlockKind kKind = BlockKind::heading;
    // `level` 1 is the top level; readers keep it within 1..6.
    HeadingBlock(int level, QList<Inline> inlines);
    int level() const { return m_level; }
    const QList<Inline>& inlines() const { return m_inlines; }
    QString text() const override { return m_text; }

private:
    int m_level;
    QList<Inline> m_inlines;
    QString m_text;
};

class ImageBlock final : public Block {
public:
    static constexpr BlockKind kKind = BlockKind::image;
    explicit ImageBlock(QString imageKey) : Block(kKind), m_imageKey(std::move(imageKey)) {}
    // Key of the document's images.
    const QString& imageKey() const { return m_imageKey; }
    QString text() const override { return {}; }

private:
    QString m_imageKey;
};

// A scene or section break; one shared value serves every use.
class BreakBlock final : public Block {
public:
    static constexpr BlockKind kKind = BlockKind::sceneBreak;
    static const std::shared_ptr<const BreakBlock>& instance();
    QString text() const override { return {}; }

private:
    BreakBlock() : Block(kKind) {}
};

BlockPtr makeParagraph(QList<Inline> inlines, ParaKind kind = ParaKind::normal,
                       ListPlace list = {});
BlockPtr makeHeading(int level, QList<Inline> inlines);
BlockPtr makeImage(QString imageKey);
BlockPtr makeBreak();

// Type tests: `blockAs<ParagraphBlock>(b)` is null when `b` is of another kind.
template <typename T>
const T* blockAs(const Block& block) {
    static_assert(T::kKind != BlockKind::other, "a kind of this file");
    return block.kind() == T::kKind ? static_cast<const T*>(&block) : nullptr;
}
template <typename T>
const T* blockAs(const BlockPtr& block) {
    return block ? blockAs<T>(*block) : nullptr;
}

// The runs of a block that has them (a paragraph or a heading); null for the others.
inline const QList<Inline>* runsOf(const Block& block) {
    if (const auto* p = blockAs<ParagraphBlock>(block)) return &p->inlines();
    if (const auto* h = blockAs<HeadingBlock>(block)) return &h->inlines();
    return nullptr;
}

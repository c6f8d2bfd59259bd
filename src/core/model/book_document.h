#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include "core/model/block.h"
#include "core/model/book_meta.h"
#include "core/model/toc_entry.h"

using NoteMap = QMap<QString, QList<BlockPtr>>;
using AnchorMap = QMap<QString, int>;
using ImageMap = QMap<QString, QByteArray>;

// One parsed book; immutable. Every member is implicitly shared, so a copy costs a few
// reference counts, and a copy made with `withBlocks` shares everything but the block list.
// Copies may be handed to other threads.
class BookDocument {
public:
    BookDocument() = default;
    BookDocument(BookMeta meta, QList<BlockPtr> blocks, QList<TocEntry> toc = {},
                 NoteMap notes = {}, AnchorMap anchors = {}, ImageMap images = {});

    const BookMeta& meta() const { return m_meta; }
    // The main flow, in reading order.
    const QList<BlockPtr>& blocks() const { return m_blocks; }
    // Top level of the table-of-contents tree.
    const QList<TocEntry>& toc() const { return m_toc; }
    // Footnotes and endnotes by note key.
    const NoteMap& notes() const { return m_notes; }
    // Link targets inside the book: key -> index in blocks.
    const AnchorMap& anchors() const { return m_anchors; }
    // Pictures by image key.
    const ImageMap& images() const { return m_images; }

    BookDocument withBlocks(QList<BlockPtr> blocks) const;
    BookDocument withToc(QList<TocEntry> toc) const;

private:
    BookMeta m_meta;
    QList<BlockPtr> m_blocks;
    QList<TocEntry> m_toc;
    NoteMap m_notes;
    AnchorMap m_anchors;
    ImageMap m_images;
};

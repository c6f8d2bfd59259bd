/*
 * Assembles a book from its parts and derives copies that differ in one member, leaving the source
 * book untouched.
 */
#include "core/model/book_document.h"

BookDocument::BookDocument(BookMeta meta, QList<BlockPtr> blocks, QList<TocEntry> toc,
                           NoteMap notes, AnchorMap anchors, ImageMap images)
    : m_meta(std::move(meta)),
      m_blocks(std::move(blocks)),
      m_toc(std::move(toc)),
      m_notes(std::move(notes)),
      m_anchors(std::move(anchors)),
      m_images(std::move(images)) {}

// The anchors are carried over as they are, so their indexes must still fit the new list.
BookDocument BookDocument::withBlocks(QList<BlockPtr> blocks) const {
    BookDocument copy(*this);
    copy.m_blocks = std::move(blocks);
    return copy;
}

BookDocument BookDocument::withToc(QList<TocEntry> toc) const {
    BookDocument copy(*this);
    copy.m_toc = std::move(toc);
    return copy;
}

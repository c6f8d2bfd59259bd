#pragma once

#include <optional>

#include "core/model/book_document.h"
#include "reader/layout/block_style.h"
#include "reader/layout/block_text.h"
#include "reader/layout/page_geometry.h"
#include "settings/reader_settings.h"

// The look and the displayed text of every block of one book at one set of reader settings;
// shared by the paged and the scroll reading modes.
class BlockStyler {
public:
    // The metrics are computed here, once, without a page size.
    BlockStyler(BookDocument document, ReaderSettings settings, double textScale);

    const ReaderSettings& settings() const { return m_settings; }
    double textScale() const { return m_textScale; }
    const LayoutMetrics& metrics() const { return m_metrics; }

    // The settings' family and weight, the metrics' font size (unscaled) and line height, the
    // theme's text colour, upright.
    TextStyle baseStyle() const;

    // The style of a paragraph, heading, image or break; none for any other kind of block.
    // `contentWidth` is the width of the box the block is laid out in (the epigraph's indent
    // follows it).
    std::optional<BlockStyle> styleOf(const Block& block, double contentWidth) const;

    // The displayed text of a block of one of the four kinds; throws std::invalid_argument for
    // any other.
    BlockText textOf(const Block& block, double contentWidth) const;
    // The displayed text of the model range [from, to) of a heading or paragraph, a piece of a
    // very long block laid out on its own: only the piece at 0 has the first-line indent and
    // the list marker, and the piece's words are hyphenated on their own. Other blocks are
    // shown whole.
    BlockText textOf(const Block& block, double contentWidth, int from, int to) const;

    // Indent of one level of list nesting, and the room a list item's marker hangs in.
    double listStep() const;

    // The run links to a key of the document's notes.
    bool isNoteLink(const Inline& run) const;

private:
    // The style a run adds to its block's, or none when it inherits everything.
    std::optional<TextStyle> _inlineStyle(const Inline& run) const;
    // metrics' font size x the text scale (1 when the given scale is not usable).
    double em() const;

    BookDocument m_document;
    ReaderSettings m_settings;
    double m_textScale;
    LayoutMetrics m_metrics;
};

// Makes, on the calling thread (Qt keeps font engines per thread), the engines of the reading
// font that a book's first page is most often laid out in: its body text and its top two
// heading levels at these settings. Run while a book parses, so that its first layout finds
// them made instead of making them after the parse.
void prepareBlockFonts(const ReaderSettings& settings, double textScale);

#pragma once

#include <QList>

#include "reader/layout/block_style.h"
#include "reader/layout/text_span.h"

// The displayed text of a block (indent placeholder, soft hyphens, a break's mark) with the
// mapping between its offsets and the block's model offsets, which are what positions store.
// Line breaks of the model ("\n") are shown as U+2028 and the space after a list item's marker
// as a tab, one displayed character for one. A piece of a very long block shows the model
// range [base, base + length) of it.
class BlockText {
public:
    BlockText() = default;
    BlockText(TextSpan span, BlockStyle style, int prefix, QList<int> softHyphens, int length,
              bool synthetic, int base = 0, int marker = 0);

    // The same text shown through another span of the same characters (a marked copy).
    BlockText withSpan(TextSpan span) const;

    // Root span in the block's text style: the placeholder, if any, then one child per
    // non-empty run.
    const TextSpan& span() const { return m_span; }
    const BlockStyle& style() const { return m_style; }
    // 1 when the displayed text begins with the indent placeholder (one character), else 0.
    int prefix() const { return m_prefix; }
    // Displayed offsets of the inserted U+00AD characters, ascending.
    const QList<int>& softHyphens() const { return m_softHyphens; }
    // Length of the model text shown: the block's, or the piece's.
    int length() const { return m_length; }
    // Model offset of the first character shown: 0, or where the piece begins.
    int base() const { return m_base; }
    // One past the last model offset shown.
    int end() const { return m_base + m_length; }
    // Displayed characters of a list item's marker at the start, the tab after it included
    // (the layout hangs the lines after the first one behind it); 0 without such a marker.
    int marker() const { return m_marker; }
    // No model text is shown (a break, an image, an empty block): every offset maps to 0.
    bool synthetic() const { return m_synthetic; }

    // The displayed offset of the model character at `modelOffset` (clamped to base..end),
    // after any soft hyphen in front of it.
    int toDisplay(int modelOffset) const;
    // The model offset shown at `displayOffset`: a soft hyphen and the placeholder map to the
    // character after them; the result is clamped to base..end.
    int toModel(int displayOffset) const;

    // Number of entries of an ascending list that are less than `value`.
    static int _lowerBound(const QList<int>& list, int value);

private:
    TextSpan m_span;
    BlockStyle m_style;
    int m_prefix = 0;
    QList<int> m_softHyphens;
    int m_length = 0;
    bool m_synthetic = true;
    int m_base = 0;
    int m_marker = 0;
};

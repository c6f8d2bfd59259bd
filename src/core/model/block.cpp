#include "core/model/block.h"

#include <algorithm>

namespace {

// Whether a text holds enough spare room to be worth a copy at its size: more than 16 units
// and more than an eighth of its length (a few curly quotes in a paragraph are not).
bool hasSpareRoom(const QString& text) {
    const qsizetype spare = text.capacity() - text.size();
    return spare > 16 && spare * 8 > text.size();
}

// The runs without spare room. Readers grow texts by appending and decode UTF-8 into room for
// one unit per byte (twice what Cyrillic text needs), and a book keeps its blocks for as long
// as it is open, so that room is given back once, here.
QList<Inline> compacted(QList<Inline> runs) {
    const auto loose = [](const Inline& run) { return hasSpareRoom(run.text); };
    if (runs.capacity() > runs.size()) runs.squeeze();
    if (std::any_of(runs.cbegin(), runs.cend(), loose)) {
        for (Inline& run : runs)
            if (loose(run)) run.text.squeeze();
    }
    return runs;
}

}  // namespace

ParagraphBlock::ParagraphBlock(QList<Inline> inlines, ParaKind kind, ListPlace list)
    : Block(kKind),
      m_inlines(compacted(std::move(inlines))),
      m_kind(kind),
      m_text(inlinesText(m_inlines)) {
    // A marker longer than the text (trimmed away) is held at the text's end.
    m_list.level = std::max(0, list.level);
    m_list.markerLength =
        m_list.level > 0 ? std::clamp(list.markerLength, 0, int(m_text.size())) : 0;
}

HeadingBlock::HeadingBlock(int level, QList<Inline> inlines)
    : Block(kKind),
      m_level(level),
      m_inlines(compacted(std::move(inlines))),
      m_text(inlinesText(m_inlines)) {}

const std::shared_ptr<const BreakBlock>& BreakBlock::instance() {
    static const std::shared_ptr<const BreakBlock> value(new BreakBlock());
    return value;
}

BlockPtr makeParagraph(QList<Inline> inlines, ParaKind kind, ListPlace list) {
    return std::make_shared<const ParagraphBlock>(std::move(inlines), kind, list);
}

BlockPtr makeHeading(int level, QList<Inline> inlines) {
    return std::make_shared<const HeadingBlock>(level, std::move(inlines));
}

BlockPtr makeImage(QString imageKey) {
    return std::make_shared<const ImageBlock>(std::move(imageKey));
}

BlockPtr makeBreak() { return BreakBlock::instance(); }

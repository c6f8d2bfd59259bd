#include "core/model/block.h"

#include <algorithm>

ParagraphBlock::ParagraphBlock(QList<Inline> inlines, ParaKind kind, ListPlace list)
    : m_inlines(std::move(inlines)), m_kind(kind), m_text(inlinesText(m_inlines)) {
    // A marker longer than the text (trimmed away) is held at the text's end.
    m_list.level = std::max(0, list.level);
    m_list.markerLength =
        m_list.level > 0 ? std::clamp(list.markerLength, 0, int(m_text.size())) : 0;
}

HeadingBlock::HeadingBlock(int level, QList<Inline> inlines)
    : m_level(level), m_inlines(std::move(inlines)), m_text(inlinesText(m_inlines)) {}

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

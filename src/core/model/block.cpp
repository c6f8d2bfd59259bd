#include "core/model/block.h"

ParagraphBlock::ParagraphBlock(QList<Inline> inlines, ParaKind kind)
    : m_inlines(std::move(inlines)), m_kind(kind), m_text(inlinesText(m_inlines)) {}

HeadingBlock::HeadingBlock(int level, QList<Inline> inlines)
    : m_level(level), m_inlines(std::move(inlines)), m_text(inlinesText(m_inlines)) {}

const std::shared_ptr<const BreakBlock>& BreakBlock::instance() {
    static const std::shared_ptr<const BreakBlock> value(new BreakBlock());
    return value;
}

BlockPtr makeParagraph(QList<Inline> inlines, ParaKind kind) {
    return std::make_shared<const ParagraphBlock>(std::move(inlines), kind);
}

BlockPtr makeHeading(int level, QList<Inline> inlines) {
    return std::make_shared<const HeadingBlock>(level, std::move(inlines));
}

BlockPtr makeImage(QString imageKey) { return std::make_shared<const ImageBlock>(std::move(imageKey)); }

BlockPtr makeBreak() { return BreakBlock::instance(); }

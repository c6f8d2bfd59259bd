/*
 * Draws the rows of a hit list, each an optional chapter line over at most three lines of context
 * with the match marked. Measuring and painting both go through `_row`, which lays a row out on
 * first request and keeps the result, so the height the view is given and the text it shows come
 * from the same layout. The kept layouts hold for one width and are dropped when another is asked
 * for; `reset` drops them when the model's rows change.
 */
#include "ui/reader/panels/book_search_delegate.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <functional>

#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/reader/panels/book_search_model.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSide = SearchHitDelegate::kSide;
constexpr int kRowVertical = 12;
constexpr int kChapterGap = 2;
constexpr int kContextLines = 3;
const QChar kEllipsis(0x2026);

using HitLayout = SearchHitDelegate::RowLayout;

// The fonts and formats of the rows, made once.
struct HitLook {
    // The members initialise in declaration order and build on each other: `font` needs `context`,
    // `metrics` and `marked` need `font`, `ellipsis` needs `metrics`. Keep that order.
    RoleStyle chapter = AppTheme::light().textStyle(TextRole::bodySmall);
    RoleStyle context = AppTheme::light().textStyle(TextRole::bodyMedium);
    QFont font = context.font();
    QFontMetricsF metrics{font};
    QTextCharFormat marked = [this] {
        QTextCharFormat f;
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        f.setFont(bold);
        f.setBackground(AppTheme::light().primaryContainer);
        f.setForeground(AppTheme::light().onPrimaryContainer);
        return f;
    }();
    qreal ellipsis = metrics.horizontalAdvance(QString(QChar(0x2026)));

    static const HitLook& get() {
        // Built on the first call rather than at program start, because fonts and their metrics
        // need the running application.
        static const HitLook look;
        return look;
    }
};

// `chapter` gives the chapter line laid out for the width (hits of one chapter share it).
HitLayout layoutHit(const SearchHitRow& row, int width,
                    const std::function<std::shared_ptr<const ElidedText>(qreal)>& chapter) {
    const HitLook& look = HitLook::get();
    HitLayout layout;
    // A very narrow view still gets 24 units to lay text out in, never a zero or negative width.
    const qreal textWidth = std::max(24, width - 2 * kSide);
    qreal y = kRowVertical;
    if (!row.chapter.isEmpty()) {
        layout.chapter = chapter(textWidth);
        y += layout.chapter->height() + kChapterGap;
    }
    layout.contextTop = y;
    const RoleStyle& style = look.context;
    const QFontMetricsF& fm = look.metrics;
    auto text = std::make_shared<QTextLayout>(row.context, look.font);
    // Set before any line is made, since bold text is wider and must count in the line breaks.
    text->setFormats({{row.matchStart, int(row.hit.match.size()), look.marked}});
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setTextOption(option);
    // Half of what the line box leaves around the glyphs, so the text sits in the middle of it.
    const qreal inset = (style.lineBox() - (fm.ascent() + fm.descent())) / 2;
    int lines = 0;
    text->beginLayout();
    for (; lines < kContextLines; ++lines) {
        QTextLine line = text->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(textWidth);
        if (lines == kContextLines - 1 &&
            line.textStart() + line.textLength() < row.context.size()) {
            // The last line leaves room for the "…".
            line.setLineWidth(textWidth - look.ellipsis);
            layout.ellipsisX = line.naturalTextWidth();
        }
        line.setPosition(QPointF(0, lines * style.lineBox() + inset));
    }
    text->endLayout();
    layout.context = std::move(text);
    // With a line box of 20, no chapter and three lines: 12 + 60 + 12 = 84.
    layout.height = int(std::ceil(y + lines * style.lineBox())) + kRowVertical;
    return layout;
}

}  // namespace

SearchHitDelegate::SearchHitDelegate(const SearchHitModel* model, QListView* view)
    : QStyledItemDelegate(view), m_model(model), m_view(view) {}

SearchHitDelegate::~SearchHitDelegate() = default;

// Layouts are kept by row number, so a number that now stands for another hit would otherwise show
// the old text.
void SearchHitDelegate::reset() {
    m_rows.clear();
    m_chapters.clear();
}

QSize SearchHitDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int width = std::max(1, m_view->viewport()->width());
    return {width, _row(index.row(), width).height};
}

void SearchHitDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const AppTheme& theme = AppTheme::light();
    const QRect box = option.rect;
    const HitLayout& row = _row(index.row(), box.width());
    p->save();
    if (option.state & QStyle::State_MouseOver) p->fillRect(box, theme.focusHighlight());
    if (option.state & QStyle::State_HasFocus)
        paintFocusRing(*p, QRectF(box).adjusted(4, 2, -4, -2));
    const QPointF left(box.left() + kSide, box.top());
    if (row.chapter) row.chapter->paint(*p, left + QPointF(0, kRowVertical), theme.muted());
    const QPointF at = left + QPointF(0, row.contextTop);
    p->setPen(theme.text);
    row.context->draw(p, at);
    if (row.ellipsisX >= 0 && row.context->lineCount() > 0) {
        const QTextLine last = row.context->lineAt(row.context->lineCount() - 1);
        p->setFont(HitLook::get().font);
        // The point is the baseline, so the line's ascent is added to its top.
        p->drawText(QPointF(at.x() + row.ellipsisX, at.y() + last.y() + last.ascent()),
                    QString(kEllipsis));
    }
    if (index.row() + 1 < m_model->rowCount({})) {
        p->setPen(QPen(theme.divider(), 1));
        // For a box from 0 with height 84, `bottom()` is 83; a line centred on 83.5 fills just the
        // last pixel row.
        p->drawLine(QPointF(box.left(), box.bottom() + 0.5),
                    QPointF(box.right() + 1, box.bottom() + 0.5));
    }
    p->restore();
}

// The reference points into `m_rows`; don't hold it across a reset or a call with another width.
const SearchHitDelegate::RowLayout& SearchHitDelegate::_row(int index, int width) const {
    if (width != m_width) {
        m_width = width;
        m_rows.clear();
        m_chapters.clear();
    }
    auto it = m_rows.find(index);
    if (it == m_rows.end()) {
        const SearchHitRow& row = m_model->row(index);
        it = m_rows.insert(index, layoutHit(row, width, [&](qreal textWidth) {
                               // The title alone is enough as key, because every row at one width
                               // has the same text width.
                               std::shared_ptr<const ElidedText>& line = m_chapters[row.chapter];
                               if (!line)
                                   line = std::make_shared<const ElidedText>(
                                       row.chapter, HitLook::get().chapter, textWidth, 1);
                               return line;
                           }));
    }
    return *it;
}

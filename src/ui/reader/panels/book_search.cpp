/*
 * Finds a query in a book's text and lists the hits with their context and chapter. Typing waits
 * out a debounce and Enter skips it; both lead to _run, which hands the block texts to the runner
 * and keeps the answer unless a newer run has started. _redraw turns the result into rows for
 * HitModel, which releases them in steps, while HitDelegate lays them out and caches them for one
 * width. Hits name blocks by index, so the texts and chapter lines must come from the same
 * document. Opening a hit closes the sheet and moves the reader.
 */
#include "ui/reader/panels/book_search.h"

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "base/detached_task.h"
#include "base/utf16.h"
#include "core/model/block.h"
#include "core/model/book_document.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "library/background_task.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/plain_list_view.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/text_field.h"
#include "ui/common/problem_texts.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/book_search_fold.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/shell/app_theme.h"

namespace {

// The rows use kSide and kRowVertical twice, to measure in _layoutHit and to place the text in
// paint; the two uses must agree or the text leaves its row.
constexpr int kSide = 24;
constexpr int kFieldBelow = 12;
constexpr int kRowVertical = 12;
constexpr int kChapterGap = 2;
constexpr int kContextLines = 3;
constexpr int kTruncationBelow = 8;
constexpr int kFieldSpinner = 20;
const QChar kEllipsis(0x2026);

// Line breaks inside the context read as spaces.
QString context(QStringView text) {
    // Replaced one for one, so the length stays the same: hitText compares the lengths of these
    // strings with offsets in the block.
    QString out = text.toString();
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// A place outside the text counts as no space, so callers may ask about at - 1 or the text's end
// without checking first.
bool isSpaceAt(QStringView text, qsizetype at) {
    return at >= 0 && at < text.size() && isTrimSpace(text[at].unicode());
}

// A place inside a character: before the second half of a pair or before a combining mark.
bool splitsCharacter(QStringView text, qsizetype at) {
    // The two ends of the text split nothing. For "e" followed by a combining acute accent, place
    // 1 is inside the character.
    if (at <= 0 || at >= text.size()) return false;
    if (splitsPair(text, at)) return true;
    const QChar::Category category = text[at].category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
           category == QChar::Mark_SpacingCombining;
}

// Where the context of the match [start, end) begins and ends: at most kSearchContext code
// units either side, cut where a word (or the punctuation in front of it) begins and where one
// ends, without the white space at the cut. Only where the whole stretch is one word is it cut
// inside it, between two characters.
std::pair<qsizetype, qsizetype> contextBounds(QStringView text, qsizetype start, qsizetype end) {
    const qsizetype n = text.size();
    qsizetype first = std::max<qsizetype>(0, start - kSearchContext);
    qsizetype last = std::min<qsizetype>(n, end + kSearchContext);
    if (first == 0 && last == n) return {first, last};
    // The word boundaries of the stretch and a few units around it, enough for the rules that
    // look beyond a boundary.
    constexpr qsizetype kAround = 8;
    // The finder sees only this window, so a long block is not analysed whole, and its places
    // count from lo: with first at 300 the window starts at 292 and place 300 is asked for as 8.
    const qsizetype lo = std::max<qsizetype>(0, first - kAround);
    const qsizetype hi = std::min<qsizetype>(n, last + kAround);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData() + lo, hi - lo);
    const auto reasons = [&](qsizetype at) {
        words.setPosition(at - lo);
        return words.isAtBoundary() ? words.boundaryReasons()
                                    : QTextBoundaryFinder::BoundaryReasons();
    };
    if (first > 0) {
        // p moves right, towards the match, so the context can only shrink. In "one two three"
        // with the match at 8 and the cut at 1, places 1 to 3 begin no word and 4 does, so the
        // context starts at "two".
        qsizetype p = first;
        const auto begins = [&](qsizetype at) {
            if (isSpaceAt(text, at - 1)) return at == start || !isSpaceAt(text, at);
            return bool(reasons(at) & QTextBoundaryFinder::StartOfItem);
        };
        while (p <= start && !begins(p)) ++p;
        if (p > start) {
            // No word begins between the cut and the match: back to the raw cut, moved on only
            // past the rest of a split character and no further than the match.
            p = first;
            while (p < start && splitsCharacter(text, p)) ++p;
        }
        first = p;
    }
    if (last < n) {
        // The mirror image: q moves left, no further than the match's end. In "one two three" with
        // the match "one" and the cut at 9, q goes back to 7, the end of "two".
        qsizetype q = last;
        const auto ends = [&](qsizetype at) {
            if (isSpaceAt(text, at)) return at == end || !isSpaceAt(text, at - 1);
            return bool(reasons(at) & QTextBoundaryFinder::EndOfItem);
        };
        while (q >= end && !ends(q)) --q;
        if (q < end) {
            q = last;
            while (q > end && splitsCharacter(text, q)) --q;
        }
        last = q;
    }
    return {first, last};
}

// One hit as its row shows it.
struct HitRow {
    SearchHit hit;
    QString chapter;
    QString context;  // with the "…" before and after where text was left out
    // Index of the match in `context`, counted with a leading "…" included; the bold format starts
    // here.
    int matchStart = 0;
};

// The rows come in steps: the first kFirstRows at once, then kRowStep more on each turn of
// the event loop, so that measuring 500 rows of text never holds the screen for long.
class HitModel : public QAbstractListModel {
public:
    static constexpr int kFirstRows = 20;
    static constexpr int kRowStep = 30;

    explicit HitModel(QObject* parent) : QAbstractListModel(parent) {}
    void setRows(QList<HitRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        m_shown = std::min<qsizetype>(m_rows.size(), kFirstRows);
        // Steps still queued for the previous rows compare this number and give up; otherwise they
        // would release rows of the new list on top of its own steps.
        ++m_generation;
        endResetModel();
        _more(m_generation);
    }
    bool complete() const { return m_shown == m_rows.size(); }
    const HitRow& row(int i) const { return m_rows[i]; }
    // Counts the released rows, not all of m_rows: openHit's range check and the divider in paint
    // go by this number. A flat list has no rows under a valid parent.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(m_shown);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) return {};
        const HitRow& row = m_rows[index.row()];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return row.context;
            case SearchPanel::kKeyRole:
                return QStringLiteral("search-hit-%1").arg(index.row());
            case SearchPanel::kChapterRole:
                return row.chapter;
            default:
                return {};
        }
    }

private:
    void _more(int generation) {
        if (complete()) return;
        QTimer::singleShot(0, this, [this, generation] {
            // Rows of an older result are not added.
            if (generation != m_generation || complete()) return;
            // With 500 rows the first 20 are followed by 16 steps of 30; the min keeps a last,
            // shorter step inside the list.
            const qsizetype last = std::min(m_rows.size(), m_shown + kRowStep);
            // Qt takes the last row inclusively and expects the count to change between the begin
            // and end calls: going from 20 to 50 announces rows 20 to 49.
            beginInsertRows({}, int(m_shown), int(last - 1));
            m_shown = last;
            endInsertRows();
            _more(generation);
        });
    }

    QList<HitRow> m_rows;
    qsizetype m_shown = 0;
    int m_generation = 0;
};

// A row laid out for one width: the chapter line and up to three lines of context, the last
// one cut with "…" when more follows.
struct HitLayout {
    std::shared_ptr<const ElidedText> chapter;
    std::shared_ptr<QTextLayout> context;
    qreal ellipsisX = -1;  // where the "…" of a cut context goes; -1 when nothing is cut
    qreal contextTop = 0;
    int height = 0;
};

// The fonts and formats of the rows, made once.
struct HitLook {
    // The order of these members matters, as they are initialised from top to bottom: font needs
    // context, metrics and marked need font, and ellipsis needs metrics.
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
        // Built on first use, since font metrics need a running application and would be too early
        // as a global.
        static const HitLook look;
        return look;
    }
};

// `chapter` gives the chapter line laid out for the width (hits of one chapter share it).
HitLayout _layoutHit(const HitRow& row, int width,
                     const std::function<std::shared_ptr<const ElidedText>(qreal)>& chapter) {
    const HitLook& look = HitLook::get();
    HitLayout layout;
    // The floor of 24 keeps the line width positive in a view without a real size: sizeHint then
    // passes a width of 1, which less the two margins would be -47.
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
    // Set before the layout begins, because the bold match is wider than plain text and changes
    // where the lines break.
    text->setFormats({{row.matchStart, int(row.hit.match.size()), look.marked}});
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setTextOption(option);
    // Centres the glyphs in the line box: with a box of 20 and an ascent and descent of 16
    // together, each line sits 2 lower.
    const qreal inset = (style.lineBox() - (fm.ascent() + fm.descent())) / 2;
    int lines = 0;
    text->beginLayout();
    for (; lines < kContextLines; ++lines) {
        QTextLine line = text->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(textWidth);
        // Text can remain only after the third line, since the loop stops there. Setting the
        // narrower width lays the line out again and may push its last word off, so the natural
        // width is read after that.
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
    // Rounded up so that the last line keeps its fraction: without a chapter, two lines of 20.3
    // end at 12 + 40.6 = 52.6, giving 53 + 12 = 65.
    layout.height = int(std::ceil(y + lines * style.lineBox())) + kRowVertical;
    return layout;
}

// Rows are laid out when first asked for at a width and kept until it changes.
class HitDelegate : public QStyledItemDelegate {
public:
    HitDelegate(const HitModel* model, QListView* view)
        : QStyledItemDelegate(view), m_model(model), m_view(view) {}

    // The caches are keyed by row number and chapter text, not by hit, so they know nothing of a
    // new result until this is called.
    void reset() {
        m_rows.clear();
        m_chapters.clear();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Measures at the viewport's width, which should equal the width paint gets in its box:
        // two different widths would empty the caches at every change between measuring and
        // painting.
        const int width = std::max(1, m_view->viewport()->width());
        return {width, _row(index.row(), width).height};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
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
            // The line's y already includes the inset, so adding its ascent gives the baseline
            // that the "…" shares with the text.
            const QTextLine last = row.context->lineAt(row.context->lineCount() - 1);
            p->setFont(HitLook::get().font);
            p->drawText(QPointF(at.x() + row.ellipsisX, at.y() + last.y() + last.ascent()),
                        QString(kEllipsis));
        }
        if (index.row() + 1 < m_model->rowCount({})) {
            p->setPen(QPen(theme.divider(), 1));
            // QRect's bottom() is the last pixel row, and the half centres the one-pixel pen on
            // it: a box from 0 with a height of 64 gets its line at 63.5. The + 1 reaches the true
            // right edge.
            p->drawLine(QPointF(box.left(), box.bottom() + 0.5),
                        QPointF(box.right() + 1, box.bottom() + 0.5));
        }
        p->restore();
    }

private:
    // The reference points into m_rows and holds only until the next call, which may insert a row
    // or clear the hash. The caches are mutable because Qt's sizeHint and paint are const.
    const HitLayout& _row(int index, int width) const {
        if (width != m_width) {
            m_width = width;
            m_rows.clear();
            m_chapters.clear();
        }
        auto it = m_rows.find(index);
        if (it == m_rows.end()) {
            const HitRow& row = m_model->row(index);
            // The chapter line is laid out once per chapter text and shared by its hits; the text
            // alone is enough as a key because a change of width clears this hash too.
            it = m_rows.insert(index, _layoutHit(row, width, [&](qreal textWidth) {
                                   std::shared_ptr<const ElidedText>& line =
                                       m_chapters[row.chapter];
                                   if (!line)
                                       line = std::make_shared<const ElidedText>(
                                           row.chapter, HitLook::get().chapter, textWidth, 1);
                                   return line;
                               }));
        }
        return *it;
    }

    const HitModel* m_model;
    QListView* m_view;
    mutable int m_width = 0;
    mutable QHash<int, HitLayout> m_rows;
    mutable QHash<QString, std::shared_ptr<const ElidedText>> m_chapters;
};

}  // namespace

// Folds each block first without a map, into a buffer reused from block to block, and builds the
// map back to the original text only after a first match. That match's place is then used in the
// second fold, so both folds must give the same text. Hits come out in block order, and a match
// does not span two blocks.
SearchResult findMatches(const QStringList& texts, const QString& query) {
    QString needle = foldForSearch(query);
    // A query of spaces and invisible characters finds nothing.
    while (needle.startsWith(u' ')) needle.remove(0, 1);
    while (needle.endsWith(u' ')) needle.chop(1);
    SearchResult result;
    if (needle.isEmpty()) return result;
    const qsizetype length = needle.size();
    QString folded;
    for (qsizetype block = 0; block < texts.size(); ++block) {
        const QString& text = texts[block];
        // Too short to hold the needle however it folds: never folded.
        if (text.size() * kSearchFoldGrowth < length) continue;
        foldForSearch(text, folded);
        qsizetype at = QStringView(folded).indexOf(needle);
        if (at < 0) continue;
        // Where the matches came from: only for the blocks that have some.
        const SearchFold fold = foldForSearchWithMap(text);
        const qsizetype size = fold.text.size();
        while (at >= 0) {
            // Checked when a further match has already been found, so exactly kSearchHitLimit
            // matches are not reported as truncated; one more is.
            if (result.hits.size() == kSearchHitLimit) {
                result.truncated = true;
                return result;
            }
            // from and to map a folded unit to the start and end of its source in the block. A
            // needle of 2 units found at 4 runs from from[4] to to[5], so a character that folded
            // to several units is taken whole.
            const qsizetype start = fold.from[size_t(at)];
            const qsizetype end = fold.to[size_t(at + length - 1)];
            const auto [first, last] = contextBounds(text, start, end);
            SearchHit hit;
            hit.block = int(block);
            hit.offset = int(start);
            hit.length = int(end - start);
            hit.before = context(QStringView(text).mid(first, start - first));
            // Cut from the block's own text, so the row shows the book's spelling and not the
            // folded form.
            hit.match = text.mid(start, end - start);
            hit.after = context(QStringView(text).mid(end, last - end));
            result.hits.append(std::move(hit));
            // Matches never overlap, also where one character folded to several units.
            qsizetype next = at + length;
            while (next < size && fold.from[size_t(next)] < end) ++next;
            // By now next is past units that still belong to the last matched character. If that
            // character folded to two units and the needle ended on the first, the second would
            // otherwise begin a hit inside the same character.
            at = next < size ? QStringView(fold.text).indexOf(needle, next) : -1;
        }
    }
    return result;
}

// The task owns the texts and the query through its captures, so the search does not depend on the
// panel that started it.
QCoro::Task<SearchResult> searchBlocks(QStringList texts, QString query) {
    auto running = inBackground(
        [texts = std::move(texts), query = std::move(query)] { return findMatches(texts, query); });
    SearchResult result = co_await running;
    co_return result;
}

QStringList searchTextsOf(const BookDocument& document) {
    QStringList texts;
    // One text per block, empty ones included, so that an index in this list is the block index
    // findMatches stores in a hit.
    texts.reserve(document.blocks().size());
    for (const BlockPtr& block : document.blocks()) texts.append(block->text());
    return texts;
}

// Decides from lengths alone whether text was left out. A hit at offset 120 with 40 units before
// it skipped 80, so "…" goes in front and matchStart is 41; at offset 40 with the same 40 units
// nothing was skipped and matchStart is 40.
HitText hitText(const SearchHit& hit, qsizetype blockLength) {
    HitText shown;
    if (hit.offset > hit.before.size()) shown.text += kEllipsis;
    shown.text += hit.before;
    shown.matchStart = int(shown.text.size());
    shown.text += hit.match + hit.after;
    if (hit.offset + hit.length + hit.after.size() < blockLength) shown.text += kEllipsis;
    return shown;
}

// Flattens the contents with each parent ahead of its children, every entry keeping its parent's
// index (-1 at the top). m_byBlock sorts indices rather than the entries themselves, which keeps
// those parent links valid.
ChapterLines::ChapterLines(const QList<TocEntry>& toc) {
    // A stack of its own: contents nested thousands deep are read like any other.
    struct Level {
        const QList<TocEntry>* entries;
        qsizetype next;
        int parent;
    };
    std::vector<Level> stack{{&toc, 0, -1}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next == top.entries->size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before the children are pushed, as push_back may move the stack and
        // leave `top` dangling. `entry` lies in the contents, not in the stack, so its children's
        // address stays good.
        const TocEntry& entry = (*top.entries)[top.next++];
        const int parent = top.parent;
        m_entries.push_back({entry.blockIndex, parent, chapterLineText(entry)});
        if (!entry.children.isEmpty())
            stack.push_back({&entry.children, 0, int(m_entries.size() - 1)});
    }
    m_byBlock.resize(m_entries.size());
    for (size_t i = 0; i < m_byBlock.size(); ++i) m_byBlock[i] = int(i);
    // Stable, so entries at the same block keep their order in the contents, a child after its
    // parent; lineOf takes the last of them and so the deeper one.
    std::stable_sort(m_byBlock.begin(), m_byBlock.end(),
                     [this](int a, int b) { return m_entries[a].block < m_entries[b].block; });
}

// Climbs from the entry found to its parents, putting each title in front. With "Part I" and its
// child "Chapter 1" both at block 5, block 7 gives "Part I · Chapter 1", while block 4 gives an
// empty line if nothing begins earlier. Empty titles are passed over and do not use up the limit.
QString ChapterLines::lineOf(int block) const {
    // The last entry that begins at or before the block, as the reader's chapter is found.
    const auto after =
        std::upper_bound(m_byBlock.begin(), m_byBlock.end(), std::max(0, block),
                         [this](int value, int index) { return value < m_entries[index].block; });
    if (after == m_byBlock.begin()) return {};
    QStringList titles;
    for (int at = *(after - 1); at >= 0 && titles.size() < kChapterLineTitles;
         at = m_entries[at].parent) {
        if (!m_entries[at].title.isEmpty()) titles.prepend(m_entries[at].title);
    }
    return titles.join(QStringLiteral(" · "));
}

// Builds the field and below it a stack of three parts, the circle, the message and the hits,
// between which _redraw switches. A runner in the options takes the place of searchBlocks.
SearchPanel::SearchPanel(ReaderHandle& reader, ReaderSheetFrame& frame, Options options,
                         QWidget* parent)
    : QWidget(parent),
      m_reader(reader),
      m_readerAlive(reader.handleObject()),
      m_frame(&frame),
      m_runner(options.runner ? options.runner : Runner(searchBlocks)),
      m_debounce(options.scheduler) {
    setObjectName(QStringLiteral("search-panel"));
    const AppLocalizations& l = L10n::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_field = new TextField;
    m_field->lineEdit()->setObjectName(QStringLiteral("search-field"));
    m_field->setHint(l.text(msg::panelSearchHint));
    m_field->setLeadingIcon(KitIcon::search);
    m_fieldSpinner = new Spinner;
    m_fieldSpinner->setFixedSize(kFieldSpinner, kFieldSpinner);
    m_fieldSpinner->setStrokeWidth(2);
    m_field->setTrailingWidget(m_fieldSpinner);
    m_fieldSpinner->hide();
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(kSide, 0, kSide, kFieldBelow);
    fieldBox->addWidget(m_field);
    column->addLayout(fieldBox);
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this, [this] { _changed(); });
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { startDetached(_run(m_field->text()), QStringLiteral("reader: search")); });

    auto* parts = new QWidget;
    m_parts = new QStackedLayout(parts);
    auto* spinner = new Spinner;
    m_spinnerPart = centredPart(spinner, 0, Qt::AlignHCenter);
    m_message = panelMessage(QStringLiteral("search-message"));
    m_messagePart = centredPart(m_message, kSide);
    m_hitsPart = new QWidget;
    auto* hits = new QVBoxLayout(m_hitsPart);
    hits->setContentsMargins(0, 0, 0, 0);
    hits->setSpacing(0);
    m_truncation = new ElidedLabel(TextRole::bodySmall, 0);
    m_truncation->setObjectName(QStringLiteral("search-truncated"));
    m_truncation->setFontAndLineBox(themeFont(AppTheme::textFamily(), 13, 400), 13 * 1.4);
    m_truncation->setColor(AppTheme::light().muted());
    auto* truncationBox = new QVBoxLayout;
    truncationBox->setContentsMargins(kSide, 0, kSide, kTruncationBelow);
    truncationBox->addWidget(m_truncation);
    hits->addLayout(truncationBox);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("search-hits"));
    makePlainListView(*m_list);
    m_list->setResizeMode(QListView::Adjust);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // _redraw, openHit and hitsComplete cast the view's model back to HitModel unchecked, and
    // _redraw does the same with the delegate, so another class here needs those casts changed
    // too.
    auto* model = new HitModel(m_list);
    m_list->setModel(model);
    m_list->setItemDelegate(new HitDelegate(model, m_list));
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { openHit(index.row()); });
    activateOnEnter(*m_list, [this](const QModelIndex& index) { openHit(index.row()); });
    hits->addWidget(m_list, 1);
    frame.followScroll(m_list);
    m_parts->addWidget(m_spinnerPart);
    m_parts->addWidget(m_messagePart);
    m_parts->addWidget(m_hitsPart);
    column->addWidget(parts, 1);
    // Comes last because it uses the widgets made above; with no result and no query yet it shows
    // the prompt to start.
    _redraw();
}

SearchPanel::~SearchPanel() = default;

QString SearchPanel::shownPart() const {
    QWidget* current = m_parts->currentWidget();
    if (current == m_spinnerPart) return QStringLiteral("spinner");
    if (current == m_hitsPart) return QStringLiteral("hits");
    return QStringLiteral("message");
}

void SearchPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing moves the focus, so showing the panel again leaves it where the user
    // put it.
    if (!m_focused) {
        m_focused = true;
        // After the sheet has given the focus to its first control.
        QTimer::singleShot(0, m_field,
                           [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    }
}

void SearchPanel::_changed() {
    const QString text = m_field->text();
    // Guards the delayed call: a panel closed during the debounce starts no search.
    QPointer<SearchPanel> self(this);
    m_debounce.start(kDebounce, [self, text] {
        if (self) startDetached(self->_run(text), QStringLiteral("reader: search"));
    });
}

QCoro::Task<> SearchPanel::_run(QString text) {
    const QString query = trimText(text);
    // Raised even for a query too short to search, so that shortening or emptying the field also
    // discards a search still running.
    const int serial = ++m_runSerial;
    if (query.size() < kSearchMinQuery) {
        m_result.reset();
        m_busy = false;
        m_failure.reset();
        // Kept so that _redraw can tell an empty field, which gets the prompt, from a query that
        // is too short.
        m_query = query;
        _redraw();
        co_return;
    }
    m_busy = true;
    _redraw();
    if (!m_texts) {
        if (!m_readerAlive || !m_reader.document()) co_return;
        // Gathered on the first real search and reused by later ones. _redraw reads the same list
        // for block lengths, so hits and lengths agree.
        m_texts = searchTextsOf(*m_reader.document());
        m_chapters.emplace(m_reader.document()->toc());
    }
    // The coroutine can outlive the panel: after the wait below, no member may be touched before
    // this pointer has been checked.
    QPointer<SearchPanel> self(this);
    std::optional<SearchResult> found;
    std::exception_ptr failed;
    try {
        auto running = m_runner(*m_texts, query);
        found = co_await running;
    } catch (...) {
        failed = std::current_exception();
        logCurrentFailure(QStringLiteral("reader: search"));
    }
    // The panel was closed, or a later run has started: this result is dropped.
    if (!self || serial != m_runSerial) co_return;
    // Reached by the latest run alone. A superseded one must leave m_busy as it is, or it would
    // hide the circle of the search that replaced it.
    m_busy = false;
    m_query = query;
    if (failed) {
        // The old hits have to go, since _redraw looks at the failure only when there is no
        // result.
        m_result.reset();
        m_failure =
            msg::panelFailure(L10n::current(), msg::panelSearchFailedFmt, humanError(failed));
    } else {
        m_result = std::move(found);
        m_failure.reset();
    }
    _redraw();
}

// Picks the part from m_busy, m_result and m_failure, and the order of the tests matters. Without
// a result a running search shows the large circle; with one, the old hits or the "nothing found"
// message stay until the new answer comes. The rows are rebuilt only once no search is running.
void SearchPanel::_redraw() {
    const AppLocalizations& l = L10n::current();
    m_fieldSpinner->setVisible(m_busy);
    if (m_busy && !m_result) {
        m_parts->setCurrentWidget(m_spinnerPart);
        return;
    }
    if (!m_result) {
        m_message->setText(m_failure           ? *m_failure
                           : m_query.isEmpty() ? l.text(msg::panelSearchStart)
                                               : l.text(msg::panelSearchTooShort));
        m_parts->setCurrentWidget(m_messagePart);
        return;
    }
    if (m_result->hits.isEmpty()) {
        m_message->setText(l.text(msg::panelSearchNothing));
        m_parts->setCurrentWidget(m_messagePart);
        return;
    }
    auto* model = static_cast<HitModel*>(m_list->model());
    if (m_busy) {
        // A new search runs: the previous hits stay, with the circle in the field.
        m_parts->setCurrentWidget(m_hitsPart);
        return;
    }
    QList<HitRow> rows;
    rows.reserve(m_result->hits.size());
    for (const SearchHit& hit : m_result->hits) {
        HitRow row;
        row.hit = hit;
        if (m_chapters) row.chapter = m_chapters->lineOf(hit.block);
        // A length of 0, when the block's text is not at hand, makes hitText leave out the closing
        // "…".
        const qsizetype blockLength =
            m_texts && hit.block < m_texts->size() ? (*m_texts)[hit.block].size() : 0;
        HitText shown = hitText(hit, blockLength);
        row.context = std::move(shown.text);
        row.matchStart = shown.matchStart;
        rows.append(std::move(row));
    }
    // Before setRows, because the model's reset makes the view measure rows again, and a kept
    // layout of row 0 would be taken for the new row 0.
    static_cast<HitDelegate*>(m_list->itemDelegate())->reset();
    model->setRows(std::move(rows));
    m_list->scrollToTop();
    m_truncation->setText(m_result->truncated ? msg::panelSearchTruncated(l, kSearchHitLimit)
                                              : QString());
    m_truncation->setVisible(m_result->truncated);
    m_parts->setCurrentWidget(m_hitsPart);
}

// Also true before the first search, when no rows are shown and none are waiting.
bool SearchPanel::hitsComplete() const {
    return static_cast<const HitModel*>(m_list->model())->complete();
}

void SearchPanel::openHit(int index) {
    auto* model = static_cast<HitModel*>(m_list->model());
    // Rows still waiting for their step are out of range here, as is an index from outside the
    // list.
    if (index < 0 || index >= model->rowCount({})) return;
    _open(model->row(index).hit);
}

void SearchPanel::_open(const SearchHit& hit) {
    if (m_frame) m_frame->close();
    if (!m_readerAlive) return;
    const ReadingPosition at{hit.block, hit.offset};
    // The jump comes first: a highlight lasts only until the next jump, so in the other order goTo
    // would take away the mark just set.
    m_reader.goTo(at);
    m_reader.setHighlight(at, hit.length);
}

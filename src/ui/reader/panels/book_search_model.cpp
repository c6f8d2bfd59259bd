/*
 * Turns a search result into list rows and feeds them to the hit list in steps. ChapterLines
 * flattens the nested contents once and then answers each block by binary search; searchHitRows
 * joins those lines with the context text of the hits. SearchHitModel takes the finished rows
 * whole but reports only the first m_shown of them to the view. A zero-delay timer raises m_shown
 * step by step, and a generation number ends the steps of a replaced result.
 */
#include "ui/reader/panels/book_search_model.h"

#include <QTimer>
#include <algorithm>

#include "ui/reader/panels/toc_handler.h"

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
        const TocEntry& entry = (*top.entries)[top.next++];
        // Copied out because the push_back below may move the stack's storage and leave `top`
        // dangling.
        const int parent = top.parent;
        m_entries.push_back({entry.blockIndex, parent, chapterLineText(entry)});
        if (!entry.children.isEmpty())
            stack.push_back({&entry.children, 0, int(m_entries.size() - 1)});
    }
    m_byBlock.resize(m_entries.size());
    for (size_t i = 0; i < m_byBlock.size(); ++i) m_byBlock[i] = int(i);
    // Stable, so that of entries sharing a block the later in reading order, a child after its
    // parent, stays last and is the one lineOf picks.
    std::stable_sort(m_byBlock.begin(), m_byBlock.end(),
                     [this](int a, int b) { return m_entries[a].block < m_entries[b].block; });
}

QString ChapterLines::lineOf(int block) const {
    // The last entry that begins at or before the block, as the reader's chapter is found.
    const auto after =
        std::upper_bound(m_byBlock.begin(), m_byBlock.end(), std::max(0, block),
                         [this](int value, int index) { return value < m_entries[index].block; });
    // Blocks before the first entry have no chapter. With entries at 0, 10 and 25, block 12 finds
    // 25 as `after` and takes the entry at 10.
    if (after == m_byBlock.begin()) return {};
    QStringList titles;
    // Untitled entries are climbed through without using up one of the three titles.
    for (int at = *(after - 1); at >= 0 && titles.size() < kChapterLineTitles;
         at = m_entries[at].parent) {
        if (!m_entries[at].title.isEmpty()) titles.prepend(m_entries[at].title);
    }
    return titles.join(QStringLiteral(" · "));
}

QList<SearchHitRow> searchHitRows(const SearchResult& result, const QStringList& texts,
                                  const ChapterLines* chapters) {
    QList<SearchHitRow> rows;
    rows.reserve(result.hits.size());
    for (const SearchHit& hit : result.hits) {
        SearchHitRow row;
        row.hit = hit;
        if (chapters) row.chapter = chapters->lineOf(hit.block);
        const qsizetype blockLength = hit.block < texts.size() ? texts[hit.block].size() : 0;
        HitText shown = hitText(hit, blockLength);
        row.context = std::move(shown.text);
        row.matchStart = shown.matchStart;
        rows.append(std::move(row));
    }
    return rows;
}

void SearchHitModel::setRows(QList<SearchHitRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // Set before endResetModel, since views ask rowCount again then. 500 rows start as 20 and need
    // 16 more steps of 30.
    m_shown = std::min<qsizetype>(m_rows.size(), kFirstRows);
    ++m_generation;
    endResetModel();
    _more(m_generation);
}

int SearchHitModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown);
}

QVariant SearchHitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const SearchHitRow& row = m_rows[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.context;
        case kKeyRole:
            return QStringLiteral("search-hit-%1").arg(index.row());
        case kChapterRole:
            return row.chapter;
        default:
            return {};
    }
}

void SearchHitModel::_more(int generation) {
    if (complete()) return;
    QTimer::singleShot(0, this, [this, generation] {
        // Rows of an older result are not added.
        if (generation != m_generation || complete()) return;
        // With 45 rows and 20 shown, `last` is 45 and rows 20 to 44 are announced; beginInsertRows
        // takes an inclusive end.
        const qsizetype last = std::min(m_rows.size(), m_shown + kRowStep);
        beginInsertRows({}, int(m_shown), int(last - 1));
        m_shown = last;
        endInsertRows();
        _more(generation);
    });
}

#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <optional>

#include "formats/pdf/pdf_document.h"

// The rendered pictures of a page view, at most one per page, bounded in bytes: past the
// limit the least recently used go first, never a pinned page (one in view). With a colour
// filter each picture also keeps its filtered copy, counted too.
class PdfPageCache {
public:
    static constexpr qint64 kDefaultLimit = 64LL * 1024 * 1024;

    explicit PdfPageCache(qint64 limitBytes = kDefaultLimit) : m_limit(limitBytes) {}

    void setLimit(qint64 limitBytes);
    qint64 bytes() const { return m_bytes; }
    int size() const { return int(m_entries.size()); }

    // Replaces the page's picture (any other width of it goes).
    void insert(int page, QImage image);
    // Whether the page's picture has this width.
    bool has(int page, int width) const;
    bool contains(int page) const { return m_entries.contains(page); }
    // The page's picture with the filter applied (made once per filter version); none when
    // nothing of the page is cached. Counts as a use.
    std::optional<QImage> picture(int page, const std::optional<PdfColorMatrix>& filter,
                                  int filterVersion);
    // Pages kept whatever the limit.
    void pin(QSet<int> pages);
    void clear();

private:
    struct Entry {
        QImage raw;
        QImage shown;
        int shownVersion = -1;
        quint64 used = 0;
    };
    static qint64 _cost(const Entry& e);
    void _evict();

    QHash<int, Entry> m_entries;
    QSet<int> m_pinned;
    qint64 m_limit;
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
};

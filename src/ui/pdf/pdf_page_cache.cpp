/*
 * Keeps page pictures within a byte limit, dropping the least recently used first. Each entry
 * holds the raw picture and the one shown through a colour filter, which is built when picture
 * asks for it. m_bytes is the sum of _cost over the entries, so code that changes an entry
 * subtracts its cost before and adds it after.
 */
#include "ui/pdf/pdf_page_cache.h"

qint64 PdfPageCache::_cost(const Entry& e) {
    qint64 cost = e.raw.sizeInBytes();
    // An unfiltered copy shares the picture's pixels.
    if (!e.shown.isNull() && e.shown.constBits() != e.raw.constBits())
        cost += e.shown.sizeInBytes();
    return cost;
}

void PdfPageCache::setLimit(qint64 limitBytes) {
    m_limit = limitBytes;
    _evict();
}

void PdfPageCache::insert(int page, QImage image) {
    if (image.isNull()) return;
    auto it = m_entries.find(page);
    if (it != m_entries.end()) {
        m_bytes -= _cost(*it);
        m_entries.erase(it);
    }
    Entry entry;
    entry.raw = std::move(image);
    entry.used = ++m_clock;
    m_bytes += _cost(entry);
    m_entries.insert(page, std::move(entry));
    _evict();
}

// Asking does not count as a use, and a picture of another width counts as absent.
bool PdfPageCache::has(int page, int width) const {
    const auto it = m_entries.constFind(page);
    return it != m_entries.constEnd() && it->raw.width() == width;
}

std::optional<QImage> PdfPageCache::picture(int page, const std::optional<PdfColorMatrix>& filter,
                                            int filterVersion) {
    auto it = m_entries.find(page);
    if (it == m_entries.end()) return std::nullopt;
    it->used = ++m_clock;
    if (it->shownVersion != filterVersion || it->shown.isNull()) {
        m_bytes -= _cost(*it);
        if (filter) {
            // A deep copy, so the raw picture stays unfiltered for the next filter version.
            it->shown = it->raw.copy();
            filter->applyTo(it->shown);
        } else {
            it->shown = it->raw;
        }
        it->shownVersion = filterVersion;
        m_bytes += _cost(*it);
    }
    // Held here because _evict may erase this entry and leave the iterator invalid.
    QImage shown = it->shown;
    _evict();
    return shown;
}

void PdfPageCache::pin(QSet<int> pages) {
    m_pinned = std::move(pages);
    _evict();
}

void PdfPageCache::clear() {
    m_entries.clear();
    m_bytes = 0;
}

void PdfPageCache::_evict() {
    while (m_bytes > m_limit) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (m_pinned.contains(it.key())) continue;
            if (oldest == m_entries.end() || it->used < oldest->used) oldest = it;
        }
        // With just pinned pages left, the cache stays over its limit.
        if (oldest == m_entries.end()) return;
        m_bytes -= _cost(*oldest);
        m_entries.erase(oldest);
    }
}

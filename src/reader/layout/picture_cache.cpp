/*
 * Decodes pictures to fit a requested box and keeps the results, failures included, within a byte
 * limit. Lookups go by storage address, length and box, without comparing the bytes themselves.
 * get decodes on the calling thread, while request hands the work to a worker and takes the result
 * back through a watcher; both end in insert, which does the accounting and the eviction.
 */
#include "reader/layout/picture_cache.h"

#include <QtConcurrent>
#include <algorithm>

#include "formats/picture/picture_reader.h"

namespace {

// Pictures nobody has drawn yet are tried at this size to learn whether they decode.
constexpr int kProbeSide = 64;

// Decoded pictures are 4 bytes a pixel.
qint64 costOf(const QImage& image) { return std::max<qint64>(64, image.sizeInBytes()); }

}  // namespace

PictureCache::PictureCache(qint64 byteLimit, QObject* parent)
    : QObject(parent), m_byteLimit(byteLimit) {}

PictureCache::~PictureCache() {
    for (QFutureWatcher<QImage>* watcher : std::as_const(m_pending)) {
        // Disconnecting first keeps a finished decode from calling back into the cache while it is
        // destroyed. The watchers have no parent, so they are deleted here.
        watcher->disconnect(this);
        watcher->waitForFinished();
        delete watcher;
    }
}

PictureCache& PictureCache::shared() {
    static PictureCache cache;
    return cache;
}

PictureCache::Key PictureCache::keyOf(const QByteArray& bytes, QSize box) {
    return {bytes.constData(), bytes.size(), box};
}

std::optional<QImage> PictureCache::find(const QByteArray& bytes, QSize box) {
    const auto it = m_entries.find(keyOf(bytes, box));
    if (it == m_entries.end()) return std::nullopt;
    it->used = ++m_clock;
    return it->image;
}

QImage PictureCache::get(const QByteArray& bytes, QSize box) {
    if (std::optional<QImage> found = find(bytes, box)) return *found;
    QImage image = decode(bytes, box);
    insert(bytes, box, image);
    return image;
}

void PictureCache::request(const QByteArray& bytes, QSize box) {
    const Key key = keyOf(bytes, box);
    if (m_entries.contains(key) || m_pending.contains(key)) return;
    auto* watcher = new QFutureWatcher<QImage>();
    m_pending.insert(key, watcher);
    // Connected before setFuture, so a decode that ends at once is not missed. The handler's copy
    // of bytes keeps the address in key from being reused meanwhile.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, key, bytes, box, watcher] {
        m_pending.remove(key);
        insert(bytes, box, watcher->result());
        watcher->deleteLater();
        Q_EMIT pictureReady();
    });
    // The worker gets its own copies and touches no member, so the maps need no lock.
    watcher->setFuture(QtConcurrent::run([bytes, box] { return decode(bytes, box); }));
}

bool PictureCache::decodes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    std::optional<bool> known;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.key().data != bytes.constData() || it.key().size != bytes.size()) continue;
        if (!it->image.isNull()) return true;
        known = false;
    }
    if (known) return *known;
    return !get(bytes, QSize(kProbeSide, kProbeSide)).isNull();
}

void PictureCache::insert(const QByteArray& bytes, QSize box, QImage image) {
    const Key key = keyOf(bytes, box);
    // get does not look at m_pending, so a worker's result can meet an entry already made; its
    // cost comes off first or it would count twice.
    if (const auto old = m_entries.constFind(key); old != m_entries.cend()) {
        m_cost -= costOf(old->image);
        m_entries.erase(old);
    }
    // The cost is taken before the image is moved away. A null image costs 64, so remembered
    // failures count towards the limit too.
    m_cost += costOf(image);
    m_entries.insert(key, Entry{bytes, std::move(image), ++m_clock});
    // The picture just put in stays, even when it alone is over the limit.
    while (m_cost > m_byteLimit && m_entries.size() > 1) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (!(it.key() == key) && (oldest == m_entries.end() || it->used < oldest->used))
                oldest = it;
        m_cost -= costOf(oldest->image);
        m_entries.erase(oldest);
    }
}

QImage PictureCache::decode(const QByteArray& bytes, QSize box) {
    if (bytes.isEmpty() || box.width() <= 0 || box.height() <= 0) return {};
    return PictureReader(bytes).read(box);
}

#include "moc_picture_cache.cpp"

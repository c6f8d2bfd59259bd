#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <optional>

// Book pictures decoded at the size they are drawn, once per picture and size, kept up to a
// byte limit (least recently used first out). A picture is known by its bytes' storage, which
// the cache holds on to, so the same bytes shared by copies of a document hit the same entry.
// Bytes that do not decode are remembered as a null image. UI thread only; decoding can run on
// a worker.
class PictureCache : public QObject {
    Q_OBJECT
public:
    explicit PictureCache(qint64 byteLimit = 64ll << 20, QObject* parent = nullptr);
    ~PictureCache() override;

    // The one cache of the reading screens.
    static PictureCache& shared();

    // The picture already decoded for this box size, if any (null when it did not decode).
    std::optional<QImage> find(const QByteArray& bytes, QSize box);
    // The picture for this box, decoded now when it is not cached.
    QImage get(const QByteArray& bytes, QSize box);
    // Starts decoding on a worker unless cached or under way; pictureReady follows.
    void request(const QByteArray& bytes, QSize box);
    // Whether the bytes decode to a picture: known from any size decoded before, else decoded
    // now at a small size (and remembered). A picture that does not decode is shown as nothing
    // and is no target for the picture viewer.
    bool decodes(const QByteArray& bytes);

    // The picture scaled to fit inside `box` with its aspect ratio kept; null for bytes Qt
    // cannot decode or a picture above Qt's image allocation limit. Any thread.
    static QImage decode(const QByteArray& bytes, QSize box);

    qint64 cost() const { return m_cost; }
    qsizetype count() const { return m_entries.size(); }

Q_SIGNALS:
    void pictureReady();

private:
    struct Key {
        const char* data = nullptr;
        qsizetype size = 0;
        QSize box;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed) noexcept {
        return qHashMulti(seed, quintptr(k.data), k.size, k.box.width(), k.box.height());
    }
    struct Entry {
        // Held so that the storage, and with it the key, stays this picture's.
        QByteArray bytes;
        QImage image;
        quint64 used = 0;
    };

    static Key keyOf(const QByteArray& bytes, QSize box);
    void insert(const QByteArray& bytes, QSize box, QImage image);

    qint64 m_byteLimit;
    qint64 m_cost = 0;
    quint64 m_clock = 0;
    QHash<Key, Entry> m_entries;
    // Decodes under way, each holding its bytes.
    QHash<Key, QFutureWatcher<QImage>*> m_pending;
};

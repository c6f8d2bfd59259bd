#include "formats/zip/zip_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>

#include "test_support.h"

namespace {

quint32 zlibCrc(quint32 crc, QByteArrayView bytes) {
    return quint32(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Bytes of every value in a fixed pseudo-random order.
QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray out(size, Qt::Uninitialized);
    testing_support::FixedRandom random(seed);
    for (qsizetype i = 0; i < size; ++i) out[i] = char(random.next() >> 24);
    return out;
}

// zlib's value for every length around the folding's steps, at every offset from alignment,
// carried on from several values, and over runs of one byte.
TEST(ZipCrcTest, GivesZlibsValue) {
    const QByteArray bytes = noise(4096 + 64, 7);
    for (qsizetype offset = 0; offset < 16; ++offset) {
        for (qsizetype size = 0; size <= 300; ++size) {
            const QByteArrayView piece = QByteArrayView(bytes).sliced(offset, size);
            for (const quint32 start : {0u, 1u, 0xFFFFFFFFu, 0x12345678u})
                ASSERT_EQ(zipCrc32(start, piece), zlibCrc(start, piece))
                    << "offset " << offset << " size " << size << " from " << start;
        }
    }
    for (const qsizetype size : {1000, 1024, 4095, 4096})
        EXPECT_EQ(zipCrc32(0, QByteArrayView(bytes).first(size)),
                  zlibCrc(0, QByteArrayView(bytes).first(size)));
    for (const char c : {'\0', '\xFF', 'a'}) {
        const QByteArray same(1000, c);
        EXPECT_EQ(zipCrc32(0, same), zlibCrc(0, same));
    }
    // Carried on piece by piece it is the value of the whole.
    const QByteArray whole = noise(100000, 99);
    quint32 carried = 0;
    for (qsizetype at = 0; at < whole.size(); at += 777)
        carried = zipCrc32(
            carried, QByteArrayView(whole).sliced(at, std::min<qsizetype>(777, whole.size() - at)));
    EXPECT_EQ(carried, zlibCrc(0, whole));
    EXPECT_EQ(zipCrc32(0, "123456789"), 0xCBF43926u);
}

}  // namespace

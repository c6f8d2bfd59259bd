#include "formats/zip/zip_unpack.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "test_zip.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using testing_support::buildRawZip;
using testing_support::buildZip;
using testing_support::setRecordedSize;
using testing_support::zeroBomb;
using testing_support::ZipItem;

constexpr qint64 kMiB = 1024 * 1024;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// An archive of `bytes` (which must outlive it) opened by libzip, with its first entry.
struct Opened {
    std::unique_ptr<zip_t, ArchiveCloser> archive;
    ZipEntry entry;
};

Opened open(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    Opened opened;
    opened.archive.reset(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (source && !opened.archive) zip_source_free(source);
    zip_error_fini(&error);
    if (opened.archive) {
        if (std::optional<ZipEntry> entry = zipEntryAt(opened.archive.get(), 0, bytes.size()))
            opened.entry = *entry;
    }
    return opened;
}

#ifdef __GLIBC__
// The bytes the allocator has handed out and not taken back (the heap's and the mapped ones).
qint64 allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}
#endif

struct Refused : std::runtime_error {
    Refused() : std::runtime_error("past the limit") {}
};

}  // namespace

// An entry whose headers record less than it unpacks to is held only as far as it can be
// trusted before its end is seen: a chapter of 80 MB of zeros that claims 40 MB, refused at a
// limit of 60 MB, costs its reader no room of the size it claims.
TEST(ZipUnpackTest, AnEntryThatLiesAboutItsSizeHoldsNoRoomOfTheSizeItClaims) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the allocator's count is read from glibc";
#else
    const QByteArray zip = buildRawZip({zeroBomb("OEBPS/c.xhtml", 80 * kMiB, quint32(40 * kMiB))});
    const Opened opened = open(zip);
    ASSERT_TRUE(opened.archive);
    ASSERT_EQ(opened.entry.recordedSize, 40 * kMiB);
    std::mutex lock;
    const qint64 before = allocatedBytes();
    qint64 most = 0;
    const ZipCount count = [&](qint64 total, qint64) {
        most = std::max(most, allocatedBytes() - before);
        if (total > 60 * kMiB) throw Refused();
    };
    EXPECT_THROW(
        unpackZipEntry(opened.archive.get(), lock, opened.entry, ZipKeep::content, count, kMiB),
        Refused);
    // The room held before the end is seen, the compressed bytes and the scratch of what is
    // only counted; 40 MB (the claim) and more before.
    EXPECT_LT(most, 24 * kMiB);
#endif
}

// Entries larger than that room, honest or not, still come out whole.
TEST(ZipUnpackTest, EntriesLargerThanTheRoomHeldAheadComeOutWhole) {
    QByteArray line;
    for (int i = 0; i < 4096; ++i) line += char('a' + (i * 7 + i / 13) % 26);
    const QByteArray text = line.repeated(int(18 * kMiB / line.size()));
    const auto recording = [&](bool store, quint32 recorded) {
        QByteArray zip = buildZip({ZipItem{"big.txt", text, false, store}});
        if (recorded) setRecordedSize(zip, "big.txt", recorded);
        return zip;
    };
    const struct {
        const char* name;
        QByteArray zip;
    } cases[] = {
        {"deflated, honest", recording(false, 0)},
        {"deflated, recording less", recording(false, quint32(2 * kMiB))},
        {"deflated, recording more", recording(false, quint32(30 * kMiB))},
        {"stored, honest", recording(true, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = open(c.zip);
        ASSERT_TRUE(opened.archive);
        std::mutex lock;
        const ZipUnpacked out = unpackZipEntry(opened.archive.get(), lock, opened.entry,
                                               ZipKeep::content, ZipCount(), kMiB);
        EXPECT_TRUE(out.sound);
        EXPECT_EQ(out.size, text.size());
        EXPECT_TRUE(out.content == text);
    }
}

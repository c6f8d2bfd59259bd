/*
 * Checks how a book's cover becomes a thumbnail file named after the book's hash. Pictures, an SVG
 * and a PDF are made in memory, passed to createCoverThumb, and judged by the bytes stored and by
 * what else is in the covers folder. A resizer gets the first say; if it fails or is too slow, the
 * cover's own bytes are used when their type is known and their size allows it. PDFs take a
 * separate route, through their first page. The folder listing matters as much as the result,
 * because it shows temporary files and late writes.
 */
#include "library/import/cover_thumbs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPromise>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "library/import_test_support.h"
#include "test_support.h"

using namespace import_test;

namespace {

// Forty hex digits, the length of a SHA-1 in text form.
const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// The bitwise CRC-32 that PNG uses. 0u - (crc & 1u) is all ones when the lowest bit is set and
// zero otherwise, so the polynomial is applied without a branch. The cast to quint8 stops a
// negative char from being sign-extended into the upper bits.
quint32 _crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores numbers with the highest byte first: 30'000 becomes 00 00 75 30.
QByteArray _be32(quint32 v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = char(v >> (24 - 8 * i));
    return out;
}

// The length counts the data alone, while the checksum covers type and data. Both must be right,
// or a decoder could reject the chunk for its form before it considers the picture's size.
QByteArray _chunk(const QByteArray& type, const QByteArray& data) {
    return _be32(quint32(data.size())) + type + data + _be32(_crc32(type + data));
}

// A PNG whose header declares width x height (8-bit RGBA) and whose data is a few bytes.
QByteArray _pngBomb(quint32 width, quint32 height) {
    // The explicit length is needed because a QByteArray made from a bare literal ends at the
    // first zero byte. At 30'000 by 30'000 with four bytes a pixel, the decoded picture would take
    // 3.6 GB.
    const QByteArray header = _be32(width) + _be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + _chunk("IHDR", header) +
           _chunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) +
           _chunk("IEND", {});
}

// At 72 dots per inch one painter unit is one point, so the page is 600 by 800 units and the red
// rectangle fills its top left quarter. painter.end() completes the document and must run before
// the bytes are returned.
QByteArray _pdf() {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(600, 800), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 300, 400), Qt::red);
    painter.end();
    return pdf;
}

// Asks the image reader for the size without decoding the picture itself.
QSize _sizeOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

QByteArray _svg(const QByteArray& size) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size +
           "><rect width=\"100%\" height=\"100%\" fill=\"#336699\"/></svg>";
}

// A covers folder of its own for each use, removed with the object. The hash is the same each
// time, so a leftover from another case would be taken for a result if the folder were shared.
struct Covers {
    QTemporaryDir dir;
    QString folder() const { return dir.filePath("covers"); }
    Covers() { QDir().mkpath(folder()); }

    std::optional<QString> make(BookFormat format, std::optional<QByteArray> cover,
                                CoverResizer resizer = {},
                                std::chrono::milliseconds limit = kCoverResizeLimit) {
        CoverRequest request;
        request.format = format;
        request.meta.cover = std::move(cover);
        request.hash = kHash;
        request.coversDir = folder();
        request.resizer = std::move(resizer);
        request.resizeLimit = limit;
        return await(createCoverThumb(request));
    }
    QStringList files() const { return entriesBelow(folder()); }
};

// A resizer that answers after `delay` with a picture of its own.
CoverResizer _slowResizer(int delayMs, QByteArray answer) {
    return [delayMs, answer](QByteArray, int) {
        return QtConcurrent::run([delayMs, answer] {
            QThread::msleep(delayMs);
            return std::optional<CoverPicture>(CoverPicture{answer, "png"});
        });
    };
}

// WEBP needs both "RIFF" at the start and "WEBP" from the ninth byte, so the eleven bytes of
// "RIFF1234WEB" are too few and a WAVE file with the same start is refused.
TEST(ImageExtensionTest, SignaturesDecide) {
    struct Case {
        QByteArray bytes;
        std::optional<QString> extension;
    };
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n", 6), "png"},
        {QByteArray("\xFF\xD8\xFF\xE0", 4), "jpg"},
        {"GIF89a", "gif"},
        {"GIF87a", "gif"},
        {QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "webp"},
        // Too short, or another RIFF kind.
        {QByteArray("RIFF\x10\x00\x00\x00WAVEfmt ", 16), std::nullopt},
        {"RIFF1234WEB", std::nullopt},
        {QByteArray("\x89PN", 3), std::nullopt},
        {QByteArray("\xFF\xD8", 2), std::nullopt},
        {"BM6\x00\x00\x00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageExtension(c.bytes), c.extension) << c.bytes.toHex().toStdString();
    }
}

TEST(CoverThumbTest, EmbeddedCoversAreKeptOrScaled) {
    const QByteArray smallJpeg = pictureBytes(300, 300, "JPG", true, 100);
    // These assertions guard the premises: the JPEG is sizeable yet within the limit, and the PNG
    // is over it. If the generated pictures came out differently, the cases below would pass or
    // fail for the wrong reason.
    ASSERT_GT(smallJpeg.size(), 100'000);
    ASSERT_LE(smallJpeg.size(), kMaxStoredCoverBytes);
    const QByteArray bigPng = pictureBytes(400, 350, "PNG", true);
    ASSERT_GT(bigPng.size(), kMaxStoredCoverBytes);
    // Both start like a JPEG but can't be decoded. The shorter is stored on the strength of its
    // signature; the longer exceeds the size limit and gives no thumbnail.
    const QByteArray corrupt = QByteArray("\xFF\xD8\xFF", 3) + QByteArray(100'000, 'x');
    const QByteArray corruptLarge = QByteArray("\xFF\xD8\xFF", 3) + QByteArray(400'000, 'x');

    struct Case {
        const char* what;
        QByteArray cover;
        std::optional<QString> extension;  // none: no thumbnail
        bool sameBytes;
        int height;  // of a re-encoded picture
    };
    const Case cases[] = {
        {"small JPEG stored as it is", smallJpeg, "jpg", true, 0},
        {"tall JPEG scaled to 400", pictureBytes(800, 1200, "JPG"), "png", false, 400},
        {"large PNG re-encoded, never scaled up", bigPng, "png", false, 350},
        {"BMP always re-encoded", pictureBytes(200, 300, "BMP"), "png", false, 300},
        {"undecodable JPEG of known type stored", corrupt, "jpg", true, 0},
        {"undecodable and too large", corruptLarge, std::nullopt, false, 0},
        {"no known signature", QByteArray(1000, 'x'), std::nullopt, false, 0},
        {"decompression bomb", _pngBomb(30'000, 30'000), std::nullopt, false, 0},
        // An SVG is drawn: at 400 high, or at its own height when lower; never stored as it is.
        {"SVG cover drawn 400 high", _svg("viewBox=\"0 0 1400 2100\""), "png", false, 400},
        {"small SVG cover not scaled up", _svg("width=\"100\" height=\"150\""), "png", false, 150},
        {"broken SVG", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>"),
         std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the listing below shows this case's files alone.
        Covers covers;
        const std::optional<QString> path = covers.make(BookFormat::fb2, c.cover);
        if (!c.extension) {
            EXPECT_FALSE(path) << c.what;
            EXPECT_TRUE(covers.files().isEmpty()) << c.what;
            continue;
        }
        ASSERT_TRUE(path) << c.what;
        EXPECT_EQ(*path, covers.folder() + "/" + kHash + "." + *c.extension) << c.what;
        const QByteArray stored = readFileBytes(*path);
        if (c.sameBytes) {
            // Comparing the bytes, not just the size, shows that the picture wasn't decoded and
            // encoded again.
            EXPECT_EQ(stored, c.cover) << c.what;
        } else {
            EXPECT_EQ(imageExtension(stored), QString("png")) << c.what;
            EXPECT_EQ(_sizeOf(stored).height(), c.height) << c.what;
        }
        // Nothing but the final picture: the temporary name is gone.
        EXPECT_EQ(covers.files(), QStringList{kHash + "." + *c.extension}) << c.what;
    }
}

// An absent cover and an empty one count alike.
TEST(CoverThumbTest, NoCoverGivesNoThumbnail) {
    Covers covers;
    EXPECT_FALSE(covers.make(BookFormat::epub, std::nullopt));
    EXPECT_FALSE(covers.make(BookFormat::fb2, QByteArray()));
    EXPECT_TRUE(covers.files().isEmpty());
}

TEST(CoverThumbTest, ResizerFailureOrTimeoutFallsBackAndDropsLateResults) {
    const QByteArray cover = pictureBytes(100, 150, "PNG");
    // A different picture from cover, so the stored bytes tell which of the two was written.
    const QByteArray late = pictureBytes(10, 10, "PNG");
    {
        // Slower than its limit: the cover's own bytes, and the late answer is never written.
        Covers covers;
        const auto path = covers.make(BookFormat::fb2, cover, _slowResizer(400, late),
                                      std::chrono::milliseconds(50));
        ASSERT_TRUE(path);
        EXPECT_EQ(readFileBytes(*path), cover);
        // The late answer has come (the resizer ran on the shared pool) and what it started ran.
        ASSERT_TRUE(
            QThreadPool::globalInstance()->waitForDone(int(testing_support::kWorkLimit.count())));
        testing_support::letEventsRun();
        EXPECT_EQ(readFileBytes(*path), cover);
        EXPECT_EQ(covers.files(), QStringList{kHash + ".png"});
    }
    {
        // In time: the resizer's answer.
        Covers covers;
        const auto path = covers.make(BookFormat::fb2, cover, _slowResizer(10, late),
                                      std::chrono::milliseconds(5000));
        ASSERT_TRUE(path);
        EXPECT_EQ(readFileBytes(*path), late);
    }
    {
        // A resizer that fails, or gives nothing.
        const CoverResizer failing = [](QByteArray, int) {
            return QtConcurrent::run(
                []() -> std::optional<CoverPicture> { throw std::runtime_error("cannot decode"); });
        };
        const CoverResizer empty = [](QByteArray, int) {
            return QtConcurrent::run([] { return std::optional<CoverPicture>(); });
        };
        for (const CoverResizer& resizer : {failing, empty}) {
            Covers covers;
            const auto path = covers.make(BookFormat::fb2, cover, resizer);
            ASSERT_TRUE(path);
            EXPECT_EQ(readFileBytes(*path), cover);
        }
    }
    {
        // A resizer that never answers, for a cover of no known type: nothing.
        Covers covers;
        // Shared so that the test can still answer after the resizer has handed out the future.
        // start() puts the future in the running state, where it stays until finish().
        auto promise = std::make_shared<QPromise<std::optional<CoverPicture>>>();
        promise->start();
        const CoverResizer stuck = [promise](QByteArray, int) { return promise->future(); };
        // 'x' repeated has no known signature, so after the timeout there are no bytes to fall
        // back on.
        EXPECT_FALSE(covers.make(BookFormat::fb2, QByteArray(500, 'x'), stuck,
                                 std::chrono::milliseconds(30)));
        promise->addResult(CoverPicture{late, "png"});
        promise->finish();
        QCoreApplication::processEvents();
        EXPECT_TRUE(covers.files().isEmpty());
    }
}

TEST(CoverThumbTest, ReplacesAnExistingThumbnail) {
    Covers covers;
    // Same name as the new thumbnail will get, since hash and extension agree.
    writeFileBytes(covers.folder() + "/" + kHash + ".png", "old picture");
    const QByteArray cover = pictureBytes(50, 60, "PNG");
    const auto path = covers.make(BookFormat::fb2, cover);
    ASSERT_TRUE(path);
    EXPECT_EQ(readFileBytes(*path), cover);
    EXPECT_EQ(covers.files(), QStringList{kHash + ".png"});
}

// For either value of failAt the exception has to reach the caller, and the folder has to stay
// empty, temporary file included.
TEST(CoverThumbTest, WriteFailureIsPassedOnAndLeavesNothing) {
    for (int failAt = 1; failAt <= 2; ++failAt) {
        Covers covers;
        auto files = std::make_shared<FailingFileOperations>();
        files->failAt = failAt;
        CoverRequest request;
        request.format = BookFormat::fb2;
        request.meta.cover = pictureBytes(50, 60, "PNG");
        request.hash = kHash;
        request.coversDir = covers.folder();
        request.files = files;
        EXPECT_THROW(await(createCoverThumb(request)), FileSystemException) << failAt;
        EXPECT_TRUE(covers.files().isEmpty()) << failAt;
    }
}

TEST(CoverThumbTest, PdfFirstPageBecomesPng) {
    QTemporaryDir books;
    const QString pdfPath = books.filePath("book.pdf");
    writeFileBytes(pdfPath, _pdf());
    const QString brokenPath = books.filePath("broken.pdf");
    // Starts like a PDF but holds no objects, so it gets past a look at the signature and fails on
    // opening.
    writeFileBytes(brokenPath, "%PDF-1.4\nnothing here\n");

    struct Case {
        const char* what;
        std::optional<QString> bookPath;
        bool thumbnail;
    };
    const Case cases[] = {
        {"a first page", pdfPath, true},
        {"no book path", std::nullopt, false},
        {"a damaged file", brokenPath, false},
        {"a missing file", books.filePath("gone.pdf"), false},
    };
    for (const Case& c : cases) {
        Covers covers;
        CoverRequest request;
        request.format = BookFormat::pdf;
        request.meta.cover = pictureBytes(50, 60, "PNG");  // never used for a PDF
        request.hash = kHash;
        request.coversDir = covers.folder();
        request.bookPath = c.bookPath;
        const std::optional<QString> path = await(createCoverThumb(request));
        EXPECT_EQ(path.has_value(), c.thumbnail) << c.what;
        if (!path) {
            EXPECT_TRUE(covers.files().isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(*path, covers.folder() + "/" + kHash + ".png");
        // The page of 600 by 800 points is drawn 400 high, half its size, which makes it 300 wide.
        EXPECT_EQ(_sizeOf(readFileBytes(*path)), QSize(300, 400));
    }
}

TEST(ResizeCoverImageTest, SmallKnownPicturesComeBackUndecoded) {
    // Exactly as high as the limit, which still counts as small enough.
    const QByteArray webp = pictureBytes(40, 400, "WEBP");
    // Without WEBP support in Qt's image plugins the picture would be empty; failing here says so
    // plainly.
    ASSERT_FALSE(webp.isEmpty());
    const auto same = resizeCoverImage(webp, 400).result();
    ASSERT_TRUE(same);
    EXPECT_EQ(same->bytes, webp);
    EXPECT_EQ(same->extension, "webp");
    const auto scaled = resizeCoverImage(pictureBytes(300, 600, "PNG"), 400).result();
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->extension, "png");
    // 600 is brought down to 400, and the width follows in proportion: 300 * 400 / 600 = 200.
    EXPECT_EQ(_sizeOf(scaled->bytes), QSize(200, 400));

    auto undecodable = resizeCoverImage(QByteArray(100, 'x'), 400);
    // Waiting on the future rethrows what the task threw, so the failure surfaces here and not in
    // the call that started it.
    EXPECT_ANY_THROW(undecodable.waitForFinished());
    auto bomb = resizeCoverImage(_pngBomb(30'000, 30'000), 400);
    EXPECT_ANY_THROW(bomb.waitForFinished());
}

}  // namespace

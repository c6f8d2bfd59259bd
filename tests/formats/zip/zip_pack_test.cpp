/*
 * Checks reading zip archives held in memory: which names a pack lists, what its entries read or
 * measure as, and when it refuses them for size, plus the path helpers for references between
 * entries. Most tests build an archive, some then patch its header or data bytes, and open it
 * afterwards, so the pack meets records that disagree with the content. Reading and measuring draw
 * on one budget of unpacked bytes per pack, so tests that need an unspent budget open the same
 * bytes again. Failures arrive as exceptions whose text follows the current language, which is
 * therefore set before a whole message is compared.
 */
#include "formats/zip/zip_pack.h"

#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>
#include <atomic>

#include "test_support.h"
#include "test_zip.h"

namespace {

using testing_support::buildRawZip;
using testing_support::buildZip;
using testing_support::setRecordedSize;
using testing_support::zeroBomb;
using testing_support::ZipItem;

// Every occurrence of `from` (names in local and central headers) becomes `to`.
QByteArray renamed(QByteArray zip, const QByteArray& from, const QByteArray& to) {
    // The lengths must match: the headers record each name's length and the offsets of what
    // follows, and a replacement of another length would shift the bytes without updating them.
    EXPECT_EQ(from.size(), to.size());
    return zip.replace(from, to);
}

// Gives n lower-case letters that are the same on each run, so a test can rebuild the expected
// content instead of keeping it. The i / 13 term shifts the pattern: index 1 gives 7, 'h', and
// index 13 gives (91 + 1) % 26 = 14, 'o'. A shorter result is a prefix of a longer one, and 0
// gives an empty array.
QByteArray bytesOfLength(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out.append(char('a' + (i * 7 + i / 13) % 26));
    return out;
}

// Turns a failure into text that can be compared. Only BookParseException is caught, so an
// exception of another type still fails the test; a run that returns normally gives "no failure",
// which tests compare against to prove that nothing was thrown.
std::string messageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const BookParseException& e) {
        return e.message().toStdString();
    }
    return "no failure";
}

}  // namespace

TEST(ZipPackTest, ReadsFilesInArchiveOrderAndSkipsDirectories) {
    // In an item the third value marks a directory and the fourth stores the content without
    // deflating it, so this archive mixes both kinds of data.
    const QByteArray zip = buildZip({{"mimetype", "application/epub+zip", false, true},
                                     {"OEBPS/", {}, true},
                                     {"OEBPS/content.opf", "<package/>"},
                                     {"OEBPS/Text/ch1.xhtml", bytesOfLength(5000)}});
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(pack.names(), (QStringList{"mimetype", "OEBPS/content.opf", "OEBPS/Text/ch1.xhtml"}));
    EXPECT_EQ(pack.read("mimetype"), QByteArray("application/epub+zip"));
    EXPECT_EQ(pack.read("OEBPS/Text/ch1.xhtml"), bytesOfLength(5000));
    EXPECT_TRUE(pack.has("OEBPS/content.opf"));
    // A directory entry leaves no key behind, neither with its trailing slash nor without it.
    EXPECT_FALSE(pack.has("OEBPS/"));
    EXPECT_FALSE(pack.has("OEBPS"));
    EXPECT_EQ(pack.read("missing.xhtml"), std::nullopt);
}

// Both kinds of slash count as leading and the whole run of them goes: the literal "//\\deep/x" is
// the name //\deep/x and becomes deep/x. Backslashes further in become forward slashes.
TEST(ZipPackTest, NormalisesBackslashesAndLeadingSlashes) {
    const QByteArray zip =
        buildZip({{"OEBPS\\content.opf", "opf"}, {"/mimetype", "m"}, {"//\\deep/x", "d"}});
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(pack.names(), (QStringList{"OEBPS/content.opf", "mimetype", "deep/x"}));
    EXPECT_EQ(pack.read("deep/x"), QByteArray("d"));
    EXPECT_EQ(pack.read("OEBPS/content.opf"), QByteArray("opf"));
    EXPECT_EQ(pack.read("mimetype"), QByteArray("m"));
    // Look-up itself does not normalise.
    EXPECT_FALSE(pack.has("/mimetype"));
}

// Dot segments in a recorded name are kept as they are and never resolved on opening, so such an
// entry is found under its full recorded spelling alone.
TEST(ZipPackTest, ClimbingNamesAreOnlyKeys) {
    const QByteArray zip = buildZip({{"../../evil.txt", "e"}, {"a/../b.txt", "b"}});
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(pack.names(), (QStringList{"../../evil.txt", "a/../b.txt"}));
    EXPECT_EQ(pack.read("../../evil.txt"), QByteArray("e"));
    EXPECT_FALSE(pack.has("evil.txt"));
    // The reference resolves to "b.txt", while the entry's key is still "a/../b.txt", so the two
    // don't meet.
    EXPECT_FALSE(pack.has(resolveZipPath("a", "../b.txt")));
}

// An exact spelling wins over a match that ignores case. TEXT/A.XHTML equals neither name exactly,
// so it falls to the entry that comes first in the archive.
TEST(ZipPackTest, NamesDifferingInCaseFindTheirOwnAndTheFirstForOtherCases) {
    const QByteArray zip = buildZip({{"Text/A.xhtml", "first"}, {"text/a.xhtml", "second"}});
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(pack.read("Text/A.xhtml"), QByteArray("first"));
    EXPECT_EQ(pack.read("text/a.xhtml"), QByteArray("second"));
    EXPECT_EQ(pack.read("TEXT/A.XHTML"), QByteArray("first"));
    EXPECT_TRUE(pack.has("tExT/a.XhTmL"));
}

TEST(ZipPackTest, LaterDuplicateReplacesTheEarlierInItsPlace) {
    // Two entries with one normalised name, and two with the very same recorded name.
    QByteArray zip = buildZip({{"x\\b.txt", "old"},
                               {"other", "o"},
                               {"x/b.txt", "new"},
                               {"dup1", "one"},
                               {"dup2", "two"}});
    // Patching the finished archive changes both headers of the second entry, giving two entries
    // recorded as dup1. The contents don't hold the text "dup2", so they stay as they were.
    zip = renamed(zip, "dup2", "dup1");
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    // The list keeps the position of the earlier entry, so x/b.txt stays ahead of "other" although
    // its content comes from the third item.
    EXPECT_EQ(pack.names(), (QStringList{"x/b.txt", "other", "dup1"}));
    EXPECT_EQ(pack.read("x/b.txt"), QByteArray("new"));
    // The look-up that ignores case must follow the replacement too, or it would still lead to the
    // old entry.
    EXPECT_EQ(pack.read("X/B.TXT"), QByteArray("new"));
    EXPECT_EQ(pack.read("dup1"), QByteArray("two"));
}

// The quiet opening: none for bytes that are no archive, an archive without entries has no
// names, and an opened one reads like open's.
TEST(ZipPackTest, TryOpenGivesNoneForNoArchive) {
    EXPECT_FALSE(ZipPack::tryOpen("not an archive at all").has_value());
    EXPECT_FALSE(ZipPack::tryOpen({}).has_value());
    // Four signature bytes and 18 zero bytes make the 22 bytes of an end-of-directory record, with
    // its entry counts and comment length at zero. The explicit length 4 takes the signature
    // alone, without the literal's closing zero.
    QByteArray empty("PK\x05\x06", 4);
    empty.append(QByteArray(18, '\0'));
    const std::optional<ZipPack> none = ZipPack::tryOpen(empty);
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->names().isEmpty());
    const std::optional<ZipPack> pack =
        ZipPack::tryOpen(buildZip({{"d/", "", true}, {"a.txt", "alpha"}}));
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->names(), QStringList{"a.txt"});
    EXPECT_EQ(pack->read("A.TXT"), QByteArray("alpha"));
}

TEST(ZipPackTest, OpenFailures) {
    testing_support::useLanguage(Language::en);
    EXPECT_EQ(messageOf([] { ZipPack::open({}, "EPUB"); }),
              "The file is empty: it has no bytes at all");
    // The second argument of open is the format's name, which goes into the message as given: DOCX
    // here, EPUB below.
    EXPECT_EQ(messageOf([] { ZipPack::open("not an archive at all", "DOCX"); }),
              "The file is damaged: couldn't open DOCX as an archive");
    // A well-formed archive without entries: just the end-of-directory record.
    QByteArray empty("PK\x05\x06", 4);
    empty.append(QByteArray(18, '\0'));
    EXPECT_EQ(messageOf([&] { ZipPack::open(empty, "EPUB"); }),
              "The file is damaged: couldn't open EPUB as an archive");
    // A cut-off archive.
    const QByteArray zip = buildZip({{"a.txt", bytesOfLength(3000)}});
    // The directory of a zip stands at its end, so the first half alone has no record from which
    // the entries could be found.
    EXPECT_EQ(messageOf([&] { ZipPack::open(zip.left(zip.size() / 2), "EPUB"); }),
              "The file is damaged: couldn't open EPUB as an archive");
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(QString::fromStdString(messageOf([] { ZipPack::open("junk", "EPUB"); })),
              QStringLiteral("Файл повреждён: я не смог открыть EPUB как архив"));
}

// Entries that are all directories still make a valid archive, so open gives a pack without names.
// This differs from an archive with no entries at all, which open refuses.
TEST(ZipPackTest, ArchiveOfDirectoriesOnlyOpensEmpty) {
    const ZipPack pack = ZipPack::open(buildZip({{"a/", {}, true}, {"a/b/", {}, true}}), "EPUB");
    EXPECT_TRUE(pack.names().isEmpty());
    EXPECT_EQ(pack.read("a/"), std::nullopt);
}

TEST(ZipPackTest, CorruptOrEmptyEntryReadsAsAbsent) {
    const QByteArray content = bytesOfLength(20000);
    QByteArray zip = buildZip({{"ok.txt", "fine"}, {"bad.txt", content}, {"empty.txt", ""}});
    // Damage the middle of the compressed data of bad.txt.
    const qsizetype at = zip.indexOf("bad.txt") + 7;
    // Local headers come before the central directory, so indexOf finds the name in front of the
    // data, and adding its 7 letters leads past it. XOR with a value other than zero changes each
    // of the 40 bytes, so none keeps its old value by chance.
    for (int i = 40; i < 80; ++i) zip[at + i] = char(zip[at + i] ^ 0x5A);
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(pack.read("bad.txt"), std::nullopt);
    EXPECT_EQ(pack.read("empty.txt"), std::nullopt);
    // Being listed and having content are separate: an empty entry is known to has() but gives
    // nothing to read, so callers can't take has() as a promise of bytes.
    EXPECT_TRUE(pack.has("empty.txt"));
    EXPECT_EQ(pack.read("ok.txt"), QByteArray("fine"));
}

TEST(ZipPackTest, RecordedSizeLimitIsInclusive) {
    testing_support::useLanguage(Language::en);
    QByteArray zip = buildZip({{"OEBPS/big.xhtml", "x"}, {"OEBPS/edge.xhtml", "y"}});
    // 300 * 1024 * 1024 is 314,572,800, so this record is one byte over the limit and the next one
    // exactly on it. The real contents are one byte each, so the refusal can come from the record
    // alone.
    setRecordedSize(zip, "OEBPS/big.xhtml", 314'572'801u);
    setRecordedSize(zip, "OEBPS/edge.xhtml", 314'572'800u);
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(messageOf([&] { (void)pack.read("OEBPS/big.xhtml"); }),
              "The file “OEBPS/big.xhtml” inside the archive unpacks to more than 300 MB — I "
              "won't open a book like that");
    // At the limit it is unpacked, giving at most its real content.
    std::optional<QByteArray> edge;
    EXPECT_EQ(messageOf([&] { edge = pack.read("OEBPS/edge.xhtml"); }), "no failure");
    // Either outcome is accepted for a record that disagrees with the content: nothing at all, or
    // the one real byte, but no padding up to the recorded size.
    EXPECT_TRUE(!edge || *edge == "y");
    EXPECT_EQ(kMaxZipEntryBytes, 314'572'800);
}

TEST(ZipPackTest, EntryLimitWithInjectedSize) {
    const QByteArray zip =
        buildZip({{"at.txt", bytesOfLength(100)}, {"over.txt", bytesOfLength(101)}});
    // Small limits passed to open move the boundary to where little data can test it: 100 bytes
    // still come out, 101 are refused with the entry's name in the message.
    const ZipPack pack = ZipPack::open(zip, "EPUB", ZipLimits{100, kMaxZipTotalBytes});
    EXPECT_EQ(pack.read("at.txt"), bytesOfLength(100));
    EXPECT_NE(messageOf([&] { (void)pack.read("over.txt"); }).find("“over.txt”"),
              std::string::npos);
}

TEST(ZipPackTest, RecordedSizeThatLiesIsNotTrusted) {
    const QByteArray content = QByteArray(1'000'000, 'z');  // deflates to a few KB
    QByteArray smaller = buildZip({{"bomb.txt", content}});
    setRecordedSize(smaller, "bomb.txt", 10);
    // Past the entry limit the read stops with the too-large failure.
    const ZipPack limited = ZipPack::open(smaller, "EPUB", ZipLimits{500'000, kMaxZipTotalBytes});
    EXPECT_NE(messageOf([&] { (void)limited.read("bomb.txt"); }).find("bomb.txt"),
              std::string::npos);
    // Within the limits the content comes out whole, whatever the record said.
    const ZipPack pack = ZipPack::open(smaller, "EPUB");
    EXPECT_EQ(pack.read("bomb.txt"), content);

    // A recorded size far above the content: no failure, at most the real content.
    QByteArray larger = buildZip({{"small.txt", "tiny"}, {"stored.txt", "tiny", false, true}});
    // 300,000,000 is below the entry limit of 314,572,800, so the record itself isn't refused and
    // the read goes on to the real four bytes.
    setRecordedSize(larger, "small.txt", 300'000'000u);
    setRecordedSize(larger, "stored.txt", 300'000'000u);
    const ZipPack lying = ZipPack::open(larger, "EPUB");
    for (const char* name : {"small.txt", "stored.txt"}) {
        std::optional<QByteArray> got;
        EXPECT_EQ(messageOf([&] { got = lying.read(name); }), "no failure");
        EXPECT_TRUE(!got || *got == "tiny") << name;
    }
}

// Headers that record 1,000 bytes for an entry that unpacks past the entry limit: the read
// stops at the limit by what came out, holding none of it (as little memory as for an honest
// record, which is refused before anything is unpacked); measuring it fails the same way.
TEST(ZipPackTest, ALyingEntryIsRefusedByWhatComesOutWithoutBeingHeld) {
    testing_support::useLanguage(Language::en);
    const std::string tooBig =
        "The file “OEBPS/c1.xhtml” inside the archive unpacks to more than 300 MB — I won't "
        "open a book like that";
    // One byte more than the entry limit comes out, while the recorded 1,000 would pass a check
    // made before unpacking.
    const QByteArray zip = buildRawZip({zeroBomb("OEBPS/c1.xhtml", kMaxZipEntryBytes + 1, 1000)});
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    std::string message;
    // The message is carried out through the captured string, so that only the read runs inside
    // the measured call. Where no peak can be given the optional is empty and the memory bound
    // below is skipped.
    const std::optional<qint64> grownKb = testing_support::residentPeakGrowthKb(
        [&] { message = messageOf([&] { (void)pack.read("OEBPS/c1.xhtml"); }); });
    EXPECT_EQ(message, tooBig);
    if (grownKb) {
        // The bound is in KB: 64 * 1024 KB is 64 MB, far below the 300 MB that keeping the output
        // until the limit would take.
        EXPECT_LT(*grownKb, 64 * 1024);
    }
    const ZipPack again = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(messageOf([&] { (void)again.measure("OEBPS/c1.xhtml"); }), tooBig);
}

// measure() gives the size of what read() gives, and nothing where read() gives nothing,
// whatever the headers record.
TEST(ZipPackTest, MeasureCountsWhatReadGives) {
    const QByteArray text = bytesOfLength(70'000);
    QByteArray zip = buildZip({{"deflated.txt", text},
                               {"stored.txt", text, false, true},
                               {"short.txt", text},
                               {"zero.txt", text},
                               {"shortstored.txt", text, false, true},
                               {"long.txt", "tiny"},
                               {"bad.txt", text},
                               {"empty.txt", ""}});
    // The records now understate 70,000 bytes as 10 or 0 and overstate four bytes as 300,000,000,
    // so a size taken from the headers would be wrong in each of these entries.
    setRecordedSize(zip, "short.txt", 10);
    setRecordedSize(zip, "zero.txt", 0);
    setRecordedSize(zip, "shortstored.txt", 10);
    setRecordedSize(zip, "long.txt", 300'000'000u);
    const qsizetype at = zip.indexOf("bad.txt") + 7;
    for (int i = 40; i < 80; ++i) zip[at + i] = char(zip[at + i] ^ 0x5A);
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    const struct {
        const char* name;
        std::optional<qint64> size;
    } rows[] = {
        {"deflated.txt", text.size()}, {"stored.txt", text.size()}, {"short.txt", text.size()},
        {"zero.txt", text.size()},     {"bad.txt", std::nullopt},   {"empty.txt", std::nullopt},
        {"missing.txt", std::nullopt},
    };
    // libzip itself refuses to open some entries whose records disagree: whatever it does,
    // the two agree.
    for (const char* name : {"shortstored.txt", "long.txt"}) {
        // No fixed size is expected here, only agreement: if read gives nothing, measure must give
        // nothing, otherwise the length of what was read.
        const std::optional<QByteArray> read = pack.read(name);
        EXPECT_EQ(pack.measure(name), read ? std::optional<qint64>(read->size()) : std::nullopt)
            << name;
    }
    // Each row is both measured and read, and both count against the pack's budget; the rows
    // together unpack well under a megabyte, so the default limit isn't reached.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pack.measure(row.name), row.size);
        const std::optional<QByteArray> read = pack.read(row.name);
        EXPECT_EQ(read ? std::optional<qint64>(read->size()) : std::nullopt, row.size);
        // An empty size never equals the text's length, so the bytes are compared only for rows
        // that expect content.
        if (read && row.size == text.size()) {
            EXPECT_EQ(*read, text);
        }
    }
}

// What measure() unpacks counts against the archive's budget like a read.
TEST(ZipPackTest, MeasureSharesTheBudget) {
    testing_support::useLanguage(Language::en);
    QByteArray zip = buildZip({{"a.txt", bytesOfLength(600)}, {"b.txt", bytesOfLength(600)}});
    // With records of 1 the headers add up to just 2 bytes, so the budget of 1,000 can be passed
    // only by counting what is really unpacked.
    setRecordedSize(zip, "a.txt", 1);
    setRecordedSize(zip, "b.txt", 1);
    const ZipPack pack = ZipPack::open(zip, "EPUB", ZipLimits{kMaxZipEntryBytes, 1000});
    // Measuring spends 600 of the 1,000 bytes. The read that follows would need 600 of the
    // remaining 400 and is refused. The message names 1 GB whatever limit was passed in.
    EXPECT_EQ(pack.measure("a.txt"), 600);
    EXPECT_EQ(messageOf([&] { (void)pack.read("b.txt"); }),
              "The archive unpacks to more than 1 GB in all — I won't open a book like that");
    // A fresh pack has its whole budget again, and its entry limit of 599 is one byte short of the
    // content, so this time the failure names the entry.
    const ZipPack limited = ZipPack::open(zip, "EPUB", ZipLimits{599, kMaxZipTotalBytes});
    EXPECT_NE(messageOf([&] { (void)limited.measure("a.txt"); }).find("“a.txt”"),
              std::string::npos);
}

TEST(ZipPackTest, LargeEntriesComeOutWholeAcrossPiecesAndTheLimitStillStopsThem) {
    // Sizes around the unpacking's piece of 1 MiB, with true and with too small records.
    const qsizetype mib = 1024 * 1024;
    // One byte below, exactly at and one above a piece, then three and a half pieces (3,670,016
    // bytes): a byte lost or doubled at a piece's edge, or a last part left out, would show in the
    // comparison.
    for (const qsizetype size : {mib - 1, mib, mib + 1, 3 * mib + mib / 2}) {
        const QByteArray content = bytesOfLength(int(size));
        for (const bool truthful : {true, false}) {
            QByteArray zip = buildZip({{"big.xhtml", content}});
            if (!truthful) setRecordedSize(zip, "big.xhtml", 10);
            const ZipPack pack = ZipPack::open(zip, "EPUB");
            EXPECT_EQ(pack.read("big.xhtml"), content) << size << " " << truthful;
            // An entry limit below the content stops the read, whatever the record says.
            const ZipPack limited =
                ZipPack::open(zip, "EPUB", ZipLimits{size - 1, kMaxZipTotalBytes});
            EXPECT_NE(messageOf([&] { (void)limited.read("big.xhtml"); }).find("big.xhtml"),
                      std::string::npos)
                << size << " " << truthful;
        }
    }
}

TEST(ZipPackTest, TotalUnpackedBudgetCoversAllReads) {
    testing_support::useLanguage(Language::en);
    const QByteArray zip = buildZip({{"a.txt", bytesOfLength(600)}, {"b.txt", bytesOfLength(600)}});
    // The entry limit stays at its default, so only the total can refuse: the first 600 bytes fit
    // into 1,000, the second 600 would make 1,200.
    const ZipPack pack = ZipPack::open(zip, "EPUB", ZipLimits{kMaxZipEntryBytes, 1000});
    EXPECT_EQ(pack.read("a.txt"), bytesOfLength(600));
    // The whole archive is too big, whatever the size of the entry that crosses the line.
    EXPECT_EQ(messageOf([&] { (void)pack.read("b.txt"); }),
              "The archive unpacks to more than 1 GB in all — I won't open a book like that");
    // Reading the same entry again counts again.
    const ZipPack again = ZipPack::open(zip, "EPUB", ZipLimits{kMaxZipEntryBytes, 1000});
    EXPECT_TRUE(again.read("a.txt").has_value());
    // A repeated read isn't free: it unpacks again and would bring the total to 1,200, so callers
    // that need content twice should keep it.
    EXPECT_THROW((void)again.read("a.txt"), BookParseException);
    // The product is worked out in qint64 from its first factor on, and the limit is 1,073,741,824
    // bytes.
    EXPECT_EQ(kMaxZipTotalBytes, qint64(1024) * 1024 * 1024);
}

// Writes `crc` as the checksum that the local and the central header record for `name`.
void setRecordedCrc(QByteArray& zip, const QByteArray& name, quint32 crc) {
    // Steps through each "PK" in the archive; the ++at moves past the present match, since indexOf
    // would otherwise find it again without end.
    for (qsizetype at = 0; (at = zip.indexOf("PK", at)) >= 0; ++at) {
        auto* p = reinterpret_cast<uchar*>(zip.data()) + at;
        const bool local = p[2] == 3 && p[3] == 4;
        const bool central = p[2] == 1 && p[3] == 2;
        // The two letters can also occur inside compressed data or belong to the end record, so
        // the next two bytes must mark a local (3, 4) or a central (1, 2) header before anything
        // is written.
        if (!local && !central) continue;
        // The two headers lay out the same fields differently: the name's length is at 26 or 28,
        // the name itself at 30 or 46 and the checksum at 14 or 16, local first. Numbers in a zip
        // are little-endian, whatever the machine.
        const quint16 nameLength = qFromLittleEndian<quint16>(p + (local ? 26 : 28));
        if (zip.mid(at + (local ? 30 : 46), nameLength) != name) continue;
        qToLittleEndian<quint32>(crc, p + (local ? 14 : 16));
    }
}

// Content whose checksum the archive records wrongly reads as absent, stored or deflated.
TEST(ZipPackTest, AWrongChecksumReadsAsAbsent) {
    QByteArray zip = buildZip({{"deflated.txt", bytesOfLength(5000)},
                               {"stored.txt", bytesOfLength(5000), false, true},
                               {"fine.txt", bytesOfLength(5000)}});
    setRecordedCrc(zip, "deflated.txt", 12345);
    setRecordedCrc(zip, "stored.txt", 12345);
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    EXPECT_EQ(pack.read("deflated.txt"), std::nullopt);
    EXPECT_EQ(pack.read("stored.txt"), std::nullopt);
    // The untouched neighbour still reads, so a wrong checksum costs only its own entry and not
    // the whole pack.
    EXPECT_EQ(pack.read("fine.txt"), bytesOfLength(5000));
}

// Reads on many threads at once give every file whole, and the archive's budget holds for all
// of them together.
TEST(ZipPackTest, ReadsSideBySideShareTheBudget) {
    QList<ZipItem> items;
    // Each file has its own length, 20,000 to 20,015 bytes, so content handed to the wrong reader
    // would not compare equal. Every fourth one is stored, the others are deflated.
    for (int i = 0; i < 16; ++i)
        items.append(
            {"f" + QByteArray::number(i) + ".txt", bytesOfLength(20000 + i), false, i % 4 == 0});
    const QByteArray zip = buildZip(items);
    const ZipPack pack = ZipPack::open(zip, "EPUB");
    std::atomic<int> whole = 0;
    QList<QFuture<void>> runs;
    for (int t = 0; t < 8; ++t)
        runs.append(QtConcurrent::run([&pack, &whole] {
            // Eight tasks read all 16 files four times, 512 reads in all. That is 32 * 320,120 =
            // 10,243,840 bytes, far below the default budget, so no read may fail here.
            for (int round = 0; round < 4; ++round)
                for (int i = 0; i < 16; ++i)
                    whole +=
                        pack.read("f" + QString::number(i) + ".txt") == bytesOfLength(20000 + i);
        }));
    // The tasks hold references to the pack and the counter, so they must be finished before the
    // count is checked and before either goes out of scope.
    for (QFuture<void>& run : runs) run.waitForFinished();
    EXPECT_EQ(whole, 8 * 4 * 16);

    // 16 files of about 20 KB each fit a budget of 400,000 bytes once, not twice over.
    const ZipPack limited = ZipPack::open(zip, "EPUB", ZipLimits{kMaxZipEntryBytes, 400'000});
    std::atomic<int> refused = 0;
    runs.clear();
    // One pass takes 320,120 bytes and fits, two take 640,240 and don't. Which task is refused,
    // and how often, depends on how they interleave, so the test asks only for more than zero.
    for (int t = 0; t < 2; ++t)
        runs.append(QtConcurrent::run([&limited, &refused] {
            for (int i = 0; i < 16; ++i) {
                // The catch sits inside the loop, so a task goes on to its next file after a
                // refusal, and no exception leaves the task to be thrown again by waitForFinished.
                try {
                    (void)limited.read("f" + QString::number(i) + ".txt");
                } catch (const BookParseException&) {
                    ++refused;
                }
            }
        }));
    for (QFuture<void>& run : runs) run.waitForFinished();
    EXPECT_GT(refused, 0);
}

TEST(ZipPackTest, MovedPackKeepsWorking) {
    const QByteArray zip = buildZip({{"a.txt", "alpha"}});
    ZipPack first = ZipPack::open(zip, "EPUB");
    ZipPack second = std::move(first);
    EXPECT_EQ(second.read("a.txt"), QByteArray("alpha"));
    ZipPack third = ZipPack::open(buildZip({{"b.txt", "beta"}}), "EPUB");
    // Assigning over a pack that already holds an archive must replace both its data and its
    // names; the look-up in another case shows that the index has moved along.
    third = std::move(second);
    EXPECT_EQ(third.read("A.TXT"), QByteArray("alpha"));
}

TEST(ZipPackTest, TooBigInArchiveIsBuiltInTheCurrentLanguage) {
    // These messages are built when they are asked for, so the language must be set before the
    // call and not merely before the comparison.
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(ZipPack::tooBigInArchive("x.fb2").message(),
              QStringLiteral("Die Datei „x.fb2“ im Archiv wird beim Entpacken größer als 300 MB — "
                             "ein solches Buch öffne ich nicht"));
}

TEST(ZipPackTest, ArchiveTooBigIsBuiltInTheCurrentLanguage) {
    const struct {
        Language language;
        const char* message;
    } rows[] = {
        {Language::en,
         "The archive unpacks to more than 1 GB in all — I won't open a book like that"},
        {Language::de,
         "Das Archiv wird beim Entpacken insgesamt größer als 1 GB — ein solches Buch öffne ich "
         "nicht"},
        {Language::ru,
         "Архив распаковывается в общей сложности больше чем в 1 ГБ — такую книгу я открывать не "
         "буду"},
        {Language::zh, "压缩包解压后总共超过 1 GB——这样的书我不会打开"},
    };
    // The same call is made under each language in turn, so a text kept from the first call would
    // fail the second row.
    for (const auto& row : rows) {
        testing_support::useLanguage(row.language);
        EXPECT_EQ(ZipPack::archiveTooBig().message(), QString::fromUtf8(row.message));
    }
}

// The directory is what stands before the last slash, without the slash itself. A name with no
// slash and one whose only slash comes first both give an empty string.
TEST(ZipPathTest, ZipDir) {
    EXPECT_EQ(zipDir("OEBPS/content.opf"), "OEBPS");
    EXPECT_EQ(zipDir("a/b/c.x"), "a/b");
    EXPECT_EQ(zipDir("content.opf"), "");
    EXPECT_EQ(zipDir("/root.x"), "");
}

// Directory and reference are joined and then worked through by segment: empty ones and "." drop
// out, ".." removes the segment before it, or nothing at the root. From "a/" and "b/./../c/" come
// a and b, ".." takes b away, and c follows, giving a/c. A reference with a leading slash ignores
// the directory.
TEST(ZipPathTest, ResolveZipPath) {
    struct Case {
        const char* dir;
        const char* ref;
        const char* out;
    };
    const Case cases[] = {
        {"OEBPS/Text", "../Images/c.jpg", "OEBPS/Images/c.jpg"},
        {"OEBPS", "/cover.jpg", "cover.jpg"},
        {"", "../../x.png", "x.png"},
        {"a//b", "./c", "a/b/c"},
        {"OEBPS", "Text/ch1.xhtml", "OEBPS/Text/ch1.xhtml"},
        {"a/b", "../../../../c", "c"},
        {"a", "", "a"},
        {"a/", "b/./../c/", "a/c"},
        {"OEBPS/Text", "c.xhtml", "OEBPS/Text/c.xhtml"},
        {"", "Text/c.xhtml", "Text/c.xhtml"},
        {"", "/", ""},
        {"a", ".", "a"},
        {"a", "..", ""},
        {"a", "...", "a/..."},
        {"a", ".b/..c", "a/.b/..c"},
        {"a", "b/.", "a/b"},
        {"a", "b/..", "a"},
        {"a", "b//c", "a/b/c"},
        {"a", "b/", "a/b"},
        {"./a", "b", "a/b"},
        {"a/..", "b", "b"},
        {"/a", "b", "a/b"},
        {"a/.x", "b", "a/.x/b"},
        {"..", "b", "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveZipPath(c.dir, c.ref), QString::fromLatin1(c.out))
            << c.dir << " + " << c.ref;
}

// Escapes are decoded only where they are complete and give valid UTF-8; otherwise the input comes
// back unchanged, as with "a%2" or "%FF". A plus sign stays a plus and isn't read as a space, and
// decoding happens once, so "%25" ends as "%".
TEST(ZipPathTest, SafeDecode) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Chapter%201.xhtml", "Chapter 1.xhtml"},
        {"100%.xhtml", "100%.xhtml"},
        {"a%2", "a%2"},
        {"%zz", "%zz"},
        {"%FF", "%FF"},
        {"%C0%AF", "%C0%AF"},        // overlong
        {"%ED%A0%80", "%ED%A0%80"},  // surrogate
        {"%D0%93%D0%BB%D0%B0%D0%B2%D0%B0", "Глава"},
        {"a+b%2Bc", "a+b+c"},
        {"plain.xhtml", "plain.xhtml"},
        {"%25", "%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeDecode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // A decoded U+FEFF at the start stays text.
    EXPECT_EQ(safeDecode("%EF%BB%BFx"), QStringLiteral("\uFEFFx"));
    const QString cyrillic = QStringLiteral("Глава%201.xhtml");
    // A name that already holds letters outside ASCII is returned as it is, even though its %20
    // alone could be decoded.
    EXPECT_EQ(safeDecode(cyrillic), cyrillic);
}

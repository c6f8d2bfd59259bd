/*
 * Checks the names given to unfinished files: that a made name holds a time stamp, a counter, a
 * process id and a machine key, stays short and lies beside its final file, and that such names
 * are recognised and their owner read back. The first test feeds freshly made names to the
 * recognising functions, while the second uses literal names, forms without an owner and foreign
 * files included.
 */
#include "library/files/temp_name_counter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <chrono>

namespace {

TEST(TempNameCounterTest, NamesCarryTimeAndAGrowingCounter) {
    using namespace std::chrono;
    // Read before the names are made, so it is a lower bound for the microsecond stamp inside
    // them.
    const auto before = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const QString a = temporaryNameFor("/lib/Ivo Brandt/Tides/01. The First Tide.fb2");
    const QString b = temporaryNameFor("/lib/Ivo Brandt/Tides/01. The First Tide.fb2");
    // Short whatever the final name, next to it, hidden, and a ".part" file; its owner (this
    // process on this machine) in it.
    const QRegularExpression shape(
        "^/lib/Ivo Brandt/Tides/\\.lunoka-(\\d+)-(\\d+)-(\\d+)-([0-9a-f]{8})\\.part$");
    const auto ma = shape.match(a), mb = shape.match(b);
    ASSERT_TRUE(ma.hasMatch()) << a.toStdString();
    ASSERT_TRUE(mb.hasMatch()) << b.toStdString();
    EXPECT_GE(ma.captured(1).toLongLong(), before);
    // Both names can fall into the same microsecond; the counter is what tells them apart then.
    EXPECT_GT(mb.captured(2).toULongLong(), ma.captured(2).toULongLong());
    EXPECT_NE(a, b);
    EXPECT_TRUE(isShortTemporaryName(a.mid(a.lastIndexOf(u'/') + 1)));
    EXPECT_EQ(ma.captured(3).toLongLong(), QCoreApplication::applicationPid());
    EXPECT_EQ(ma.captured(4), temporaryMachineKey());
    const std::optional<TemporaryOwner> owner = temporaryOwner(a.mid(a.lastIndexOf(u'/') + 1));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(owner->machineKey, temporaryMachineKey());
    // Far under a name's 255 bytes whatever the final name: without its owner within 40 bytes,
    // as before it carried one, and the owner (an id of up to 19 digits, a key of 8) beside.
    const QString longName = QString(250, QChar(0x4E66)) + ".fb2";
    // The repeated character takes three bytes in UTF-8, so the final name is over 750 bytes long;
    // mid(5) cuts "/lib/" and leaves the bare temporary name.
    const QString longTemporary = temporaryNameFor("/lib/" + longName).mid(5);
    const QRegularExpression ownerPart("-\\d{1,19}-[0-9a-f]{8}(?=\\.part$)");
    ASSERT_TRUE(ownerPart.match(longTemporary).hasMatch()) << longTemporary.toStdString();
    EXPECT_LE(QString(longTemporary).remove(ownerPart).toUtf8().size(), 40);
    // The owner part is at most a dash, 19 digits, a dash and 8 hex digits: 1 + 19 + 1 + 8 = 29.
    EXPECT_LE(longTemporary.toUtf8().size(), 40 + 29);

    const std::uint64_t n = nextTempNameNumber();
    EXPECT_EQ(nextTempNameNumber(), n + 1);
}

TEST(TempNameCounterTest, RecognisesOnlyItsOwnNames) {
    struct Case {
        const char* name;
        bool own;
        std::int64_t stamp;
    };
    // Accepted are the final name with stamp and number appended, and the hidden short name with
    // or without an owner. A process id without a key, a key in capitals, a stamp of too few
    // digits, or text before or after the short pattern is refused.
    const Case cases[] = {
        {"01. The First Tide.fb2.1718000000000000.0.part", true, 1718000000000000},
        {"Book.epub.1718000000000000.42.part", true, 1718000000000000},
        {".lunoka-1718000000000000-7.part", true, 1718000000000000},
        {".lunoka-1718000000000000-7-4242-0a1b2c3d.part", true, 1718000000000000},
        {".lunoka-1718000000000000-7-4242.part", false, 0},
        {".lunoka-1718000000000000-7-4242-0A1B2C3D.part", false, 0},
        {".lunoka-1718-7.part", false, 0},
        {".lunoka-1718000000000000-7.part.tmp", false, 0},
        {"x.lunoka-1718000000000000-7.part", false, 0},
        // Other programs' partial downloads and shelf copies.
        {"Book.epub.part", false, 0},
        {"Book.epub.a8Xk2.part", false, 0},
        {"Book.epub.12345.0.part", false, 0},
        {"shelf.json.part", false, 0},
        {".1718000000000000.0.part", false, 0},
        {"Book.epub.1718000000000000.0.part.bak", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t stamp = 0;
        EXPECT_EQ(isTemporaryName(QString::fromUtf8(c.name), &stamp), c.own) << c.name;
        if (c.own) {
            EXPECT_EQ(stamp, c.stamp) << c.name;
        }
    }
    // Only the names of this version carry their owner.
    const std::optional<TemporaryOwner> owner =
        temporaryOwner(".lunoka-1718000000000000-7-4242-0a1b2c3d.part");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->pid, 4242);
    EXPECT_EQ(owner->machineKey, "0a1b2c3d");
    // A name can count as temporary and still have no owner, so a caller must handle the empty
    // result.
    EXPECT_FALSE(temporaryOwner(".lunoka-1718000000000000-7.part"));
    EXPECT_FALSE(temporaryOwner("Book.epub.1718000000000000.42.part"));
}

}  // namespace

#include "library/files/temp_name_counter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <chrono>

namespace {

TEST(TempNameCounterTest, NamesCarryTimeAndAGrowingCounter) {
    using namespace std::chrono;
    const auto before = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const QString a = temporaryNameFor("/lib/Ivo Brandt/Tides/01. The First Tide.fb2");
    const QString b = temporaryNameFor("/lib/Ivo Brandt/Tides/01. The First Tide.fb2");
    // Short whatever the final name, next to it, hidden, and a ".part" file.
    const QRegularExpression shape("^/lib/Ivo Brandt/Tides/\\.lunoka-(\\d+)-(\\d+)\\.part$");
    const auto ma = shape.match(a), mb = shape.match(b);
    ASSERT_TRUE(ma.hasMatch()) << a.toStdString();
    ASSERT_TRUE(mb.hasMatch()) << b.toStdString();
    EXPECT_GE(ma.captured(1).toLongLong(), before);
    EXPECT_GT(mb.captured(2).toULongLong(), ma.captured(2).toULongLong());
    EXPECT_NE(a, b);
    EXPECT_TRUE(isShortTemporaryName(a.mid(a.lastIndexOf(u'/') + 1)));
    const QString longName = QString(250, QChar(0x4E66)) + ".fb2";
    EXPECT_LE(temporaryNameFor("/lib/" + longName).toUtf8().size() - 5, 40);

    const std::uint64_t n = nextTempNameNumber();
    EXPECT_EQ(nextTempNameNumber(), n + 1);
}

TEST(TempNameCounterTest, RecognisesOnlyItsOwnNames) {
    struct Case {
        const char* name;
        bool own;
        std::int64_t stamp;
    };
    const Case cases[] = {
        {"01. The First Tide.fb2.1718000000000000.0.part", true, 1718000000000000},
        {"Book.epub.1718000000000000.42.part", true, 1718000000000000},
        {".lunoka-1718000000000000-7.part", true, 1718000000000000},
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
}

}  // namespace

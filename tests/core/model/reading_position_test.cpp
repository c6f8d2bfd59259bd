#include "core/model/reading_position.h"

#include <gtest/gtest.h>

#include <QHash>
#include <unordered_set>

using json = nlohmann::ordered_json;

TEST(ReadingPositionTest, ReadsStoredForms) {
    struct Case {
        const char* json;
        int block;
        int offset;
    };
    const Case cases[] = {
        {R"({"b": 3})", 3, 0},             // no offset
        {R"({"b": 3, "c": null})", 3, 0},  // null offset
        {R"({"b": 12, "c": 340})", 12, 340},
        {R"({"c": 7, "b": 0})", 0, 7},  // key order does not matter
    };
    for (const Case& c : cases) {
        const auto p = ReadingPosition::fromJson(json::parse(c.json));
        EXPECT_EQ(p, (ReadingPosition{c.block, c.offset})) << c.json;
    }
}

TEST(ReadingPositionTest, RefusesMalformedWithMapText) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"c": 5})", "Bad ReadingPosition: {c: 5}"},
        {R"({"b": "3", "c": 0})", "Bad ReadingPosition: {b: 3, c: 0}"},
        {R"({"b": -1, "c": 0})", "Bad ReadingPosition: {b: -1, c: 0}"},
        {R"({"b": 1, "c": -2})", "Bad ReadingPosition: {b: 1, c: -2}"},
        {R"({"b": 1.0, "c": 0})", "Bad ReadingPosition: {b: 1.0, c: 0}"},
        {R"({"b": 1, "c": "x"})", "Bad ReadingPosition: {b: 1, c: x}"},
        {R"({"b": 99999999999, "c": 0})", "Bad ReadingPosition: {b: 99999999999, c: 0}"},
        {R"([1, 2])", "Bad ReadingPosition: [1, 2]"},
    };
    for (const Case& c : cases) {
        try {
            ReadingPosition::fromJson(json::parse(c.json));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const FormatException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(ReadingPositionTest, JsonRoundTripKeepsKeyOrder) {
    const ReadingPosition p{12, 340};
    EXPECT_EQ(p.toJsonText(), QStringLiteral(R"({"b":12,"c":340})"));
    EXPECT_EQ(ReadingPosition::fromJsonText(p.toJsonText()), p);
    EXPECT_THROW(ReadingPosition::fromJsonText(QStringLiteral("not json")), FormatException);
}

TEST(ReadingPositionTest, OrdersByBlockThenOffset) {
    EXPECT_LT((ReadingPosition{1, 900}), (ReadingPosition{2, 0}));
    EXPECT_LT((ReadingPosition{2, 4}), (ReadingPosition{2, 5}));
    EXPECT_LT((ReadingPosition{1, 900}).compareTo({2, 0}), 0);
    EXPECT_GT((ReadingPosition{2, 1}).compareTo({2, 0}), 0);
    EXPECT_EQ((ReadingPosition{2, 5}).compareTo({2, 5}), 0);
    EXPECT_EQ((ReadingPosition{2, 5}), (ReadingPosition{2, 5}));
    EXPECT_EQ(qHash(ReadingPosition{2, 5}), qHash(ReadingPosition{2, 5}));
    std::unordered_set<ReadingPosition> set{{2, 5}, {2, 5}, {5, 2}};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(ReadingPosition::start(), (ReadingPosition{0, 0}));
    EXPECT_EQ((ReadingPosition{12, 340}).toString(), QStringLiteral("ReadingPosition(12, 340)"));
}

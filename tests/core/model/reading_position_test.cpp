/*
 * Pins how a ReadingPosition, a block and an offset, is read from JSON, written back, ordered,
 * hashed and shown. Reading goes through fromJson for parsed values and fromJsonText for raw text,
 * and both report bad input as a FormatException. The last two tests hold the bounds that keep
 * messages short, down to jsonDisplayText, which cuts values that are deep, long or wide.
 */
#include "core/model/reading_position.h"

#include <gtest/gtest.h>

#include <QHash>
#include <nlohmann/json.hpp>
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
    // The message shows strings and keys without quotes, so the text "3" reads just like a number.
    // 1.0 keeps its fraction, which sets it apart from an integer, and 99999999999 is past the
    // range of a 32-bit int.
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
            // Without this, a call that returned normally would pass unnoticed; it records the
            // failure and lets the later cases run.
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
    // A parse error must surface as FormatException too, not as the JSON library's own exception.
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
    // The repeated {2, 5} collapses and {5, 2} stays apart, which leaves two.
    std::unordered_set<ReadingPosition> set{{2, 5}, {2, 5}, {5, 2}};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(ReadingPosition::start(), (ReadingPosition{0, 0}));
    EXPECT_EQ((ReadingPosition{12, 340}).toString(), QStringLiteral("ReadingPosition(12, 340)"));
}

TEST(ReadingPositionTest, HostileTextIsRefusedUnparsedAndMessagesStayShort) {
    const QString deep = QString(200'000, u'[') + QString(200'000, u']');
    const QString cases[] = {
        "{\"b\": " + deep + "}",
        "{\"b\": " + QString(1000, u'[') + QString(1000, u']') + "}",  // short, yet too deep
        "{\"b\": 1, \"pad\": \"" + QString(5000, u'x') + "\"}",        // too long
        deep,
    };
    for (const QString& text : cases) {
        try {
            ReadingPosition::fromJsonText(text);
            ADD_FAILURE() << "accepted " << text.left(40).toStdString();
        } catch (const FormatException& e) {
            // Even the shortest of these texts has 2007 characters, so a message under 300 cannot
            // quote one whole.
            EXPECT_LT(e.message().size(), 300) << text.left(40).toStdString();
        }
    }
    // Within the bounds: read, and a bad one is worded briefly.
    EXPECT_EQ(ReadingPosition::fromJsonText(R"({ "b": 4, "c": 2 })"), (ReadingPosition{4, 2}));
    try {
        // A hundred levels pass the bounds on the raw text, so the refusal is worded from the
        // parsed value. The object uses one level of the display, leaving eight brackets where a
        // bare array shows nine.
        ReadingPosition::fromJsonText("{\"b\": " + QString(100, u'[') + QString(100, u']') + "}");
        ADD_FAILURE() << "accepted nested arrays";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.message(), "Bad ReadingPosition: {b: [[[[[[[[…]]]]]]]]}");
    }
}

TEST(ReadingPositionTest, DisplayTextCutsDeepLongAndWideValues) {
    json deep = json::array();
    json* innermost = &deep;
    for (int i = 0; i < 100'000; ++i) {
        // Only the innermost array ever grows, so no array that already holds a child is
        // reallocated and the pointer stays valid.
        innermost->push_back(json::array());
        innermost = &innermost->back();
    }
    EXPECT_EQ(jsonDisplayText(deep), "[[[[[[[[[…]]]]]]]]]");
    EXPECT_EQ(jsonDisplayText(std::string(1000, 'x')), QString(200, u'x') + u'…');
    json wide = json::array();
    // Written out in full, these numbers would take 4890 characters with separators and brackets.
    for (int i = 0; i < 1000; ++i) wide.push_back(i);
    const QString shown = jsonDisplayText(wide);
    EXPECT_TRUE(shown.startsWith("[0, 1, 2, ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(", …]")) << shown.toStdString();
    EXPECT_LT(shown.size(), 300);
}

#include "runner/utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    std::string utf8;
    std::vector<unsigned> units;  // empty: refused
};

class Utf8ToWideTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToWideTest, DecodesStrictly) {
    const w32::WString wide = utf8ToWide(GetParam().utf8);
    std::vector<unsigned> units(wide.begin(), wide.end());
    EXPECT_EQ(units, GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8ToWideTest,
    ::testing::Values(Utf8Case{"abc", {0x61, 0x62, 0x63}}, Utf8Case{"Мир", {0x41C, 0x438, 0x440}},
                      Utf8Case{"书", {0x4E66}},
                      // Past the first plane: a surrogate pair.
                      Utf8Case{"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
                      Utf8Case{"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
                      // Refused: a lone continuation, a cut sequence, overlong forms, encoded
                      // surrogates, past U+10FFFF.
                      Utf8Case{"\x80", {}}, Utf8Case{"a\xE4\xB9", {}}, Utf8Case{"\xC0\xAF", {}},
                      Utf8Case{"\xE0\x80\xAF", {}}, Utf8Case{"\xED\xA0\x80", {}},
                      Utf8Case{"\xF4\x90\x80\x80", {}}, Utf8Case{"\xFF", {}}, Utf8Case{"", {}}));

}  // namespace

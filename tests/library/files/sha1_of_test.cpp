/*
 * Checks that sha1Of, which delivers its digest asynchronously, and sha1Now, which returns it
 * directly, both give the known SHA-1 digests, on either side of the size at which hashing moves
 * to a worker.
 */
#include "library/files/sha1_of.h"

#include <gtest/gtest.h>

#include "library/library_test_support.h"

namespace {

QByteArray _pattern(qsizetype size) {
    // The pattern repeats after 251 bytes, which shares no factor with SHA-1's 64-byte blocks, so
    // neighbouring blocks differ and a skipped or swapped block would change the digest.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i % 251);
    return bytes;
}

TEST(Sha1OfTest, DigestsMatchTheStandard) {
    struct Case {
        QByteArray bytes;
        const char* digest;
    };
    // Small content is hashed at once, 524,288 bytes and more in a worker.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {_pattern(524'287), "e6e47392efc4a9363284d5444e7659f7cd0c160e"},
        {_pattern(524'288), "bdcfa2726427f5cf20e8ed481b77c9ee45c29513"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(library_test::await(sha1Of(c.bytes)), QString::fromLatin1(c.digest))
            << c.bytes.size();
        EXPECT_EQ(sha1Now(c.bytes), QString::fromLatin1(c.digest));
    }
}

}  // namespace

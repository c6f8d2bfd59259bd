// The program's on-demand libzip: built with its definitions and without libzip itself, as the
// program is. The archives are written here by hand (stored entries), so nothing else opens
// libzip before the code under test does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Starts as true so that the test fails, not passes, if main never took the measurement.
bool g_loadedAtStart = true;

// RTLD_NOLOAD yields a handle only for a library that is already in the process, so asking does
// not load it. A successful call still adds a reference, which dlclose gives back.
bool libzipLoaded() {
    void* handle = dlopen(LUNOKA_LIBZIP_SONAME, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// Low byte first, as ZIP stores its numbers: 0x4b50 becomes the bytes 50 4b, the letters PK.
void put16(std::string& out, uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// A ZIP archive of stored (uncompressed) files, in this order.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& files) {
    // Local headers and file data go straight to out, while directory records gather in central
    // and are appended after the last file.
    std::string out, central;
    for (const auto& [name, data] : files) {
        const auto crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        // Taken before the local header is appended, because the directory must point at that
        // header. In the two-file archive below the first entry takes 30 + 8 + 20 bytes, so the
        // second starts at 58.
        const auto offset = uint32_t(out.size());
        // Writes both kinds of header, since they share these fields in the same order. The
        // central record adds a version in front and five fields behind.
        auto header = [&](std::string& to, bool centralEntry) {
            put32(to, centralEntry ? 0x02014b50 : 0x04034b50);
            if (centralEntry) put16(to, 20);  // made by
            put16(to, 20);                    // needed
            put16(to, 0);                     // flags
            put16(to, 0);                     // stored
            put16(to, 0);                     // time
            put16(to, 0x21);                  // date: 1980-01-01
            put32(to, crc);
            // Compressed size and then real size, equal because stored data is not packed.
            put32(to, uint32_t(data.size()));
            put32(to, uint32_t(data.size()));
            put16(to, uint16_t(name.size()));
            put16(to, 0);  // extra field
            if (centralEntry) {
                put16(to, 0);  // comment
                put16(to, 0);  // disk
                put16(to, 0);  // internal attributes
                put32(to, 0);  // external attributes
                put32(to, offset);
            }
            to += name;
        };
        header(out, false);
        out += data;
        header(central, true);
    }
    const auto centralOffset = uint32_t(out.size());
    out += central;
    // The end record, 22 bytes without a comment: two disk numbers, the entry count for this disk
    // and in total, then the directory's size and position.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(files.size()));
    put16(out, uint16_t(files.size()));
    put32(out, uint32_t(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

struct Opened {
    zip_t* archive = nullptr;
    int errorCode = ZIP_ER_OK;
};

Opened openArchive(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is not copied either, so the string must
    // outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // A successful open takes over the source; after a failed one it still belongs to the caller.
    if (source && !archive) zip_source_free(source);
    // The code is copied out before the error object is finished.
    const Opened opened{archive, error.zip_err};
    zip_error_fini(&error);
    return opened;
}

}  // namespace

#ifndef LUNOKA_EXPECT_NO_LIBZIP

TEST(ZipOnDemand, OpensTheLibraryAtTheFirstArchiveAndReadsThroughIt) {
    EXPECT_FALSE(g_loadedAtStart);
    const std::string bytes =
        storedZip({{"mimetype", "application/epub+zip"}, {"OEBPS/a.txt", "Война и мир"}});
    const Opened opened = openArchive(bytes);
    ASSERT_NE(opened.archive, nullptr) << opened.errorCode;
    EXPECT_TRUE(libzipLoaded());

    ASSERT_EQ(zip_get_num_entries(opened.archive, 0), 2);
    zip_stat_t stat;
    zip_stat_init(&stat);
    ASSERT_EQ(zip_stat_index(opened.archive, 1, 0, &stat), 0);
    EXPECT_STREQ(stat.name, "OEBPS/a.txt");
    // The size counts UTF-8 bytes, not letters: these 11 characters take 20 bytes.
    EXPECT_EQ(stat.size, std::string("Война и мир").size());
    // The archive has entries 0 and 1, so index 7 must fail with libzip's usual -1.
    EXPECT_EQ(zip_stat_index(opened.archive, 7, 0, &stat), -1);

    zip_file_t* file = zip_fopen_index(opened.archive, 1, 0);
    ASSERT_NE(file, nullptr);
    char buffer[64] = {};
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    // A failed read returns -1. Raising it to 0 gives an empty string and a plain mismatch, where
    // a cast of -1 would ask for a huge length.
    EXPECT_EQ(std::string(buffer, size_t(std::max<zip_int64_t>(n, 0))), "Война и мир");
    EXPECT_NE(std::string(zip_file_strerror(file)), "");
    EXPECT_EQ(zip_fclose(file), 0);
    EXPECT_EQ(zip_fopen_index(opened.archive, 9, 0), nullptr);
    // Closes the archive without writing anything back.
    zip_discard(opened.archive);
}

TEST(ZipOnDemand, ABrokenArchiveFailsWithLibzipsOwnError) {
    std::string bytes = storedZip({{"a.txt", "text"}});
    // The end record is 22 bytes long, so 12 of them remain and libzip finds no complete one.
    bytes.resize(bytes.size() - 10);  // the end of the central directory cut off
    const Opened opened = openArchive(bytes);
    EXPECT_EQ(opened.archive, nullptr);
    EXPECT_EQ(opened.errorCode, ZIP_ER_NOZIP);
}

#else

TEST(ZipOnDemandWithoutLibrary, EveryCallFailsAsOnABrokenArchive) {
    const Opened opened = openArchive(storedZip({{"a.txt", "text"}}));
    EXPECT_EQ(opened.archive, nullptr);
    // This code differs from the ZIP_ER_NOZIP of a damaged archive, so the cause can be told
    // apart.
    EXPECT_EQ(opened.errorCode, ZIP_ER_INTERNAL);
    EXPECT_FALSE(libzipLoaded());

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The init call must clear the structure even with no library to forward to.
    EXPECT_EQ(stat.valid, 0u);
    EXPECT_EQ(stat.name, nullptr);
    zip_source_free(nullptr);
    // No file can be opened here, so null is the handle, and there must still be a message to
    // show.
    EXPECT_NE(std::string(zip_file_strerror(nullptr)), "");
}

#endif

int main(int argc, char** argv) {
    // Before any test has called into the code under test.
    g_loadedAtStart = libzipLoaded();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

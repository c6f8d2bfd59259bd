/*
 * Turns bundle text into a list of entries, entries back into bundle text, and entries into a ZIP
 * archive built in memory. The list from splitBundle can go straight to zipEntries, which skips
 * what cannot be added. joinBundle reverses splitBundle only while no name holds a newline and no
 * data holds a line starting with the mark.
 */
#include "fuzz_archive.h"

#include <zip.h>

#include <cstdio>

namespace fuzz_archive {

namespace {

constexpr qsizetype kMarkLength = sizeof kEntryMark - 1;

}  // namespace

QList<Entry> splitBundle(QByteArrayView input, const QByteArray& defaultName) {
    const QByteArrayView mark(kEntryMark, kMarkLength);
    const QByteArray lineMark = '\n' + QByteArray(kEntryMark);
    QList<Entry> entries;
    qsizetype at = 0;
    if (!input.startsWith(mark)) {
        // For "abc\n--- x\nhi" this finds 3: the default entry gets "abc", and the loop starts at
        // 4, on the mark. Empty input gives one default entry without data.
        const qsizetype next = input.indexOf(lineMark);
        const qsizetype end = next < 0 ? input.size() : next;
        entries.append({defaultName, input.first(end).toByteArray()});
        if (next < 0) return entries;
        at = next + 1;
    }
    while (at < input.size()) {
        // `at` is the start of an entry line.
        const qsizetype nameAt = at + kMarkLength;
        qsizetype newline = input.indexOf('\n', nameAt);
        if (newline < 0) newline = input.size();
        // The search starts at the name's own newline, since that newline may also open the next
        // mark. Then `end` is one less than `dataAt`, and the qMax below makes the data empty.
        const qsizetype next = input.indexOf(lineMark, newline);
        const qsizetype dataAt = qMin(newline + 1, input.size());
        const qsizetype end = next < 0 ? input.size() : next;
        entries.append({input.sliced(nameAt, newline - nameAt).toByteArray(),
                        input.sliced(dataAt, qMax<qsizetype>(0, end - dataAt)).toByteArray()});
        if (next < 0) break;
        at = next + 1;
    }
    return entries;
}

QByteArray joinBundle(const QList<Entry>& entries) {
    QByteArray out;
    for (const auto& [name, data] : entries) {
        if (!out.isEmpty()) out += '\n';
        out += kEntryMark + name + '\n' + data;
    }
    return out;
}

QByteArray zipEntries(const QList<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) return {};
    // A second reference, because closing or discarding the archive releases the one it took over;
    // the bytes are read back from `target` after that.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        zip_source_free(target);
        return {};
    }
    for (const auto& [name, data] : entries) {
        // zip_file_add takes a C string, so a name with a zero byte would be cut short there.
        if (name.isEmpty() || name.contains('\0')) continue;
        // libzip reads the buffer at zip_close; `entries` outlives it.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source) continue;
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_GUESS);
        // The archive owns the source only after a successful add.
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    QByteArray out;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        out.resize(qsizetype(zip_source_tell(target)));
        zip_source_seek(target, 0, SEEK_SET);
        // A short or failed read gives an empty result, not a partial archive.
        if (zip_source_read(target, out.data(), zip_uint64_t(out.size())) !=
            zip_int64_t(out.size()))
            out.clear();
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

}  // namespace fuzz_archive

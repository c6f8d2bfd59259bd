#include "test_zip.h"

#include <zip.h>

#include <QtEndian>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace testing_support {

QByteArray buildZip(const QList<ZipItem>& items) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open_from_source failed");
    for (const ZipItem& item : items) {
        if (item.directory) {
            if (zip_dir_add(archive, item.name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw std::runtime_error("zip_dir_add failed: " + item.name.toStdString());
            continue;
        }
        zip_source_t* source =
            zip_source_buffer(archive, item.data.constData(), zip_uint64_t(item.data.size()), 0);
        const zip_int64_t index =
            zip_file_add(archive, item.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add failed: " + item.name.toStdString());
        if (item.store) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    QByteArray out;
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    out.resize(qsizetype(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, out.data(), zip_uint64_t(out.size()));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

QByteArray makeZip(const QList<std::pair<QByteArray, QByteArray>>& files) {
    QList<ZipItem> items;
    for (const auto& [name, data] : files) items.append({name, data});
    return buildZip(items);
}

void setRecordedSize(QByteArray& zip, const QByteArray& name, quint32 size) {
    for (qsizetype at = 0; (at = zip.indexOf("PK", at)) >= 0; ++at) {
        auto* p = reinterpret_cast<uchar*>(zip.data()) + at;
        const bool local = p[2] == 3 && p[3] == 4;
        const bool central = p[2] == 1 && p[3] == 2;
        if (!local && !central) continue;
        const int nameAt = local ? 30 : 46;
        const quint16 nameLength = qFromLittleEndian<quint16>(p + (local ? 26 : 28));
        if (zip.mid(at + nameAt, nameLength) != name) continue;
        qToLittleEndian<quint32>(size, p + (local ? 22 : 24));
    }
}

}  // namespace testing_support

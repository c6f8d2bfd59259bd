// libFuzzer target for the shelf copy's reader: any bytes as a copy found in the library folder
// or picked by the user (ShelfBackup::parse). A failure other than FormatException or a
// sanitizer report is a finding; what a copy that reads holds is the reader's own business.

#include <QCoreApplication>
#include <QLocale>

#include "core/model/reading_position.h"
#include "fuzz_support.h"
#include "l10n/l10n.h"
#include "library/shelf_copy/shelf_backup.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    L10n::use(QLocale(QStringLiteral("en")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        ShelfBackup::parse(bytes);
    } catch (const FormatException&) {
    }
    return 0;
}

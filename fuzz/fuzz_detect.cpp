// libFuzzer target for detectFormat: any bytes under any of the known extensions.

#include <QByteArray>
#include <QString>

#include "formats/format_detector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"a.zip", "a.fb2", "a.epub", "a.docx", "README", "a.bin"};
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    detectFormat(QString::fromLatin1(kNames[data[0] % 6]), bytes);
    return 0;
}

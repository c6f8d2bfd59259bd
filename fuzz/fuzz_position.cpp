// libFuzzer target for reading positions as the database and the shelf copy store them: any
// text through ReadingPosition::fromJsonText. A position that reads is two non-negative
// integers that read back the same from their own text; text that does not read fails with
// FormatException, whose message shows the text or the value cut short. Anything else, or a
// sanitizer report, is a finding.

#include <QString>

#include "core/model/reading_position.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::finding;

// Far more than a message shows of any value (200 characters a text, 8 levels).
constexpr qsizetype kMaxMessageLength = 8192;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadingPosition position;
    try {
        position = ReadingPosition::fromJsonText(text);
    } catch (const FormatException& e) {
        if (e.message().size() > kMaxMessageLength)
            finding("a message of %lld characters", (long long)e.message().size());
        return 0;
    }
    if (position.block < 0 || position.offset < 0)
        finding("read %s", position.toString().toUtf8().constData());
    try {
        if (ReadingPosition::fromJsonText(position.toJsonText()) != position)
            finding("%s reads back otherwise", position.toString().toUtf8().constData());
    } catch (const FormatException& e) {
        finding("%s does not read back: %s", position.toString().toUtf8().constData(),
                e.message().toUtf8().constData());
    }
    return 0;
}

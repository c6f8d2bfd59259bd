#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>

#include "formats/book_format.h"

// Short texts for sizes, progress, durations and dates, in the language of L10n::current().
// Pure: no state, no failure.

// "512 B", "2 KB", "3.4 MB" (decimal comma in German and Russian), "12 MB".
QString formatSize(std::int64_t bytes);
// "FB2.ZIP" for zipped FB2, otherwise the format's name in capitals.
QString formatName(BookFormat format);
// Progress clamped to 0..1 as whole percent: "42%", or "42 %" in German and Russian.
QString percentText(double progress);
// "45 min", "2 h 5 min", "3 h", or the under-a-minute text; fractions of a second are dropped.
QString durationText(std::chrono::milliseconds duration);
// "read today at 09:05", "read yesterday at …", "read 3 days ago", "read on <date>",
// counted in calendar days of now's time zone.
QString lastReadText(const QDateTime& lastRead, const QDateTime& now);
// "2025-03-07" in English and Chinese, "07.03.2025" in German and Russian.
QString dateText(const QDateTime& time);

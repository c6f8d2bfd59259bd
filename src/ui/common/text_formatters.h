#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdint>

#include "formats/book_format.h"
#include "library/book_record.h"

// Short texts for sizes, progress, durations and dates, in the language of L10n::current().
// Pure: no state, no failure.

// "512 B", "2 KB", "3.4 MB" (decimal comma in German and Russian), "12 MB".
QString formatSize(std::int64_t bytes);
// The unit after a size number, with its leading space: " B", " KB", " MB" (" Б", " КБ", " МБ"
// in Russian).
enum class SizeUnit { bytes, kilobytes, megabytes };
QString sizeUnitSuffix(SizeUnit unit);
// "FB2.ZIP" for zipped FB2, otherwise the format's name in capitals.
QString formatName(BookFormat format);
// formatName, " · ", formatSize of the book's file: "EPUB · 1.2 MB".
QString formatAndSize(const BookRecord& book);
// Progress clamped to 0..1 as whole percent: "42%", or "42 %" in German and Russian.
QString percentText(double progress);
// The title a list shows: the book's title, or where another book of the list has the same
// title, the title, " · " and formatName ("War and Peace · EPUB"), so the rows tell them apart.
QString listTitle(const BookRecord& book, bool titleRepeats);
// Whether each book of a list shares its title (trimmed, case-blind) with another of the list.
QList<bool> repeatedTitles(const QList<BookRecord>& books);
// "Unread", "Planned", "Reading", "Finished".
QString statusLabel(BookStatus status);
// The status label, with " · " and the percent read while the book is started and unfinished.
QString statusLine(const BookRecord& book);
// The author, or "author · series #2,5" (number with a comma in every language, whole as "3").
QString seriesLine(const BookRecord& book);
// A series number: whole numbers as integers ("3"), others in their shortest decimal form with
// `separator` as the decimal mark ("2,5" or "2.5").
QString seriesNumberText(double number, QChar separator = QLatin1Char(','));
// "45 min", "2 h 5 min", "3 h", or the under-a-minute text; fractions of a second are dropped.
QString durationText(std::chrono::milliseconds duration);
// "reading for 1 h 20 min", with " · about 40 min left" when an estimate is known; "" below
// one minute of reading.
QString readingTimeText(const BookRecord& book);
// "read today at 09:05", "read yesterday at …", "read 3 days ago", "read on <date>",
// counted in calendar days of now's time zone.
QString lastReadText(const QDateTime& lastRead, const QDateTime& now);
// The time of day as two-digit hours (0 to 23) and minutes: "09:05".
QString clockText(const QDateTime& time);
// "2025-03-07" in English and Chinese, "07.03.2025" in German and Russian.
QString dateText(const QDateTime& time);

/*
 * Turns numbers, dates and book records into short display texts. Small helpers round and choose
 * units and marks by language; the public functions bring odd input into range where needed, and
 * the line builders join the results of the others. The language is read from L10n::current() at
 * each call, so a text made earlier does not follow a later change of language.
 */
#include "ui/common/text_formatters.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/ui_common_messages.h"

namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * 1024;

// Decimal digits of n, left-padded with "0" to at least two characters.
QString _two(long long n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

bool _usesDecimalComma(Language language) {
    return language == Language::de || language == Language::ru;
}

// German and Russian put a space before "%".
bool _spacedPercent(Language language) {
    return language == Language::de || language == Language::ru;
}

QString _sizeUnit(Language language, SizeUnit unit) {
    static const char* const latin[] = {" B", " KB", " MB"};
    static const char* const cyrillic[] = {" Б", " КБ", " МБ"};
    // The enum's value is the index, so both tables must keep the order of SizeUnit.
    const int i = static_cast<int>(unit);
    return QString::fromUtf8(language == Language::ru ? cyrillic[i] : latin[i]);
}

// n / d rounded to the nearest integer, halves up; n >= 0, d > 0, without overflow.
std::int64_t _roundedQuotient(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    const std::int64_t r = n % d;
    // Comparing r with d - r avoids doubling r, which could overflow. With d = 1024, 1536 leaves r
    // = 512 and 512 >= 512 rounds up to 2; 1535 leaves 511 against 513 and stays 1.
    return r >= d - r ? q + 1 : q;
}

// a / b rounded to the nearest integer, halves away from zero; b > 0.
long long _roundHalfAway(long long a, long long b) {
    // An exact half only exists for even b, where adding b / 2 rounds it up.
    if (a >= 0) return (a + b / 2) / b;
    // Integer division truncates toward zero, so the positive amount is rounded and the sign put
    // back: -90 / 60 gives -(120 / 60) = -2, and -89 / 60 gives -(119 / 60) = -1.
    return -((-a + b / 2) / b);
}

}  // namespace

QString sizeUnitSuffix(SizeUnit unit) { return _sizeUnit(L10n::current().language(), unit); }

QString seriesNumberText(double n, QChar separator) {
    // Also matches -0.0, which would otherwise keep its minus sign.
    if (n == 0) return QStringLiteral("0");
    // The finite test is needed because infinity equals its own truncation.
    if (std::isfinite(n) && std::trunc(n) == n) return QString::number(n, 'f', 0);
    // QString::number writes a point and no grouping marks in every locale, so the replacement
    // touches only the decimal mark: 2.5 becomes "2,5".
    return QString::number(n, 'f', QLocale::FloatingPointShortest)
        .replace(QLatin1Char('.'), separator);
}

QString clockText(const QDateTime& t) {
    const QTime time = t.time();
    // An invalid time reports -1 for hour and minute; raised to 0, it reads "00:00".
    return _two(qMax(0, time.hour())) + QLatin1Char(':') + _two(qMax(0, time.minute()));
}

QString formatSize(std::int64_t bytes) {
    const Language language = L10n::current().language();
    // A negative size counts as 0 bytes.
    const std::int64_t n = qMax<std::int64_t>(0, bytes);
    if (n < kKiB) return QString::number(n) + _sizeUnit(language, SizeUnit::bytes);
    if (n < kMiB)
        return QString::number(_roundedQuotient(n, kKiB)) +
               _sizeUnit(language, SizeUnit::kilobytes);
    // n / 2^20 is exact in binary, so rounding the integer quotient rounds the exact value.
    QString number;
    if (n < 10 * kMiB) {
        // Rounding once in whole tenths lets a carry reach the integer part: 2,000,000 bytes are
        // 19.07 tenths, so 19 and "1.9", while 1.96 MB becomes 20 tenths and "2.0". The factor 10
        // cannot overflow, as n is below 10 MB here.
        const std::int64_t tenths = _roundedQuotient(n * 10, kMiB);
        number = QString::number(tenths / 10) +
                 QLatin1Char(_usesDecimalComma(language) ? ',' : '.') +
                 QString::number(tenths % 10);
    } else {
        number = QString::number(_roundedQuotient(n, kMiB));
    }
    return number + _sizeUnit(language, SizeUnit::megabytes);
}

QString formatName(BookFormat format) {
    if (format == BookFormat::fb2zip) return QStringLiteral("FB2.ZIP");
    return bookFormatName(format).toUpper();
}

QString formatAndSize(const BookRecord& book) {
    return formatName(book.format) + QStringLiteral(" · ") + formatSize(book.sizeBytes);
}

QString percentText(double progress) {
    const Language language = L10n::current().language();
    // NaN is caught first because std::clamp would hand it through: its comparisons with NaN are
    // all false.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    const long long percent = std::llround(p * 100.0);  // halves away from zero
    return QString::number(percent) + QString::fromLatin1(_spacedPercent(language) ? " %" : "%");
}

QString listTitle(const BookRecord& book, bool titleRepeats) {
    if (!titleRepeats) return book.title;
    return book.title + QStringLiteral(" · ") + formatName(book.format);
}

// Works in two passes, because the first book of a pair can only be marked once the whole list is
// counted. The result has the length and order of the input: "Dune", "Emma", " dune " gives true,
// false, true. Books without a title count as sharing one.
QList<bool> repeatedTitles(const QList<BookRecord>& books) {
    QHash<QString, int> counts;
    QList<QString> keys;
    keys.reserve(books.size());
    for (const BookRecord& book : books) {
        keys.append(book.title.trimmed().toCaseFolded());
        ++counts[keys.last()];
    }
    QList<bool> out;
    out.reserve(books.size());
    for (const QString& key : keys) out.append(counts.value(key) > 1);
    return out;
}

QString statusLabel(BookStatus status) {
    const AppLocalizations& l = L10n::current();
    switch (status) {
        case BookStatus::unread:
            return l.text(msg::statusUnread);
        case BookStatus::planned:
            return l.text(msg::statusPlanned);
        case BookStatus::reading:
            return l.text(msg::statusReading);
        case BookStatus::finished:
            return l.text(msg::statusFinished);
    }
    // Reached only by a value outside the four cases, which then reads as unread.
    return l.text(msg::statusUnread);
}

QString statusLine(const BookRecord& book) {
    QString line = statusLabel(book.status);
    // The raw progress is tested, not the rounded percent, so 0.004 still adds a percent part,
    // which reads as zero.
    if (book.progress > 0 && book.status != BookStatus::finished)
        line += QStringLiteral(" · ") + percentText(book.progress);
    return line;
}

QString seriesLine(const BookRecord& book) {
    if (!book.series) return book.author;
    // A series without an index shows just its name; an index of 0 is still an index and is shown.
    const QString series =
        book.seriesIndex
            ? msg::seriesNumbered(L10n::current(), *book.series,
                                  seriesNumberText(*book.seriesIndex, QLatin1Char(',')))
            : *book.series;
    return book.author + QStringLiteral(" · ") + series;
}

QString durationText(std::chrono::milliseconds duration) {
    const AppLocalizations& l = L10n::current();
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(duration).count();  // truncates
    // Rounding comes before the split into hours, so "60 min" cannot appear: 3570 seconds become
    // 60 minutes and then one full hour. 29 seconds round to 0 and take the under-a-minute text,
    // 30 seconds make 1 minute.
    const long long minutes = _roundHalfAway(seconds, 60);
    if (minutes < 1) return l.text(msg::durationUnderMinute);
    if (minutes < 60) return msg::durationMinutes(l, minutes);
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    if (rest != 0) return msg::durationHoursMinutes(l, hours, rest);
    return msg::durationHours(l, hours);
}

QString readingTimeText(const BookRecord& book) {
    if (book.readingSeconds < 60) return {};
    const AppLocalizations& l = L10n::current();
    const QString read =
        msg::readingFor(l, durationText(std::chrono::seconds(book.readingSeconds)));
    // The reading time is at least a minute here, but the estimate may be shorter and then reads
    // as the under-a-minute text.
    const auto remaining = book.estimatedRemaining();
    if (!remaining) return read;
    return msg::readingForAndLeft(l, read, durationText(*remaining));
}

QString lastReadText(const QDateTime& lastRead, const QDateTime& now) {
    const AppLocalizations& l = L10n::current();
    // Both in now's zone, so that the calendar days are those the user lives in.
    const QDateTime t = now.timeSpec() == Qt::LocalTime ? lastRead.toLocalTime()
                                                        : lastRead.toTimeZone(now.timeZone());
    // Calendar days, not elapsed 24-hour spans: a day with a clock change is still one day.
    const qint64 days = t.date().daysTo(now.date());
    const QString clock = clockText(t);
    // A time later than now gives a negative count on a later day and is told as today. Read at
    // 23:50 and asked at 00:10, the count is 1, so it is yesterday after only twenty minutes.
    if (days < 1) return msg::lastReadToday(l, clock);
    if (days == 1) return msg::lastReadYesterday(l, clock);
    // Tested before the counted form, which is thus left with 2 to 6 days; from 7 days on the date
    // is shown.
    if (days > 6) return msg::lastReadOn(l, dateText(t));
    return l.fmtReadDaysAgo(days);
}

QString dateText(const QDateTime& time) {
    const QDate date = time.date();
    const QString day = _two(qMax(0, date.day()));
    const QString month = _two(qMax(0, date.month()));
    const QString year = QString::number(date.year());
    // The year-first form after the switch serves English and Chinese and is also the fallback for
    // a value not listed.
    switch (L10n::current().language()) {
        case Language::de:
        case Language::ru:
            return day + QLatin1Char('.') + month + QLatin1Char('.') + year;
        case Language::en:
        case Language::zh:
            break;
    }
    return year + QLatin1Char('-') + month + QLatin1Char('-') + day;
}

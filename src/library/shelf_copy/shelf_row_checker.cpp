#include "library/shelf_copy/shelf_row_checker.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf16.h"
#include "core/model/reading_position.h"

using Value = ShelfRows::Value;
using Values = std::vector<ShelfRows::Value>;

namespace {

// A clock a little ahead is no fault; a time further ahead than this is.
constexpr std::int64_t kClockSlackMs = 24LL * 3600 * 1000;
// A hundred years of reading.
constexpr std::int64_t kMaxReadingSeconds = 3'155'760'000;

// The position's text as the repository writes it; none when it does not read back as a
// position (within the bounds every stored position is read with).
std::optional<std::string> positionText(std::string_view text) {
    // UTF-8 takes at most three bytes per UTF-16 unit: longer text is too long either way.
    if (text.size() > std::size_t(ReadingPosition::kMaxJsonTextLength) * 3) return std::nullopt;
    try {
        return ReadingPosition::fromJsonText(QString::fromUtf8(text.data(), qsizetype(text.size())))
            .toJsonText()
            .toStdString();
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

// Checks a value in place against its column: null when it is of another kind (`damaged` then
// tells so); a real column's integer becomes a real number.
void checkValue(Value& value, const ShelfColumn& column, bool& damaged) {
    using K = ShelfRows::Kind;
    if (value.kind == K::null) return;
    switch (column.kind) {
        case ShelfColumn::Kind::text:
            if (value.kind == K::text) return;
            break;
        case ShelfColumn::Kind::real:
            if (value.kind == K::real) return;
            if (value.kind == K::integer) return value.setReal(double(value.integer));
            if (value.kind == K::unsignedInteger)
                return value.setReal(double(value.unsignedInteger));
            break;
        case ShelfColumn::Kind::integer:
            if (value.kind == K::integer) return;
            break;
        case ShelfColumn::Kind::position:
            if (value.kind == K::text) {
                if (std::optional<std::string> text = positionText(value.text)) {
                    value.text = std::move(*text);
                    return;
                }
            }
            break;
    }
    damaged = true;
    value.setNull();
}

void checkValues(Values& values, ShelfTable table, bool& damaged) {
    for (std::size_t i = 0; i < values.size(); ++i)
        checkValue(values[i], shelfColumn(table, int(i)), damaged);
}

// A time of the copy: none before the epoch, and now for one further ahead than a clock can
// be wrong.
void clampTime(Value& value, std::int64_t nowMs) {
    if (value.kind != ShelfRows::Kind::integer) return;
    if (value.integer < 0) return value.setNull();
    if (value.integer > nowMs + kClockSlackMs) value.integer = nowMs;
}

void clampShare(Value& value) {
    if (value.kind == ShelfRows::Kind::real) value.real = std::clamp(value.real, 0.0, 1.0);
}

void clampPage(Value& value) {
    if (value.kind != ShelfRows::Kind::integer) return;
    if (value.integer < 0 || value.integer > std::numeric_limits<int>::max()) value.setNull();
}

// Cuts a text value to `limit` UTF-16 code units, never inside a surrogate pair.
void cutText(Value& value, qsizetype limit) {
    if (value.kind != ShelfRows::Kind::text) return;
    // A UTF-16 code unit takes at least one byte.
    if (qsizetype(value.text.size()) <= limit) return;
    QString units = QString::fromStdString(value.text);
    if (units.size() <= limit) return;
    units.truncate(pairSafeCut(units, limit));
    value.text = units.toStdString();
}

// A book row with checked values, in place; false when it has no usable hash.
bool checkBook(Values& values, std::int64_t nowMs, bool& damaged) {
    if (values[col(BookColumn::hash)].kind != ShelfRows::Kind::text) {
        damaged = true;
        return false;
    }
    checkValues(values, ShelfTable::books, damaged);
    clampTime(values[col(BookColumn::addedAt)], nowMs);
    clampTime(values[col(BookColumn::lastOpenedAt)], nowMs);
    clampShare(values[col(BookColumn::progress)]);
    clampShare(values[col(BookColumn::startProgress)]);
    clampPage(values[col(BookColumn::pdfPage)]);
    Value& reading = values[col(BookColumn::readingSeconds)];
    if (reading.kind == ShelfRows::Kind::integer)
        reading.integer = std::clamp<std::int64_t>(reading.integer, 0, kMaxReadingSeconds);
    return true;
}

// A bookmark row with checked values, in place; false without a hash, an excerpt or a creation
// time that can be believed (the last two tell a bookmark from the book's others).
bool checkBookmark(Values& values, std::int64_t nowMs, bool& damaged) {
    checkValues(values, ShelfTable::bookmarks, damaged);
    const Value& created = values[col(BookmarkColumn::createdAt)];
    if (values[col(BookmarkColumn::hash)].kind != ShelfRows::Kind::text ||
        values[col(BookmarkColumn::excerpt)].kind != ShelfRows::Kind::text ||
        created.kind != ShelfRows::Kind::integer || created.integer < 0 ||
        created.integer > nowMs + kClockSlackMs) {
        damaged = true;
        return false;
    }
    clampPage(values[col(BookmarkColumn::pdfPage)]);
    cutText(values[col(BookmarkColumn::excerpt)], kMaxCopiedExcerptLength);
    cutText(values[col(BookmarkColumn::note)], kMaxCopiedNoteLength);
    return true;
}

std::int64_t openedAtOrNever(const Value& value) {
    return value.kind == ShelfRows::Kind::integer ? value.integer
                                                  : std::numeric_limits<std::int64_t>::min();
}

std::int64_t openedAtOrNever(const ShelfRows::Row& row) {
    return row.integer(col(BookColumn::lastOpenedAt))
        .value_or(std::numeric_limits<std::int64_t>::min());
}

}  // namespace

ShelfRowChecker::ShelfRowChecker() : m_nowMs(QDateTime::currentMSecsSinceEpoch()) {}

void ShelfRowChecker::book(Values& values) {
    bool damaged = false;
    const bool usable = checkBook(values, m_nowMs, damaged);
    if (damaged) ++m_skipped;
    if (!usable) return;
    const auto [at, added] = m_books.appendNew(values);
    if (!added &&
        openedAtOrNever(values[col(BookColumn::lastOpenedAt)]) > openedAtOrNever(m_books.row(at)))
        m_books.replace(at, values);
}

void ShelfRowChecker::bookmark(Values& values) {
    bool damaged = false;
    const bool usable = checkBookmark(values, m_nowMs, damaged);
    if (damaged) ++m_skipped;
    if (usable) m_bookmarks.append(values);
}

void ShelfRowChecker::finish(ShelfBackupData& data) {
    data.books = std::move(m_books);
    data.bookmarks = std::move(m_bookmarks);
    data.skipped += m_skipped;
    data.checked = true;
}

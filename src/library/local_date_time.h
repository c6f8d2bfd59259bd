#pragma once

#include <QDateTime>
#include <compare>
#include <cstdint>

// A stored instant of a book, made a local time only when it is asked for. Each local time
// asks the system's time zone (with no TZ set, a status call on the zone file every time), and
// of a list of thousands of books only the few on a card or a shelf show their dates.
class LocalDateTime {
public:
    // None: reads as an invalid QDateTime.
    LocalDateTime() = default;
    // The instant of `dateTime`; none for an invalid one. Not explicit: a record takes the
    // QDateTime a caller has at hand.
    LocalDateTime(const QDateTime& dateTime);
    static LocalDateTime fromMSecsSinceEpoch(std::int64_t msecs);

    bool isValid() const { return m_valid; }
    // Milliseconds since the epoch; 0 for none.
    std::int64_t toMSecsSinceEpoch() const { return m_msecs; }
    // The instant in the system's local time as it is now, the QDateTime that
    // QDateTime::fromMSecsSinceEpoch(…, Qt::LocalTime) gives; an invalid one for none.
    QDateTime toLocalTime() const;

    // In the order of their instants, none before every instant.
    auto operator<=>(const LocalDateTime&) const = default;

private:
    bool m_valid = false;
    std::int64_t m_msecs = 0;
};

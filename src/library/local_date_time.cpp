/*
 * Keeps an instant as plain milliseconds and builds the local QDateTime on request; invalid input
 * is stored as 0, so all invalid values compare equal.
 */
#include "library/local_date_time.h"

LocalDateTime::LocalDateTime(const QDateTime& dateTime)
    : m_valid(dateTime.isValid()), m_msecs(m_valid ? dateTime.toMSecsSinceEpoch() : 0) {}

LocalDateTime LocalDateTime::fromMSecsSinceEpoch(std::int64_t msecs) {
    LocalDateTime instant;
    instant.m_valid = true;
    instant.m_msecs = msecs;
    return instant;
}

QDateTime LocalDateTime::toLocalTime() const {
    return m_valid ? QDateTime::fromMSecsSinceEpoch(m_msecs, Qt::LocalTime) : QDateTime();
}

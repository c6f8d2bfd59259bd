#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the shared formatters, problem reasons and the copy-details button.
namespace msg {
L10N_DECLARE(statusUnread)
L10N_DECLARE(statusPlanned)
L10N_DECLARE(statusReading)
L10N_DECLARE(statusFinished)

L10N_DECLARE(durationUnderMinute)
L10N_DECLARE(durationMinutesFmt)
inline QString durationMinutes(const AppLocalizations& l, long long minutes) {
    return l.format(durationMinutesFmt, {{"minutes", QString::number(minutes)}});
}
L10N_DECLARE(durationHoursFmt)
inline QString durationHours(const AppLocalizations& l, long long hours) {
    return l.format(durationHoursFmt, {{"hours", QString::number(hours)}});
}
L10N_DECLARE(durationHoursMinutesFmt)
inline QString durationHoursMinutes(const AppLocalizations& l, long long hours, long long minutes) {
    return l.format(durationHoursMinutesFmt,
                    {{"hours", QString::number(hours)}, {"minutes", QString::number(minutes)}});
}

L10N_DECLARE(readingForFmt)
inline QString readingFor(const AppLocalizations& l, const QString& duration) {
    return l.format(readingForFmt, {{"duration", duration}});
}
L10N_DECLARE(readingForAndLeftFmt)
inline QString readingForAndLeft(const AppLocalizations& l, const QString& read,
                                 const QString& left) {
    return l.format(readingForAndLeftFmt, {{"read", read}, {"left", left}});
}

L10N_DECLARE(lastReadTodayFmt)
inline QString lastReadToday(const AppLocalizations& l, const QString& time) {
    return l.format(lastReadTodayFmt, {{"time", time}});
}
L10N_DECLARE(lastReadYesterdayFmt)
inline QString lastReadYesterday(const AppLocalizations& l, const QString& time) {
    return l.format(lastReadYesterdayFmt, {{"time", time}});
}
L10N_DECLARE(lastReadOnFmt)
inline QString lastReadOn(const AppLocalizations& l, const QString& date) {
    return l.format(lastReadOnFmt, {{"date", date}});
}

L10N_DECLARE(seriesNumberedFmt)
inline QString seriesNumbered(const AppLocalizations& l, const QString& series,
                              const QString& number) {
    return l.format(seriesNumberedFmt, {{"series", series}, {"number", number}});
}

L10N_DECLARE(reasonOutOfSpace)
L10N_DECLARE(reasonNoAccess)
L10N_DECLARE(reasonNotFound)
L10N_DECLARE(reasonInUse)
L10N_DECLARE(reasonFileFailure)
L10N_DECLARE(reasonMalformed)
L10N_DECLARE(reasonInternal)

L10N_DECLARE(copyDetails)
L10N_DECLARE(copiedDetails)

L10N_DECLARE(gotIt)
}  // namespace msg

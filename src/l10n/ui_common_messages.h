/*
 * Holds the keys of texts used in more than one place, with helpers that fill in durations,
 * reading times, dates and series numbers. The helpers do no arithmetic and choose no wording: the
 * caller picks the one that fits and passes values already split or formatted. Their results can
 * be nested, as when a string from durationMinutes is given to readingFor.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the shared formatters, problem reasons and the copy-details button.
namespace msg {
inline const l10n::Message statusUnread{"statusUnread"};
inline const l10n::Message statusPlanned{"statusPlanned"};
inline const l10n::Message statusReading{"statusReading"};
inline const l10n::Message statusFinished{"statusFinished"};

// A text of its own without a number. durationMinutes called with 0 would still put a 0 in its
// text, so the caller has to choose this one for short times.
inline const l10n::Message durationUnderMinute{"durationUnderMinute"};
inline const l10n::Message durationMinutesFmt{"durationMinutesFmt"};
// QString::number writes plain digits without group separators whatever the locale, so 1234
// becomes "1234". Nothing is carried over into hours.
inline QString durationMinutes(const AppLocalizations& l, long long minutes) {
    return l.format(durationMinutesFmt, {{"minutes", QString::number(minutes)}});
}
inline const l10n::Message durationHoursFmt{"durationHoursFmt"};
inline QString durationHours(const AppLocalizations& l, long long hours) {
    return l.format(durationHoursFmt, {{"hours", QString::number(hours)}});
}
inline const l10n::Message durationHoursMinutesFmt{"durationHoursMinutesFmt"};
// Both parts go in as given. For 75 minutes the caller passes 1 and 15, since passing 0 and 75
// would show just that.
inline QString durationHoursMinutes(const AppLocalizations& l, long long hours, long long minutes) {
    return l.format(durationHoursMinutesFmt,
                    {{"hours", QString::number(hours)}, {"minutes", QString::number(minutes)}});
}

inline const l10n::Message readingForFmt{"readingForFmt"};
inline QString readingFor(const AppLocalizations& l, const QString& duration) {
    return l.format(readingForFmt, {{"duration", duration}});
}
inline const l10n::Message readingForAndLeftFmt{"readingForAndLeftFmt"};
// Both durations are finished strings of the same type, so swapping them compiles and gives a
// wrong sentence: the time read comes first, the time left second.
inline QString readingForAndLeft(const AppLocalizations& l, const QString& read,
                                 const QString& left) {
    return l.format(readingForAndLeftFmt, {{"read", read}, {"left", left}});
}

inline const l10n::Message lastReadTodayFmt{"lastReadTodayFmt"};
// The time is ready text, and whether it belongs to today is for the caller to know.
inline QString lastReadToday(const AppLocalizations& l, const QString& time) {
    return l.format(lastReadTodayFmt, {{"time", time}});
}
inline const l10n::Message lastReadYesterdayFmt{"lastReadYesterdayFmt"};
inline QString lastReadYesterday(const AppLocalizations& l, const QString& time) {
    return l.format(lastReadYesterdayFmt, {{"time", time}});
}
inline const l10n::Message lastReadOnFmt{"lastReadOnFmt"};
inline QString lastReadOn(const AppLocalizations& l, const QString& date) {
    return l.format(lastReadOnFmt, {{"date", date}});
}

inline const l10n::Message seriesNumberedFmt{"seriesNumberedFmt"};
// The number is text and goes in unchanged, so a value such as "1.5" works too.
inline QString seriesNumbered(const AppLocalizations& l, const QString& series,
                              const QString& number) {
    return l.format(seriesNumberedFmt, {{"series", series}, {"number", number}});
}

inline const l10n::Message reasonOutOfSpace{"reasonOutOfSpace"};
inline const l10n::Message reasonNoAccess{"reasonNoAccess"};
inline const l10n::Message reasonNotFound{"reasonNotFound"};
inline const l10n::Message reasonInUse{"reasonInUse"};
inline const l10n::Message reasonFileFailure{"reasonFileFailure"};
inline const l10n::Message reasonMalformed{"reasonMalformed"};
inline const l10n::Message reasonInternal{"reasonInternal"};

inline const l10n::Message copyDetails{"copyDetails"};
inline const l10n::Message copiedDetails{"copiedDetails"};

inline const l10n::Message gotIt{"gotIt"};
}  // namespace msg

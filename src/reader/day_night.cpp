/*
 * Picks the direction from the darkness of the resolved theme, not from its id, and returns the
 * switched settings as a copy.
 */
#include "reader/day_night.h"

#include "settings/reading_theme.h"

ReaderSettings toggleDayNight(const ReaderSettings& settings) {
    const QString current = settings.themeId();
    if (resolveReadingTheme(settings).dark) {
        QString target = settings.dayThemeId().value_or(QStringLiteral("paper"));
        // A stored day theme equal to the current one would leave the dark theme on.
        if (target == current) target = QStringLiteral("paper");
        return settings.copyWith({.themeId = target, .nightThemeId = current});
    }
    QString target = settings.nightThemeId().value_or(QStringLiteral("night"));
    if (target == current) target = QStringLiteral("night");
    return settings.copyWith({.themeId = target, .dayThemeId = current});
}

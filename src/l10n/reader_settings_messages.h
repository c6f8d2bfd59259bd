#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reading settings panel: its frame and reset, the text, page, screen and
// background tabs, the colour chooser and the contrast warning.
namespace msg {

// The frame.
L10N_DECLARE(settingsTitle)
L10N_DECLARE(settingsCloseBarrier)
L10N_DECLARE(settingsTabText)
L10N_DECLARE(settingsTabBackground)
L10N_DECLARE(settingsTabPage)
L10N_DECLARE(settingsTabScreen)
L10N_DECLARE(settingsReset)
L10N_DECLARE(settingsResetTitle)
L10N_DECLARE(settingsResetText)
L10N_DECLARE(settingsResetKeep)
L10N_DECLARE(settingsResetConfirm)

// The text tab.
L10N_DECLARE(settingsFont)
L10N_DECLARE(settingsFontSample)
L10N_DECLARE(settingsSize)
L10N_DECLARE(settingsSmaller)
L10N_DECLARE(settingsLarger)
L10N_DECLARE(settingsWeight)
L10N_DECLARE(settingsWeightRegular)
L10N_DECLARE(settingsWeightSemibold)
L10N_DECLARE(settingsLineSpacing)
L10N_DECLARE(settingsAlignment)
L10N_DECLARE(settingsAlignJustified)
L10N_DECLARE(settingsAlignLeft)
L10N_DECLARE(settingsHyphenation)

// The page tab.
L10N_DECLARE(settingsMargins)
L10N_DECLARE(settingsMarginSides)
L10N_DECLARE(settingsMarginTopBottom)
L10N_DECLARE(settingsParagraphs)
L10N_DECLARE(settingsIndent)
L10N_DECLARE(settingsParagraphSpacing)
L10N_DECLARE(settingsPageTurning)
L10N_DECLARE(settingsReadingMode)
L10N_DECLARE(settingsModePages)
L10N_DECLARE(settingsModeScroll)
L10N_DECLARE(settingsAnimation)
L10N_DECLARE(settingsAnimationSlide)
L10N_DECLARE(settingsAnimationNone)
L10N_DECLARE(settingsTwoPages)
L10N_DECLARE(settingsTwoPagesSubtitle)

// The screen tab.
L10N_DECLARE(settingsFullscreen)
L10N_DECLARE(settingsFullscreenSubtitle)
L10N_DECLARE(settingsKeepScreenOn)
L10N_DECLARE(settingsKeepScreenOnSubtitle)
L10N_DECLARE(settingsDimming)

// The background tab.
L10N_DECLARE(settingsPageBackground)
L10N_DECLARE(settingsThemeSample)
L10N_DECLARE(settingsCustomColor)
L10N_DECLARE(settingsBackgroundColor)
L10N_DECLARE(settingsTextColor)
L10N_DECLARE(settingsContrastFmt)
inline QString settingsContrast(const AppLocalizations& l, const QString& ratio) {
    return l.format(settingsContrastFmt, {{"ratio", ratio}});
}
L10N_DECLARE(settingsDayNightButton)
L10N_DECLARE(settingsDayNightHint)

// The colour chooser.
L10N_DECLARE(settingsSwatchFmt)
inline QString settingsSwatch(const AppLocalizations& l, const QString& hex) {
    return l.format(settingsSwatchFmt, {{"hex", hex}});
}
L10N_DECLARE(settingsHue)
L10N_DECLARE(settingsSaturation)
L10N_DECLARE(settingsBrightness)

}  // namespace msg

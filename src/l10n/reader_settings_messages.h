/*
 * Gives the texts of the panel constants in namespace msg, each holding a key spelled exactly like
 * the constant. A text that needs a value has a key ending in Fmt and a helper beside it, which
 * hands that key and a named argument to AppLocalizations::format and returns the finished
 * QString. The helpers take the AppLocalizations from the caller and store nothing, so a string
 * made earlier stays as it was and has to be built again to show another language. The constants
 * are inline so that the sources including this header share one object for each instead of
 * getting their own copies.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reading settings panel: its frame and reset, the text, page, screen and
// background tabs, the colour chooser and the contrast warning.
namespace msg {

// The frame.
inline const l10n::Message settingsTitle{"settingsTitle"};
// Like the other constants here without Fmt in the name, this one has no helper, because its text
// takes no value.
inline const l10n::Message settingsCloseBarrier{"settingsCloseBarrier"};
inline const l10n::Message settingsTabText{"settingsTabText"};
inline const l10n::Message settingsTabBackground{"settingsTabBackground"};
inline const l10n::Message settingsTabPage{"settingsTabPage"};
inline const l10n::Message settingsTabScreen{"settingsTabScreen"};
inline const l10n::Message settingsReset{"settingsReset"};
inline const l10n::Message settingsResetTitle{"settingsResetTitle"};
inline const l10n::Message settingsResetText{"settingsResetText"};
inline const l10n::Message settingsResetKeep{"settingsResetKeep"};
inline const l10n::Message settingsResetConfirm{"settingsResetConfirm"};

// The text tab.
inline const l10n::Message settingsFont{"settingsFont"};
inline const l10n::Message settingsFontSample{"settingsFontSample"};
inline const l10n::Message settingsSize{"settingsSize"};
inline const l10n::Message settingsSmaller{"settingsSmaller"};
inline const l10n::Message settingsLarger{"settingsLarger"};
inline const l10n::Message settingsWeight{"settingsWeight"};
inline const l10n::Message settingsWeightRegular{"settingsWeightRegular"};
inline const l10n::Message settingsWeightSemibold{"settingsWeightSemibold"};
inline const l10n::Message settingsLineSpacing{"settingsLineSpacing"};
inline const l10n::Message settingsAlignment{"settingsAlignment"};
inline const l10n::Message settingsAlignJustified{"settingsAlignJustified"};
inline const l10n::Message settingsAlignLeft{"settingsAlignLeft"};
inline const l10n::Message settingsHyphenation{"settingsHyphenation"};

// The page tab.
inline const l10n::Message settingsMargins{"settingsMargins"};
inline const l10n::Message settingsMarginSides{"settingsMarginSides"};
inline const l10n::Message settingsMarginTopBottom{"settingsMarginTopBottom"};
inline const l10n::Message settingsParagraphs{"settingsParagraphs"};
inline const l10n::Message settingsIndent{"settingsIndent"};
inline const l10n::Message settingsParagraphSpacing{"settingsParagraphSpacing"};
inline const l10n::Message settingsPageTurning{"settingsPageTurning"};
inline const l10n::Message settingsReadingMode{"settingsReadingMode"};
inline const l10n::Message settingsModePages{"settingsModePages"};
inline const l10n::Message settingsModeScroll{"settingsModeScroll"};
inline const l10n::Message settingsAnimation{"settingsAnimation"};
inline const l10n::Message settingsAnimationSlide{"settingsAnimationSlide"};
inline const l10n::Message settingsAnimationNone{"settingsAnimationNone"};
inline const l10n::Message settingsTwoPages{"settingsTwoPages"};
inline const l10n::Message settingsTwoPagesSubtitle{"settingsTwoPagesSubtitle"};

// The screen tab.
inline const l10n::Message settingsFullscreen{"settingsFullscreen"};
inline const l10n::Message settingsFullscreenSubtitle{"settingsFullscreenSubtitle"};
inline const l10n::Message settingsKeepScreenOn{"settingsKeepScreenOn"};
inline const l10n::Message settingsKeepScreenOnSubtitle{"settingsKeepScreenOnSubtitle"};
inline const l10n::Message settingsDimming{"settingsDimming"};

// The background tab.
inline const l10n::Message settingsPageBackground{"settingsPageBackground"};
inline const l10n::Message settingsThemeSample{"settingsThemeSample"};
inline const l10n::Message settingsCustomColor{"settingsCustomColor"};
inline const l10n::Message settingsBackgroundColor{"settingsBackgroundColor"};
inline const l10n::Message settingsTextColor{"settingsTextColor"};
// The key of a text with a value to fill in. Use it through settingsContrast, which supplies that
// value.
inline const l10n::Message settingsContrastFmt{"settingsContrastFmt"};
// The ratio comes in as finished text, so rounding and the decimal sign are settled by the caller.
// Given "4.5", the helper passes on the pair ratio and 4.5 without checking that it is a number.
inline QString settingsContrast(const AppLocalizations& l, const QString& ratio) {
    // The name "ratio" is a plain string that the compiler can't check, so it has to stay the same
    // as the name the text uses for its value.
    return l.format(settingsContrastFmt, {{"ratio", ratio}});
}
inline const l10n::Message settingsDayNightButton{"settingsDayNightButton"};
inline const l10n::Message settingsDayNightHint{"settingsDayNightHint"};

// The colour chooser.
inline const l10n::Message settingsSwatchFmt{"settingsSwatchFmt"};
// The colour is passed on exactly as given under the name "hex". No number sign is added and the
// case of the letters isn't changed, so the caller decides how the code looks inside the text.
inline QString settingsSwatch(const AppLocalizations& l, const QString& hex) {
    return l.format(settingsSwatchFmt, {{"hex", hex}});
}
inline const l10n::Message settingsHue{"settingsHue"};
inline const l10n::Message settingsSaturation{"settingsSaturation"};
inline const l10n::Message settingsBrightness{"settingsBrightness"};

}  // namespace msg

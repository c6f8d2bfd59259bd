/*
 * Holds the keys for theme names and generic font labels as inline constants shared by the sources
 * that include them. None of these texts takes a value, so there are no helpers and no need for
 * AppLocalizations here.
 */
#pragma once

#include "l10n/message.h"

// Names of the reading themes and labels of the generic font families.
namespace msg {
// The string repeats the constant's name, and both change together when a theme is renamed.
inline const l10n::Message themePaper{"themePaper"};
inline const l10n::Message themeSepia{"themeSepia"};
inline const l10n::Message themeGray{"themeGray"};
inline const l10n::Message themeMint{"themeMint"};
inline const l10n::Message themeNight{"themeNight"};
inline const l10n::Message themeBlack{"themeBlack"};
inline const l10n::Message themePaperGrain{"themePaperGrain"};
inline const l10n::Message themeParchment{"themeParchment"};
inline const l10n::Message themeParchmentSheet{"themeParchmentSheet"};
inline const l10n::Message themeScroll{"themeScroll"};
inline const l10n::Message themeWhiteWood{"themeWhiteWood"};
inline const l10n::Message themeSpringLeaves{"themeSpringLeaves"};
inline const l10n::Message themeCustom{"themeCustom"};
inline const l10n::Message fontSerif{"fontSerif"};
inline const l10n::Message fontSansSerif{"fontSansSerif"};
inline const l10n::Message fontMonospace{"fontMonospace"};
}  // namespace msg

#pragma once

#include "l10n/message.h"

// Names of the reading themes and labels of the generic font families.
namespace msg {
L10N_DECLARE(themePaper)
L10N_DECLARE(themeSepia)
L10N_DECLARE(themeGray)
L10N_DECLARE(themeMint)
L10N_DECLARE(themeNight)
L10N_DECLARE(themeBlack)
L10N_DECLARE(themePaperGrain)
L10N_DECLARE(themeParchment)
L10N_DECLARE(themeParchmentSheet)
L10N_DECLARE(themeScroll)
L10N_DECLARE(themeWhiteWood)
L10N_DECLARE(themeSpringLeaves)
L10N_DECLARE(themeCustom)
L10N_DECLARE(fontSerif)
L10N_DECLARE(fontSansSerif)
L10N_DECLARE(fontMonospace)
}  // namespace msg

/*
 * Lists the theme and font messages from the header, one L10N_MESSAGE line for each constant, so a
 * message added there has its counterpart to add here.
 */
#include "l10n/settings_messages.h"

namespace msg {

L10N_MESSAGE(themePaper)
L10N_MESSAGE(themeSepia)
L10N_MESSAGE(themeGray)
L10N_MESSAGE(themeMint)
L10N_MESSAGE(themeNight)
L10N_MESSAGE(themeBlack)
L10N_MESSAGE(themePaperGrain)
L10N_MESSAGE(themeParchment)
L10N_MESSAGE(themeParchmentSheet)
L10N_MESSAGE(themeScroll)
L10N_MESSAGE(themeWhiteWood)
L10N_MESSAGE(themeSpringLeaves)
L10N_MESSAGE(themeCustom)

L10N_MESSAGE(fontSerif)
L10N_MESSAGE(fontSansSerif)
L10N_MESSAGE(fontMonospace)

}  // namespace msg

#pragma once

#include <QLocale>

// Installs Qt's own texts (standard buttons, dialogs) for the language of `locale`, replacing
// the ones installed before. Needs the application object.
void installQtTranslations(const QLocale& locale);

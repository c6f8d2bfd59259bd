#pragma once

#include <QString>

class DialogLayer;

// The dialogs of the shelf's menu, built in the interface language of L10n::current(). Each
// closes with its answer (see below); a tap outside or Escape dismisses it (no answer).

// "Library folder": the folder's path as text that can be selected and copied, where books
// are kept, that a change of folder moves no books; "Close" (no answer) and, filled, "Change
// folder" (the answer true).
DialogLayer* makeLibraryFolderDialog(const QString& folder);

// "Language": "System default" (the code "") and the four languages by their own names
// ("de", "en", "ru", "zh"), each with a radio mark, filled for `current`; a tap answers with
// the option's code.
DialogLayer* makeLanguageDialog(const QString& current);
// The language codes of the options, in their order.
const QStringList& languageOptionCodes();

// "[Lunoka]Reader": what the program is and its version, and "Got it".
DialogLayer* makeAboutDialog();

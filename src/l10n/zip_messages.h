#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the ZIP container access.
namespace msg {
inline const l10n::Message zipDamagedFmt{"zipDamagedFmt"};
inline const l10n::Message zipEntryTooBigFmt{"zipEntryTooBigFmt"};
inline const l10n::Message zipArchiveTooBigFmt{"zipArchiveTooBigFmt"};

// "The file is damaged: couldn't open EPUB as an archive"; `label` names the kind of archive.
inline QString zipDamaged(const AppLocalizations& l, const QString& label) {
    return l.format(zipDamagedFmt, {{"label", label}});
}
// An entry that unpacks to more than `megabytes` MB.
inline QString zipEntryTooBig(const AppLocalizations& l, const QString& name, int megabytes) {
    return l.format(zipEntryTooBigFmt, {{"name", name}, {"mb", QString::number(megabytes)}});
}
// An archive whose entries together unpack to more than `gigabytes` GB.
inline QString zipArchiveTooBig(const AppLocalizations& l, int gigabytes) {
    return l.format(zipArchiveTooBigFmt, {{"gb", QString::number(gigabytes)}});
}
}  // namespace msg

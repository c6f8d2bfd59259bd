#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

// The faces behind the offered font families (systemFontFamilies). Where a family is missing,
// a free family with the same metrics stands in for it (Caladea for Cambria, Carlito for
// Calibri, Liberation for Times New Roman and Arial, P052 for Palatino Linotype, Gelasio for
// Georgia); what has no such family falls back to the system's serif or sans serif. UI thread.

// Registers the stand-ins with Qt's font matching, once; later calls do nothing.
void installFontSubstitutes();

// The font reading text in `family` is laid out with (the page's own matching, no fall-back
// list of the interface): a sample drawn in it shows the face the page will use.
QFont readingFamilyFont(const QString& family, double pixelSize, int weight = 400);

// The family of the face Qt gives `family` on this system.
QString resolvedFontFace(const QString& family);

// `families` without those whose face an earlier one already gives (`faceOf` tells the face),
// so every choice looks different; `keep` (the chosen family) always stays.
QStringList distinctFontFamilies(const QStringList& families,
                                 const std::function<QString(const QString&)>& faceOf,
                                 const QString& keep = {});

#include "settings/reading_fonts.h"

#include <QFontInfo>
#include <QSet>

namespace {

struct Substitute {
    const char* family;
    QStringList standIns;
};

// Free families metric-compatible with the offered ones, as Debian packages them
// (fonts-crosextra-caladea, fonts-crosextra-carlito, fonts-liberation2, fonts-croscore,
// fonts-urw-base35, fonts-gelasio).
const Substitute kSubstitutes[] = {
    {"Georgia", {QStringLiteral("Gelasio")}},
    {"Cambria", {QStringLiteral("Caladea")}},
    {"Times New Roman",
     {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman")}},
    {"Palatino Linotype", {QStringLiteral("P052"), QStringLiteral("TeX Gyre Pagella")}},
    {"Arial",
     {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")}},
    {"Calibri", {QStringLiteral("Carlito")}},
};

}  // namespace

void installFontSubstitutes() {
    // The initialiser of a local static runs on the first call only.
    static const bool installed = [] {
        for (const Substitute& s : kSubstitutes)
            QFont::insertSubstitutions(QString::fromLatin1(s.family), s.standIns);
        return true;
    }();
    (void)installed;
}

// A size of 16 pixels becomes 12 points.
QFont readingFamilyFont(const QString& family, double pixelSize, int weight) {
    installFontSubstitutes();
    QFont font;
    font.setFamilies({family});
    // Logical pixels are 1/96 inch.
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QString resolvedFontFace(const QString& family) {
    // QFontInfo describes the matched font, while QFont::family would just repeat the requested
    // name.
    return QFontInfo(readingFamilyFont(family, 16)).family();
}

QStringList distinctFontFamilies(const QStringList& families,
                                 const std::function<QString(const QString&)>& faceOf,
                                 const QString& keep) {
    QStringList out;
    QSet<QString> faces;
    for (const QString& family : families) {
        const QString face = faceOf(family).toCaseFolded();
        // Must be asked before the insert below, or every family would count as seen.
        const bool seen = faces.contains(face);
        faces.insert(face);
        // A kept family is added beside the earlier one with its face and doesn't replace it.
        if (!seen || family == keep) out.append(family);
    }
    return out;
}

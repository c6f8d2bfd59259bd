/*
 * Turns reader settings into finite, bounded lengths and builds from them the page box that text
 * is laid out into. The metrics come first, with margins capped by the page size; the spec takes
 * its padding from them but keeps the settings as given. Equality, the size-free comparison and
 * the hash pass the settings through one normalising function, so a change of dimming alone does
 * not make two geometries differ.
 */
#include "reader/layout/page_geometry.h"

#include <QHashFunctions>
#include <cmath>

namespace {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Clamp that stays defined when `hi` is below `lo` (a cap from a degenerate page): `lo` wins.
double clampTo(double value, double lo, double hi) {
    // Both comparisons are false for NaN, which would pass through unchanged, so callers run
    // finiteOr first.
    if (value > hi) value = hi;
    return value < lo ? lo : value;
}

}  // namespace

double effectiveTextScale(double textScale) {
    return std::isfinite(textScale) && textScale > 0 ? textScale : 1.0;
}

LayoutMetrics LayoutMetrics::of(const ReaderSettings& settings, std::optional<QSizeF> pageSize,
                                double textScale) {
    const ReaderSettings defaults;
    LayoutMetrics m;
    m.fontSize = clampTo(finiteOr(settings.fontSize(), defaults.fontSize()), 8, 72);
    m.lineHeight = clampTo(finiteOr(settings.lineHeight(), defaults.lineHeight()), 1, 3);

    // Held to a fixed range here, then capped by the page below: on a page 400 wide a margin of
    // 100 becomes 80.
    m.marginH = clampTo(finiteOr(settings.marginH(), defaults.marginH()), 0, 160);
    m.marginV = clampTo(finiteOr(settings.marginV(), defaults.marginV()), 0, 160);
    if (pageSize) {
        // A page size that is not finite caps nothing sensible: the margins drop to 0.
        m.marginH = clampTo(m.marginH, 0, finiteOr(0.2 * pageSize->width(), 0));
        m.marginV = clampTo(m.marginV, 0, finiteOr(0.15 * pageSize->height(), 0));
    }

    // Indent and spacing are counted in em of the scaled text: font size 18 at scale 1.5 gives 27,
    // so an indent of 2 becomes 54 px.
    const double em = m.fontSize * effectiveTextScale(textScale);
    const double indent =
        clampTo(finiteOr(settings.firstLineIndent(), defaults.firstLineIndent()), 0, 6);
    const double spacing =
        clampTo(finiteOr(settings.paragraphSpacing(), defaults.paragraphSpacing()), 0, 4);
    m.firstIndentPx = indent * em;
    m.spacingPx = spacing * em;
    m.theme = resolveReadingTheme(settings);
    return m;
}

double maxColumnWidth(const ReaderSettings& settings, double textScale) {
    // No page size is passed, as the font size does not depend on it. Font size 18 at scale 1
    // gives 655.2.
    return LayoutMetrics::of(settings).fontSize * textScale * 70 * 0.52;
}

PageSpec PageSpec::fromSettings(QSizeF size, const ReaderSettings& settings, double textScale) {
    const LayoutMetrics m = LayoutMetrics::of(settings, size, textScale);
    PageSpec spec;
    spec.m_size = size;
    spec.m_padding = QMarginsF(m.marginH, m.marginV, m.marginH, m.marginV);
    spec.m_settings = settings;
    spec.m_textScale = textScale;
    return spec;
}

// A page 60 wide with margins capped at 12 leaves 36, which is raised to 40.
QSizeF PageSpec::contentSize() const {
    const double w = m_size.width() - m_padding.left() - m_padding.right();
    const double h = m_size.height() - m_padding.top() - m_padding.bottom();
    // Written so that a NaN width or height also ends at the minimum.
    return {w > 40 ? w : 40, h > 40 ? h : 40};
}

// A setting may be fixed here if it cannot move a line or page break; otherwise specs with
// different layouts would compare equal.
ReaderSettings PageSpec::layoutSettings(const ReaderSettings& settings) {
    return settings.copyWith({.pagedMode = true,
                              .animation = PageAnimation::slide,
                              .volumeKeys = false,
                              .fullscreen = false,
                              .keepScreenOn = false,
                              .dim = 0.0,
                              .lockOrientation = false,
                              .twoPageSpread = false});
}

bool PageSpec::sameLayoutExceptSize(const PageSpec& other) const {
    return m_textScale == other.m_textScale &&
           layoutSettings(m_settings) == layoutSettings(other.m_settings);
}

bool PageSpec::operator==(const PageSpec& other) const {
    // QSizeF and QMarginsF compare fuzzily; the geometry compares exactly.
    return m_size.width() == other.m_size.width() && m_size.height() == other.m_size.height() &&
           m_padding.left() == other.m_padding.left() && m_padding.top() == other.m_padding.top() &&
           m_padding.right() == other.m_padding.right() &&
           m_padding.bottom() == other.m_padding.bottom() && sameLayoutExceptSize(other);
}

// Reduces the settings the same way as operator==, so equal specs get equal hashes; a field hashed
// here has to be compared there too.
size_t qHash(const PageSpec& spec, size_t seed) noexcept {
    const QSizeF size = spec.size();
    const QMarginsF p = spec.padding();
    return qHashMulti(seed, size.width(), size.height(), p.left(), p.top(), p.right(), p.bottom(),
                      PageSpec::layoutSettings(spec.settings()), spec.textScale());
}

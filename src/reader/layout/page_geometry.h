#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <cstddef>
#include <optional>

#include "settings/reader_settings.h"
#include "settings/reading_theme.h"

// The reader settings as the layout uses them: every number replaced by its default when it is
// not finite, then clamped. Lengths are logical pixels.
struct LayoutMetrics {
    // Before text scaling: the text layout applies the scale.
    double fontSize = 18;
    // Multiple of the font size.
    double lineHeight = 1.4;
    // Page margins; never scaled.
    double marginH = 20;
    double marginV = 16;
    // First-line indent and paragraph spacing, scaled through em (fontSize x text scale).
    double firstIndentPx = 0;
    double spacingPx = 0;
    ReadingTheme theme;

    // `pageSize` caps the margins at 0.2 of its width and 0.15 of its height. A text scale that
    // is not finite or not above 0 counts as 1 for em.
    static LayoutMetrics of(const ReaderSettings& settings,
                            std::optional<QSizeF> pageSize = std::nullopt, double textScale = 1);
};

// The text scale used for em: the given one when it is finite and above 0, else 1.
double effectiveTextScale(double textScale);

// The widest comfortable text column: about 70 characters of 0.52 em, at the text scale given
// (unchanged, whatever its value).
double maxColumnWidth(const ReaderSettings& settings, double textScale);

// One page geometry: the page box, its padding (the clamped margins) and what the layout
// depends on. Equality ignores the settings that never change the layout.
class PageSpec {
public:
    PageSpec() = default;
    static PageSpec fromSettings(QSizeF size, const ReaderSettings& settings, double textScale);

    // The page box in logical pixels.
    QSizeF size() const { return m_size; }
    // Left = right = marginH, top = bottom = marginV of the metrics capped by the page size.
    QMarginsF padding() const { return m_padding; }
    const ReaderSettings& settings() const { return m_settings; }
    double textScale() const { return m_textScale; }

    // The box pages are laid out into: the page less its padding, at least 40 x 40.
    QSizeF contentSize() const;

    // The settings with those that never change the layout set to fixed values (dim 0,
    // keepScreenOn, fullscreen, volumeKeys, lockOrientation, twoPageSpread false, pagedMode true,
    // animation slide).
    static ReaderSettings layoutSettings(const ReaderSettings& settings);

    // Equal text scale and layout settings; size and padding are not compared.
    bool sameLayoutExceptSize(const PageSpec& other) const;

    // Sizes, padding and text scale compared exactly as doubles, settings by layoutSettings.
    bool operator==(const PageSpec& other) const;

private:
    QSizeF m_size;
    QMarginsF m_padding;
    ReaderSettings m_settings;
    double m_textScale = 1;
};

size_t qHash(const PageSpec& spec, size_t seed = 0) noexcept;

template <>
struct std::hash<PageSpec> {
    size_t operator()(const PageSpec& s) const noexcept { return qHash(s); }
};

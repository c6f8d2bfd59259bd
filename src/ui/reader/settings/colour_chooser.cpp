/*
 * Converts colours between RGB and HSV and builds the chooser's swatches and three sliders on
 * that. A swatch click or a slider move makes a whole HSV value and passes it to _set, which keeps
 * it, refreshes the controls and emits the resulting colour. The marked swatch follows m_color,
 * which after construction changes only in setColor, so a step moves the mark once the owner hands
 * the colour back.
 */
#include "ui/reader/settings/colour_chooser.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/reader_settings_messages.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/selectable_button.h"
#include "ui/common/kit/step_slider.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSwatch = 36;
constexpr qreal kSwatchRadius = 8;
constexpr int kSwatchGap = 8;
// One width for the three labels, so the sliders start at the same place whatever the length of
// the words.
constexpr int kSliderLabelWidth = 110;

// One ready colour: a rounded square with a thick accent border when it is the colour being
// edited. Checked for accessibility when marked; a click never unchecks it.
class Swatch : public SelectableButton {
public:
    Swatch(QRgb rgb, QWidget* parent) : SelectableButton(parent), m_rgb(rgb) {
        // The name carries the alpha too, in lower case: 0xFF1D3328 gives "swatch-ff1d3328".
        setObjectName(QStringLiteral("swatch-") + QString::number(rgb, 16).rightJustified(8, u'0'));
        setFixedSize(kSwatch, kSwatch);
    }
    QRgb rgb() const { return m_rgb; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal border = isChecked() ? 3 : 1;
        // A pen is centred on the outline, so the box shrinks by half the border, 1.5 for the
        // thick one and 0.5 for the thin one. Otherwise the widget's edge would cut the border.
        const QRectF box =
            QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        p.setPen(QPen(isChecked() ? theme.secondary : theme.outline, border));
        p.setBrush(QColor::fromRgba(m_rgb));
        p.drawRoundedRect(box, kSwatchRadius, kSwatchRadius);
        if (hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.focusHighlight());
            p.drawRoundedRect(box, kSwatchRadius, kSwatchRadius);
        }
    }

private:
    QRgb m_rgb;
};

// Six upper-case hexadecimal digits of the red, green and blue.
QString _hex(QRgb rgb) {
    // The mask drops the alpha, and the padding keeps leading zeros: 0xFF00000F gives "00000F".
    return QString::number(rgb & 0xFFFFFF, 16).rightJustified(6, u'0').toUpper();
}

}  // namespace

// The largest channel picks the part of the colour circle and the difference of the other two the
// place in it. For 0xFF1D3328 (29, 51, 40) green is largest and d is 22/255, so the value is 0.2,
// the saturation 22/51 and the hue 60 * (11/22 + 2) = 150.
HsvColor hsvOf(const QColor& color) {
    const QRgb rgb = color.rgba();
    const double r = qRed(rgb) / 255.0, g = qGreen(rgb) / 255.0, b = qBlue(rgb) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    HsvColor hsv;
    hsv.alpha = qAlpha(rgb);
    hsv.value = max;
    hsv.saturation = max == 0 ? 0 : d / max;
    // Greys must leave here, since the branches below divide by d.
    if (d == 0) {
        hsv.hue = 0;
    } else if (max == r) {
        // Adding 6 keeps the hue from going negative when blue exceeds green: (217, 154, 174)
        // gives -20/63 + 6, a hue of about 341. Where green is the larger, fmod takes the 6 off
        // again.
        hsv.hue = 60 * std::fmod((g - b) / d + 6, 6);
    } else if (max == g) {
        hsv.hue = 60 * ((b - r) / d + 2);
    } else {
        hsv.hue = 60 * ((r - g) / d + 4);
    }
    return hsv;
}

// Undoes hsvOf: c is the spread between the largest and smallest channel, x the middle channel
// above the smallest, and m the smallest itself. For hue 150, saturation 22/51 and value 0.2, the
// sector is 2.5, c is 22/255, x is 11/255 and m is 29/255, which gives (29, 51, 40) again.
QColor colorOf(const HsvColor& hsv) {
    // Components that are not finite become 0, because clamp lets a NaN through and the cast to
    // int below has no defined result for one. The outer fmod keeps the sector under 6.
    const double h = std::isfinite(hsv.hue) ? std::fmod(std::clamp(hsv.hue, 0.0, 360.0), 360.0) : 0;
    const double s = std::isfinite(hsv.saturation) ? std::clamp(hsv.saturation, 0.0, 1.0) : 0;
    const double v = std::isfinite(hsv.value) ? std::clamp(hsv.value, 0.0, 1.0) : 0;
    const double c = v * s;
    const double sector = h / 60;
    const double x = c * (1 - std::abs(std::fmod(sector, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    const double m = v - c;
    const auto channel = [m](double f) { return int(std::lround((f + m) * 255)); };
    return QColor::fromRgba(
        qRgba(channel(r), channel(g), channel(b), std::clamp(hsv.alpha, 0, 255)));
}

const QList<QRgb>& ColorChooser::readyColors() {
    // Built once, on the first call. The constructor makes the swatches in this order, so a
    // position here is also the index for swatch().
    static const QList<QRgb> colors = {
        0xFFFFFFFF, 0xFFF8F5EE, 0xFFF1E4C9, 0xFFDDEFE4, 0xFFDCE8F5, 0xFFF3DDE4,
        0xFFBDBDBD, 0xFF7A7A7A, 0xFF4A3622, 0xFF1D3328, 0xFF1E2329, 0xFF000000,
        0xFFC9CED4, 0xFFE0C98F, 0xFF9CC5A8, 0xFF8DB4E0, 0xFFD99AAE, 0xFF3A3A5C,
    };
    return colors;
}

ColorChooser::ColorChooser(const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color), m_hsv(hsvOf(color)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* swatches = new FlowLayout(nullptr, kSwatchGap, kSwatchGap);
    for (QRgb rgb : readyColors()) {
        auto* swatch = new Swatch(rgb, this);
        // A swatch replaces all components at once, so choosing a grey also moves the hue slider
        // to 0.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, rgb] { _set(hsvOf(QColor::fromRgba(rgb))); });
        swatches->addWidget(swatch);
        m_swatches.append(swatch);
    }
    column->addLayout(swatches);
    // Each slider's function copies m_hsv at the moment of the move and replaces one component, so
    // the other two and the alpha carry over.
    m_hue = _hsvSlider(m_hueLabel, "hsv-hue", 360, [this](double v) {
        HsvColor h = m_hsv;
        h.hue = v;
        return h;
    });
    m_saturation = _hsvSlider(m_saturationLabel, "hsv-sat", 1, [this](double v) {
        HsvColor h = m_hsv;
        h.saturation = v;
        return h;
    });
    m_brightness = _hsvSlider(m_brightnessLabel, "hsv-val", 1, [this](double v) {
        HsvColor h = m_hsv;
        h.value = v;
        return h;
    });
    // Both calls write to the labels, sliders and swatches, so they come after all of these exist.
    retranslate();
    _show();
}

StepSlider* ColorChooser::_hsvSlider(ElidedLabel*& label, const char* key, double maximum,
                                     std::function<HsvColor(double)> with) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label = new ElidedLabel(TextRole::bodySmall, 1, this);
    label->setFixedWidth(kSliderLabelWidth);
    auto* slider = new StepSlider(this);
    slider->setObjectName(QString::fromLatin1(key));
    slider->setRange(0, maximum, 0);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addWidget(slider, 1);
    // The cast holds because the constructor installs the vertical layout before it asks for the
    // first slider.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(slider, &StepSlider::valueChanged, this,
            [this, with = std::move(with)](double v) { _set(with(v)); });
    return slider;
}

void ColorChooser::retranslate() {
    const AppLocalizations& l = L10n::current();
    for (QAbstractButton* button : m_swatches)
        button->setAccessibleName(
            msg::settingsSwatch(l, _hex(static_cast<Swatch*>(button)->rgb())));
    m_hueLabel->setText(l.text(msg::settingsHue));
    m_saturationLabel->setText(l.text(msg::settingsSaturation));
    m_brightnessLabel->setText(l.text(msg::settingsBrightness));
    m_hue->setAccessibleName(l.text(msg::settingsHue));
    m_saturation->setAccessibleName(l.text(msg::settingsSaturation));
    m_brightness->setAccessibleName(l.text(msg::settingsBrightness));
}

// With m_hsv at hue 200 and value 0, being given opaque black keeps the hue at 200, while a fresh
// hsvOf would throw the slider back to 0.
void ColorChooser::setColor(const QColor& color) {
    m_color = color;
    // The HSV form stays while it still makes this colour.
    if (colorOf(m_hsv).rgba() != color.rgba()) m_hsv = hsvOf(color);
    _show();
}

void ColorChooser::_set(const HsvColor& hsv) {
    // Stored before the signal, so a listener that answers with setColor finds an HSV form that
    // already makes this colour, and the sliders stay put.
    m_hsv = hsv;
    _show();
    Q_EMIT changed(colorOf(hsv));
}

void ColorChooser::_show() {
    // The comparison includes the alpha, so a translucent colour marks no swatch.
    for (QAbstractButton* button : m_swatches)
        button->setChecked(static_cast<Swatch*>(button)->rgb() == m_color.rgba());
    m_hue->setValue(m_hsv.hue);
    m_saturation->setValue(m_hsv.saturation);
    m_brightness->setValue(m_hsv.value);
}

#include "moc_colour_chooser.cpp"

#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class ElidedLabel;
class QAbstractButton;
class StepSlider;

// A colour in the HSV (hexcone) model: hue 0 ... 360 degrees, saturation and value 0 ... 1,
// and the colour's alpha (0 ... 255).
struct HsvColor {
    double hue = 0;
    double saturation = 0;
    double value = 0;
    int alpha = 255;

    bool operator==(const HsvColor& other) const = default;
};

// The HSV form of a colour: value the largest channel fraction, saturation (largest −
// smallest) / largest (0 for black), hue 0 for greys. Qt's own conversion gives greys a hue of
// −1, which is why the chooser has its own.
HsvColor hsvOf(const QColor& color);
// The colour of an HSV value: each channel rounded to the nearest of 0 ... 255, the alpha
// carried over; components outside their ranges are clamped, a hue of 360 is 0.
QColor colorOf(const HsvColor& hsv);

// The colour chooser of the background tab: 18 ready colours (the one equal to `color` marked)
// and hue, saturation and brightness sliders. It keeps its own HSV form of the colour, taken
// anew only when the colour it is given differs from that form's colour, so a hue or
// saturation that leaves the colour unchanged (on black, white or grey) stays where it was
// put. Every step emits `changed` with the new opaque-or-carried colour at once.
class ColorChooser : public QWidget {
    Q_OBJECT
public:
    // The ready colours, in order; all opaque.
    static const QList<QRgb>& readyColors();

    explicit ColorChooser(const QColor& color, QWidget* parent = nullptr);

    // The colour being edited, from the settings; see the class comment for the HSV form.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    const HsvColor& hsv() const { return m_hsv; }
    // The chooser's own step: takes `hsv`, shows it, and emits `changed` with its colour.
    void _set(const HsvColor& hsv);

    QAbstractButton* swatch(int index) const { return m_swatches.value(index); }
    StepSlider* hueSlider() const { return m_hue; }
    // Words again in the current language.
    void retranslate();

Q_SIGNALS:
    void changed(QColor color);

private:
    StepSlider* _hsvSlider(ElidedLabel*& label, const char* key, double maximum,
                           std::function<HsvColor(double)> with);
    void _show();

    QColor m_color;
    HsvColor m_hsv;
    QList<QAbstractButton*> m_swatches;
    ElidedLabel* m_hueLabel = nullptr;
    ElidedLabel* m_saturationLabel = nullptr;
    ElidedLabel* m_brightnessLabel = nullptr;
    StepSlider* m_hue;
    StepSlider* m_saturation;
    StepSlider* m_brightness;
};

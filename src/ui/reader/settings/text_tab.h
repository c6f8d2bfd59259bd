#pragma once

#include <QList>

#include "ui/reader/settings/settings_rows.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class StepSlider;

// The first tab of the reading settings: the font family, the font size, the weight, the line
// spacing, the alignment and hyphenation ("fontFamily", "fontSize", "weight", "lineHeight",
// "align", "hyphenation").
class TextTab : public SettingsTab {
    Q_OBJECT
public:
    static constexpr double kMinSize = 10;
    static constexpr double kMaxSize = 40;

    TextTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent = nullptr);
    void setSettings(const ReaderSettings& settings) override;

    // The font size from the stored one plus `d` (±1), kept within 10 ... 40.
    void _step(int d);
    // The font size x, kept within 10 ... 40.
    void _size(double x);

    // The font tiles in the order of the offered families; the size row and its value text.
    const QList<QAbstractButton*>& fontTiles() const { return m_tiles; }
    StepSlider* sizeSlider() const { return m_sizeSlider; }
    QString sizeText() const;

private:
    SettingsHeading* m_fontHeading;
    QList<QAbstractButton*> m_tiles;
    SettingsHeading* m_sizeHeading;
    QPushButton* m_minus;
    StepSlider* m_sizeSlider;
    QPushButton* m_plus;
    QLabel* m_sizeText;
    ChoiceRow* m_weight;
    SliderRow* m_lineHeight;
    ChoiceRow* m_align;
    SwitchRow* m_hyphenation;
};

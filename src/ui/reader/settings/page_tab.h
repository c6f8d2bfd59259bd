#pragma once

#include "ui/reader/settings/settings_rows.h"

class WindowSizeWatch;

// The third tab of the reading settings: the page margins, the paragraph indent and spacing,
// and how the book is turned ("marginH", "marginV", "firstLineIndent", "paragraphSpacing",
// "pagedMode", "animation", "twoPageSpread"). The animation and two-page rows show only in page
// mode, the two-page row only while the window is at least 1100 wide.
class PageTab : public SettingsTab {
    Q_OBJECT
public:
    static constexpr double kTwoPagesWindowWidth = 1100;

    PageTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent = nullptr);
    ~PageTab() override;
    void setSettings(const ReaderSettings& settings) override;

    SliderRow* marginHRow() const { return m_marginH; }
    SliderRow* marginVRow() const { return m_marginV; }
    SliderRow* indentRow() const { return m_indent; }
    SliderRow* spacingRow() const { return m_spacing; }
    ChoiceRow* animationRow() const { return m_animation; }
    SwitchRow* twoPagesRow() const { return m_twoPages; }

private:
    SettingsHeading* m_marginsHeading;
    SliderRow* m_marginH;
    SliderRow* m_marginV;
    SettingsHeading* m_paragraphsHeading;
    SliderRow* m_indent;
    SliderRow* m_spacing;
    SettingsHeading* m_turningHeading;
    ChoiceRow* m_mode;
    ChoiceRow* m_animation;
    SwitchRow* m_twoPages;
    WindowSizeWatch* m_window;
};

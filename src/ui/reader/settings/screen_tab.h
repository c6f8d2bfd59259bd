#pragma once

#include "ui/reader/settings/settings_rows.h"

// The fourth tab of the reading settings: full screen, keeping the screen on and the dimming
// ("fullscreen", "keepScreenOn", "dim"). "volumeKeys" and "lockOrientation" have no control.
class ScreenTab : public SettingsTab {
    Q_OBJECT
public:
    ScreenTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent = nullptr);
    void setSettings(const ReaderSettings& settings) override;

    SwitchRow* fullscreenRow() const { return m_fullscreen; }
    SwitchRow* keepScreenOnRow() const { return m_keepOn; }
    SliderRow* dimRow() const { return m_dim; }

private:
    SwitchRow* m_fullscreen;
    SwitchRow* m_keepOn;
    SliderRow* m_dim;
};

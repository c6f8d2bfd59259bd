/*
 * Builds three rows once and refills them on every setSettings call. A row emits the value the
 * user asked for, its handler sends a function that copies the settings with that one key
 * replaced, and the row is filled again when setSettings brings the new settings. No handler
 * touches a row directly.
 */
#include "ui/reader/settings/screen_tab.h"

#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/reader_settings_messages.h"
#include "ui/reader/settings/setting_values.h"

ScreenTab::ScreenTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent)
    : SettingsTab(std::move(update), parent) {
    QVBoxLayout* list = column();
    m_fullscreen = new SwitchRow;
    m_fullscreen->setObjectName(QStringLiteral("fullscreen-switch"));
    m_keepOn = new SwitchRow;
    m_keepOn->setObjectName(QStringLiteral("keep-screen-on-switch"));
    m_dim = new SliderRow(QStringLiteral("dim-slider"));
    list->addWidget(m_fullscreen);
    list->addWidget(m_keepOn);
    addSpace(8);
    list->addWidget(m_dim);
    list->addStretch(1);
    connect(m_fullscreen, &SwitchRow::changed, this, [this](bool on) {
        // `on` is captured by copy, since the change may be applied after this handler has
        // returned.
        send([on](const ReaderSettings& s) { return s.copyWith({.fullscreen = on}); },
             "full screen");
    });
    connect(m_keepOn, &SwitchRow::changed, this, [this](bool on) {
        send([on](const ReaderSettings& s) { return s.copyWith({.keepScreenOn = on}); },
             "keep screen on");
    });
    // A multiple of 1/80 as the slider gives it: one per cent of the shown opacity.
    connect(m_dim, &SliderRow::changed, this, [this](double v) {
        send([v](const ReaderSettings& s) { return s.copyWith({.dim = v}); }, "dimming");
    });
    // Comes last: setSettings writes to all three rows, so they must exist by then.
    setSettings(settings);
}

void ScreenTab::setSettings(const ReaderSettings& settings) {
    m_settings = settings;
    const AppLocalizations& l = L10n::current();
    m_fullscreen->setFields(l.text(msg::settingsFullscreen),
                            l.text(msg::settingsFullscreenSubtitle), settings.fullscreen());
    m_keepOn->setFields(l.text(msg::settingsKeepScreenOn),
                        l.text(msg::settingsKeepScreenOnSubtitle), settings.keepScreenOn());
    // The page is darkened by black at 0.8 × dim, which is the percentage shown.
    const double dim = sliderValue(settings.dim(), 0, 1);
    // A stored 0.5 reads 40 per cent (0.5 × 80) and full dimming reads 80. With 80 divisions each
    // slider step moves the text by exactly one.
    m_dim->setFields({l.text(msg::settingsDimming),
                      withUnit(QString::number(roundedTimes(dim, 80)), SettingUnit::percent), dim,
                      0, 1, 80});
}

#include "moc_screen_tab.cpp"

// Views of the reading settings panel over the reader: every tab as a side panel and as a
// bottom sheet, the colour chooser with the contrast warning, the reset question, and the
// panel over the scroll view and over a spread of two pages.

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <functional>

#include "base/detached_task.h"
#include "ui/common/kit/side_panel.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/settings/background_tab.h"
#include "ui/reader/settings/reader_settings_panel.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace settings_views {
namespace {

ReaderSettings _same(const ReaderSettings& r) { return r; }

// The reader of the fixture book with the settings changed, and the panel open over it on a
// tab; ready once the side panel stands in place and the page has followed its width.
void _settings(Snapshot& s, const char* theme, SettingsChange change, ReaderSettingsPanel::Tab tab,
               std::function<void(ReaderSettingsPanel&)> then = {}) {
    readerWith(s, theme, std::move(change), [&s, tab, then](ReaderScreen& screen) {
        startDetached(showReaderSettingsPanel(&screen, screen.state()),
                      QStringLiteral("snapshot: settings"));
        QCoreApplication::processEvents();
        auto* panel =
            s.root->findChild<ReaderSettingsPanel*>(QStringLiteral("reader-settings-panel"));
        if (!panel) return;
        panel->setCurrentTab(tab);
        if (then) then(*panel);
        QPointer<SidePanelLayer> side = s.root->findChild<SidePanelLayer*>();
        QPointer<ReaderScreen> reader(&screen);
        s.ready = [side, reader] {
            return (!side || !side->isSliding()) &&
                   (!reader || !reader->state().paging().resizePending());
        };
    });
}

void _text(Snapshot& s) { _settings(s, "paper", _same, ReaderSettingsPanel::textTab); }
void _background(Snapshot& s) { _settings(s, "sepia", _same, ReaderSettingsPanel::backgroundTab); }
void _page(Snapshot& s) { _settings(s, "paper", _same, ReaderSettingsPanel::pageTab); }
void _screen(Snapshot& s) {
    _settings(
        s, "paper", [](const ReaderSettings& r) { return r.copyWith({.dim = 0.3}); },
        ReaderSettingsPanel::screenTab);
}

// Custom colours of too little contrast, the chooser on the text colour.
ReaderSettings _lowContrast(const ReaderSettings& r) {
    return r.copyWith({.themeId = QStringLiteral("custom"),
                       .customBg = QColor::fromRgba(0xFFDCE8F5),
                       .customText = QColor::fromRgba(0xFF8DB4E0)});
}

void _customWarning(Snapshot& s) {
    _settings(s, "paper", _lowContrast, ReaderSettingsPanel::backgroundTab,
              [](ReaderSettingsPanel& panel) { panel.background()->setEditingText(true); });
}

// The colour section scrolled into view.
void _customWarningScrolled(Snapshot& s) {
    _settings(s, "paper", _lowContrast, ReaderSettingsPanel::backgroundTab,
              [](ReaderSettingsPanel& panel) {
                  panel.background()->setEditingText(true);
                  QCoreApplication::processEvents();
                  panel.background()->ensureWidgetVisible(panel.background()->customSection(), 0,
                                                          0);
              });
}

// The end of the background tab: the day and night themes.
void _dayNight(Snapshot& s) {
    _settings(
        s, "paper",
        [](const ReaderSettings& r) { return r.copyWith({.dayThemeId = QStringLiteral("sepia")}); },
        ReaderSettingsPanel::backgroundTab,
        [](ReaderSettingsPanel& panel) {
            QCoreApplication::processEvents();
            QScrollBar* bar = panel.background()->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
}

void _reset(Snapshot& s) {
    _settings(s, "paper", _same, ReaderSettingsPanel::textTab, [](ReaderSettingsPanel& panel) {
        startDetached(panel._reset(), QStringLiteral("snapshot: reset"));
    });
}

void _scrollMode(Snapshot& s) {
    _settings(
        s, "night", [](const ReaderSettings& r) { return r.copyWith({.pagedMode = false}); },
        ReaderSettingsPanel::pageTab);
}

void _spread(Snapshot& s) { _settings(s, "paper", twoPages, ReaderSettingsPanel::pageTab); }

}  // namespace

const ViewRegistration kSettingsViews{{
    {"settings-text", {1280, 800}, _text},
    {"settings-background", {1280, 800}, _background},
    {"settings-page", {1280, 800}, _page},
    {"settings-screen", {1280, 800}, _screen},
    {"settings-custom-warning", {1280, 800}, _customWarning},
    {"settings-custom-warning-scrolled", {1280, 800}, _customWarningScrolled},
    {"settings-day-night", {1280, 800}, _dayNight},
    {"settings-reset", {1280, 800}, _reset},
    {"settings-text-sheet", {700, 800}, _text},
    {"settings-background-sheet", {700, 800}, _background},
    {"settings-page-sheet", {700, 800}, _page},
    {"settings-screen-sheet", {700, 800}, _screen},
    {"settings-custom-warning-sheet", {700, 800}, _customWarningScrolled},
    {"settings-scroll-mode", {1280, 800}, _scrollMode},
    {"settings-spread", {1600, 900}, _spread},
}};

}  // namespace settings_views
}  // namespace snap

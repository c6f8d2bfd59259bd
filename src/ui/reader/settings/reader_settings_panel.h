#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <functional>

#include "ui/reader/settings/settings_rows.h"

class BackgroundTab;
class ElidedLabel;
class IconButton;
class PageTab;
class QPushButton;
class QStackedWidget;
class ReaderHandle;
class Scheduler;
class ScreenTab;
class TabBar;
class TextTab;

// The reading settings panel: a header with the title and a close button, the four tabs
// (text, background, page, screen; the first chosen when it opens) and under a divider the
// button that resets every setting. It keeps no settings of its own: it shows those it is given
// at every change of the store (the chosen tab stays), and each control sends its change at
// once through `update`.
class ReaderSettingsPanel : public QWidget {
    Q_OBJECT
public:
    enum Tab { textTab = 0, backgroundTab, pageTab, screenTab };

    ReaderSettingsPanel(const ReaderSettings& settings, SettingsUpdate update,
                        std::function<void()> close, QWidget* parent = nullptr);

    // Shows the settings (also the words again, after a change of language).
    void setSettings(const ReaderSettings& settings);

    int currentTab() const;
    void setCurrentTab(int tab);

    // Asks whether to reset; on yes hands the defaults to `update` and waits for the write.
    QCoro::Task<> _reset();

    TabBar* tabBar() const { return m_tabs; }
    TextTab* text() const { return m_text; }
    BackgroundTab* background() const { return m_background; }
    PageTab* page() const { return m_page; }
    ScreenTab* screen() const { return m_screen; }

private:
    ReaderSettings m_settings;
    SettingsUpdate m_update;
    std::function<void()> m_closeAction;
    ElidedLabel* m_title;
    IconButton* m_close;
    TabBar* m_tabs;
    QStackedWidget* m_pages;
    TextTab* m_text;
    BackgroundTab* m_background;
    PageTab* m_page;
    ScreenTab* m_screen;
    QPushButton* m_reset;
};

// The panel's two forms: below this window width a bottom sheet of this share of the window's
// height (measured once) and at most this wide; from it a side panel this wide, for which the
// reader keeps the width free at its right edge.
constexpr double kSettingsSideFromWidth = 800;
constexpr double kSettingsSheetHeightShare = 0.56;
constexpr int kSettingsSheetMaxWidth = 680;
constexpr int kSettingsSideWidth = 400;

// Closes the reader's menu and opens the reading settings over the reader screen `context` (its
// window's SettingsStore and overlay host); completes once the panel has closed: as a bottom
// sheet on a window narrower
// than 800 (or of no known width), else as a side panel, with the width kept free on the
// reader while it is open. Every change goes through the reader's `updateSettings`. The side
// panel slides on `scheduler` (none: the system's).
QCoro::Task<> showReaderSettingsPanel(QWidget* context, ReaderHandle& reader,
                                      Scheduler* scheduler = nullptr);

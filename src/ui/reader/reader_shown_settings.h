#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

#include "settings/reader_settings.h"

class ScheduledCall;
class SettingsStore;

// The reader settings the screen shows, and the reader's own changes to them. They follow the
// settings store, except that a change that needs a new pagination within kFrame of the last
// pages laid out waits for the frame's end and is shown then, with the newest settings: a slider
// being dragged paginates once a frame, and the pages shown meanwhile keep the settings they
// were laid out with. UI thread only.
class ReaderShownSettings : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFrame{16};

    // `frameTimer` runs the wait for the frame's end; it must outlive this object.
    explicit ReaderShownSettings(ScheduledCall& frameTimer, QObject* parent = nullptr);

    // The store's settings are shown from now on (none: the defaults); the store must outlive
    // this object. `follow` then shows each of its changes; `close` stops that.
    void begin(SettingsStore* store);
    void follow();
    void close();

    // The settings shown: the store's, except while a change waits for its frame.
    const ReaderSettings& settings() const;
    // A change of the settings waits for its frame.
    bool pending() const;
    // The book's pages were just laid out with the settings shown; the frame counts from now.
    void pagesLaidOut();

    // A change through the store: applied, announced and written (nothing without a store).
    QCoro::Task<> update(std::function<ReaderSettings(const ReaderSettings&)> change);
    // The menu's day/night switch.
    void dayNight();
    // Sets the full-screen setting (default: the opposite of the store's, a change still waiting
    // for its frame included).
    void setFullscreen(std::optional<bool> on = std::nullopt);
    // The type size one point larger (1) or smaller (-1), within the text tab's bounds.
    void stepFontSize(int step);

Q_SIGNALS:
    // Other settings are shown; `newPages` when those the pages are laid out with changed.
    void shown(bool newPages);

private:
    void storeChanged();
    void show();
    bool needPages() const;
    bool changing() const { return m_store && !m_closed; }

    ScheduledCall& m_frameTimer;
    SettingsStore* m_store = nullptr;
    bool m_closed = false;
    // None before `begin`.
    std::optional<ReaderSettings> m_shown;
    // When the last pages were laid out after a change, on the timer's scheduler.
    std::optional<std::chrono::milliseconds> m_lastLayout;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <functional>
#include <memory>

#include "settings/reader_settings.h"

class PreferencesStore;

// Holds the current reader settings for the whole run, tells listeners of each change and keeps
// the settings in the preference "reader_settings_v1". Used on the UI thread only.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // The preference that holds the JSON text of the settings.
    static const QString kPreferenceKey;

    // A store with the stored settings, or the defaults when none are stored or the stored text
    // is no JSON object. A failure of the preferences store passes on. `preferences` must
    // outlive the store.
    static std::unique_ptr<SettingsStore> load(PreferencesStore& preferences,
                                               QObject* parent = nullptr);

    const ReaderSettings& settings() const { return m_settings; }

    // Applies `change` to the current settings. When the result equals them nothing happens;
    // otherwise the result becomes current, changed() is emitted, and then the preference is
    // written. A failed write fails the task (PreferencesException); the new settings stay.
    QCoro::Task<> update(std::function<ReaderSettings(const ReaderSettings&)> change);

Q_SIGNALS:
    // Emitted synchronously inside update(), before the preference is written.
    void changed(const ReaderSettings& settings);

private:
    SettingsStore(PreferencesStore& preferences, ReaderSettings settings, QObject* parent);

    PreferencesStore& m_preferences;
    ReaderSettings m_settings;
};

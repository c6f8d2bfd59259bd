#include "settings/settings_store.h"

#include <QtGlobal>
#include <nlohmann/json.hpp>

#include "core/model/bounded_json.h"
#include "settings/preferences_store.h"

const QString SettingsStore::kPreferenceKey = QStringLiteral("reader_settings_v1");

SettingsStore::SettingsStore(PreferencesStore& preferences, ReaderSettings settings,
                             QObject* parent)
    : QObject(parent), m_preferences(preferences), m_settings(std::move(settings)) {}

std::unique_ptr<SettingsStore> SettingsStore::load(PreferencesStore& preferences, QObject* parent) {
    ReaderSettings settings;
    if (const auto text = preferences.getString(kPreferenceKey)) {
        // Text that is no JSON, or JSON that is no object, leaves the defaults without a word;
        // so does text far larger or deeper than any settings.
        constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
        const auto json = bounded_json::parse(text->toStdString(), kMaxSettingsBytes);
        if (!json.is_discarded() && json.is_object()) settings = ReaderSettings::fromJson(json);
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(preferences, settings, parent));
}

QCoro::Task<> SettingsStore::update(std::function<ReaderSettings(const ReaderSettings&)> change) {
    ReaderSettings next = change(m_settings);
    if (next == m_settings) co_return;
    m_settings = std::move(next);
    Q_EMIT changed(m_settings);
    // A listener may have updated again while being told; writing what is current then keeps
    // the last change in the preference rather than this one.
    try {
        m_preferences.setString(kPreferenceKey, m_settings.toJsonText());
    } catch (const PreferencesException& e) {
        qWarning("reader settings not saved: %s", e.what());
        throw;
    }
}

#include "moc_settings_store.cpp"

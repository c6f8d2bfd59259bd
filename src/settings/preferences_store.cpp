#include "settings/preferences_store.h"

#include <QHash>
#include <QMetaType>
#include <QSettings>
#include <optional>

namespace {

QString _statusText(QSettings::Status status) {
    switch (status) {
        case QSettings::NoError:
            return QStringLiteral("no error");
        case QSettings::AccessError:
            return QStringLiteral("access denied");
        case QSettings::FormatError:
            return QStringLiteral("malformed file");
    }
    return QStringLiteral("unknown error");
}

std::optional<QString> _asString(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return std::nullopt;
    }
}

// INI files keep booleans as the texts "true" and "false".
std::optional<bool> _asBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (const auto s = _asString(v)) {
        if (*s == QLatin1String("true")) return true;
        if (*s == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

}  // namespace

QSettingsPreferencesStore::QSettingsPreferencesStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Lunoka"),
                                             QStringLiteral("LunokaReader"))) {}

QSettingsPreferencesStore::QSettingsPreferencesStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QSettingsPreferencesStore::~QSettingsPreferencesStore() = default;

std::optional<QString> QSettingsPreferencesStore::getString(const QString& key) const {
    if (!m_settings->contains(key)) return std::nullopt;
    return _asString(m_settings->value(key));
}

std::optional<bool> QSettingsPreferencesStore::getBool(const QString& key) const {
    if (!m_settings->contains(key)) return std::nullopt;
    return _asBool(m_settings->value(key));
}

void QSettingsPreferencesStore::setString(const QString& key, const QString& value) {
    write(key, value);
}

void QSettingsPreferencesStore::setBool(const QString& key, bool value) { write(key, value); }

void QSettingsPreferencesStore::remove(const QString& key) { write(key, QVariant()); }

void QSettingsPreferencesStore::write(const QString& key, const QVariant& value) {
    // QSettings keeps the first error it met for good (a malformed file when it was read, an
    // earlier failed write), so only a fresh object can tell how this write went.
    if (m_settings->status() != QSettings::NoError) reopen();
    const std::optional<QVariant> previous =
        m_settings->contains(key) ? std::optional(m_settings->value(key)) : std::nullopt;
    if (value.isValid())
        m_settings->setValue(key, value);
    else
        m_settings->remove(key);
    // setValue only fills the cache; sync() writes the file and records how that went.
    m_settings->sync();
    QSettings::Status status = m_settings->status();
    if (status == QSettings::FormatError) {
        // Left over from reading a malformed file; a successful sync has replaced it whole.
        reopen();
        status = m_settings->status();
    }
    if (status == QSettings::NoError) return;
    // Reads must not see a value that is not stored.
    if (previous)
        m_settings->setValue(key, *previous);
    else
        m_settings->remove(key);
    throw PreferencesException(QStringLiteral("Could not write the preference ") + key +
                               QStringLiteral(" to ") + m_settings->fileName() +
                               QStringLiteral(": ") + _statusText(status));
}

void QSettingsPreferencesStore::reopen() {
    // What is in memory is what was read or stored; a file that can no longer be read must
    // not take it away.
    QHash<QString, QVariant> values;
    for (const QString& key : m_settings->allKeys()) values.insert(key, m_settings->value(key));
    const QString file = m_settings->fileName();
    m_settings.reset();
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (m_settings->value(it.key()) != it.value()) m_settings->setValue(it.key(), it.value());
    }
}

std::optional<QString> MemoryPreferencesStore::getString(const QString& key) const {
    const auto it = m_values.constFind(key);
    return it == m_values.cend() ? std::nullopt : _asString(*it);
}

std::optional<bool> MemoryPreferencesStore::getBool(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::Bool) return std::nullopt;
    return it->toBool();
}

void MemoryPreferencesStore::setString(const QString& key, const QString& value) {
    checkWritable(key);
    m_values.insert(key, value);
    ++m_writeCount;
}

void MemoryPreferencesStore::setBool(const QString& key, bool value) {
    checkWritable(key);
    m_values.insert(key, value);
    ++m_writeCount;
}

void MemoryPreferencesStore::remove(const QString& key) {
    checkWritable(key);
    m_values.remove(key);
    ++m_writeCount;
}

void MemoryPreferencesStore::checkWritable(const QString& key) const {
    if (m_failWrites)
        throw PreferencesException(QStringLiteral("Could not write the preference ") + key);
}

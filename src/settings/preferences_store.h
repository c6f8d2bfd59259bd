#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

// A preference that could not be written (or removed); the text is for the log.
class PreferencesException : public std::runtime_error {
public:
    explicit PreferencesException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The program's key-value preferences: texts and booleans, loaded once at start and shared by
// the whole program. Reads come from memory; a write is durable when it returns and throws
// PreferencesException when it could not be stored, leaving the earlier value in place.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The text under `key`; none when absent or when the stored value is no text.
    virtual std::optional<QString> getString(const QString& key) const = 0;
    // The boolean under `key`; none when absent or when the stored value is no boolean.
    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setBool(const QString& key, bool value) = 0;
    virtual void remove(const QString& key) = 0;
};

// Preferences in an INI file through QSettings; every write is synced and its status checked.
class QSettingsPreferencesStore final : public PreferencesStore {
public:
    // The program's own file in the user's configuration folder.
    QSettingsPreferencesStore();
    // The INI file at `filePath`.
    explicit QSettingsPreferencesStore(const QString& filePath);
    ~QSettingsPreferencesStore() override;

    std::optional<QString> getString(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void setBool(const QString& key, bool value) override;
    void remove(const QString& key) override;

private:
    void write(const QString& key, const QVariant& value);
    void reopen();

    std::unique_ptr<QSettings> m_settings;
};

// Preferences held in memory, for tests; `failWrites` makes every write throw.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    std::optional<QString> getString(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void setBool(const QString& key, bool value) override;
    void remove(const QString& key) override;

    // Writes (set and remove) fail with PreferencesException while true; nothing is changed.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    // Successful writes so far.
    int writeCount() const { return m_writeCount; }

private:
    void checkWritable(const QString& key) const;

    QHash<QString, QVariant> m_values;
    bool m_failWrites = false;
    int m_writeCount = 0;
};

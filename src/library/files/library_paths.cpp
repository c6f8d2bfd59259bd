/*
 * Resolves where the library's files live, from an environment that supplies the base folders and
 * the preferences. root() takes the saved folder first, then one under the documents folder, and
 * one under application support when permission is refused. The database and covers paths both go
 * through serviceDir(), so its folder is asked for before either is returned. setRoot() writes the
 * preference that later root() calls read; no path is cached, and the only state root() changes is
 * the fallback flag.
 */
#include "library/files/library_paths.h"

#include <QDir>
#include <QStandardPaths>

#include "library/files/file_system.h"
#include "settings/preferences_store.h"

namespace {

// The platform's folders, or both under one base folder when it is given.
class SystemEnvironment final : public LibraryEnvironment {
public:
    SystemEnvironment(std::shared_ptr<PreferencesStore> preferences, QString base = {})
        : m_preferences(std::move(preferences)), m_base(std::move(base)) {}

    QString documentsDir() const override {
        // An empty base selects the platform's folder; the base "/tmp/x" gives "/tmp/x/Documents".
        if (!m_base.isEmpty()) return m_base + QStringLiteral("/Documents");
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QString appSupportDir() const override {
        if (!m_base.isEmpty()) return m_base + QStringLiteral("/Support");
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    std::optional<QString> preference(const QString& key) const override {
        return m_preferences->getString(key);
    }
    void setPreference(const QString& key, const QString& value) override {
        m_preferences->setString(key, value);
    }

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    QString m_base;
};

QString _join(const QString& folder, const char* name) {
    return QDir(folder).filePath(QString::fromLatin1(name));
}

}  // namespace

std::shared_ptr<LibraryEnvironment> systemLibraryEnvironment(
    std::shared_ptr<PreferencesStore> preferences) {
    return std::make_shared<SystemEnvironment>(std::move(preferences));
}

std::shared_ptr<LibraryEnvironment> folderLibraryEnvironment(
    const QString& base, std::shared_ptr<PreferencesStore> preferences) {
    // SystemEnvironment uses its store without a null check, so a missing one is replaced before
    // the object is built.
    if (!preferences) preferences = std::make_shared<MemoryPreferencesStore>();
    return std::make_shared<SystemEnvironment>(std::move(preferences), base);
}

QCoro::Task<bool> StoragePermission::isGranted() const { co_return true; }

LibraryPaths::LibraryPaths(std::shared_ptr<LibraryEnvironment> environment)
    : m_environment(std::move(environment)) {}

QCoro::Task<QString> LibraryPaths::root(bool create) {
    const std::optional<QString> saved =
        m_environment->preference(QString::fromLatin1(kRootPreference));
    QString folder;
    // An empty saved value counts as no value, so it can't turn the root into an empty path.
    if (saved && !saved->isEmpty()) {
        folder = *saved;
        // Each branch sets the flag, so it describes the latest call and not an earlier one.
        m_usingFallback = false;
    } else if (co_await m_permission.isGranted()) {
        folder = _join(m_environment->documentsDir(), "LunokaReader");
        m_usingFallback = false;
    } else {
        folder = co_await fallbackRoot();
        m_usingFallback = true;
    }
    // The path is returned either way; without `create` the folder may not exist yet.
    if (create) fileops::createDirectoriesDurable(folder);
    co_return folder;
}

QCoro::Task<QString> LibraryPaths::fallbackRoot() const {
    co_return _join(m_environment->appSupportDir(), "Library");
}

QCoro::Task<QString> LibraryPaths::serviceDir() const {
    const QString folder = m_environment->appSupportDir();
    fileops::createDirectories(folder);
    co_return folder;
}

QCoro::Task<QString> LibraryPaths::databasePath() const {
    // Only the folder is created here; the database file itself is left to whoever opens the path.
    const QString folder = co_await serviceDir();
    co_return _join(folder, "library.db");
}

QCoro::Task<QString> LibraryPaths::coversDir() const {
    const QString service = co_await serviceDir();
    const QString folder = _join(service, "covers");
    fileops::createDirectories(folder);
    co_return folder;
}

QCoro::Task<void> LibraryPaths::setRoot(const QString& path) {
    // The saved text has "/" separators and no "." or ".." steps: "/books/old/../new/" is stored
    // as "/books/new".
    const QString normalized = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // The folder is made before the preference names it, so a stop between the two steps leaves
    // the earlier root saved.
    fileops::createDirectoriesDurable(normalized);
    m_environment->setPreference(QString::fromLatin1(kRootPreference), normalized);
    co_return;
}

QCoro::Task<bool> LibraryPaths::ensureStoragePermission() const {
    co_return co_await m_permission.isGranted();
}

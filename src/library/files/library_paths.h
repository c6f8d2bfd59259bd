#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

class PreferencesStore;

// The platform's well-known folders and the preferences store, as the library sees them.
class LibraryEnvironment {
public:
    virtual ~LibraryEnvironment() = default;
    // The user's documents folder.
    virtual QString documentsDir() const = 0;
    // The program's application-support folder.
    virtual QString appSupportDir() const = 0;
    virtual std::optional<QString> preference(const QString& key) const = 0;
    // Durable when it returns; throws (PreferencesException) when the value was not stored.
    virtual void setPreference(const QString& key, const QString& value) = 0;
};

// The standard folders of the platform, with the preferences kept in the program's one
// checked store.
std::shared_ptr<LibraryEnvironment> systemLibraryEnvironment(
    std::shared_ptr<PreferencesStore> preferences);

// "Documents" and "Support" under `base` instead of the platform's folders, for a library kept
// apart from the user's (developer tools, tests, benchmarks); the preferences in memory unless
// a store is given.
std::shared_ptr<LibraryEnvironment> folderLibraryEnvironment(
    const QString& base, std::shared_ptr<PreferencesStore> preferences = nullptr);

// Storage access; always granted on the desktop.
class StoragePermission {
public:
    QCoro::Task<bool> isGranted() const;
};

// Where the library lives: its root folder, and the service folder with the database and covers.
class LibraryPaths {
public:
    explicit LibraryPaths(std::shared_ptr<LibraryEnvironment> environment);

    // The saved root, else Documents/LunokaReader (the fallback root without permission);
    // with `create` the folder and its parents are made.
    QCoro::Task<QString> root(bool create = true);
    // application-support/Library, not created.
    QCoro::Task<QString> fallbackRoot() const;
    // The application-support folder, created when missing.
    QCoro::Task<QString> serviceDir() const;
    // serviceDir()/library.db.
    QCoro::Task<QString> databasePath() const;
    // serviceDir()/covers, created when missing.
    QCoro::Task<QString> coversDir() const;
    // Creates the folder, then saves its normalised path as the root; a failed write of the
    // preference fails the call, and the earlier root stays saved.
    QCoro::Task<void> setRoot(const QString& path);
    QCoro::Task<bool> ensureStoragePermission() const;

    // Whether the last root() call chose the fallback root.
    bool usingFallback() const { return m_usingFallback; }

    static constexpr const char* kRootPreference = "library.root";

private:
    std::shared_ptr<LibraryEnvironment> m_environment;
    StoragePermission m_permission;
    bool m_usingFallback = false;
};

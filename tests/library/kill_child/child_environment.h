#pragma once

#include <QString>
#include <optional>

#include "library/library_paths.h"

// The folders of a durability test's library: FOLDER/Documents and FOLDER/Support; no saved
// preferences.
class ChildEnvironment final : public LibraryEnvironment {
public:
    explicit ChildEnvironment(QString base) : m_base(std::move(base)) {}
    QString documentsDir() const override { return m_base + "/Documents"; }
    QString appSupportDir() const override { return m_base + "/Support"; }
    std::optional<QString> preference(const QString&) const override { return std::nullopt; }
    void setPreference(const QString&, const QString&) override {}

private:
    QString m_base;
};

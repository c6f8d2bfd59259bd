#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Adds the paths an operation is writing (temporary files, reserved names) to the service's set
// of running work, and takes them out again when the operation ends, however it ends.
class InFlightPaths {
public:
    explicit InFlightPaths(QSet<QString>& set) : m_set(set) {}
    ~InFlightPaths() {
        for (const QString& path : m_paths) m_set.remove(path);
    }
    InFlightPaths(const InFlightPaths&) = delete;
    InFlightPaths& operator=(const InFlightPaths&) = delete;

    void add(const QString& path) {
        m_set.insert(path);
        m_paths.append(path);
    }

private:
    QSet<QString>& m_set;
    QStringList m_paths;
};

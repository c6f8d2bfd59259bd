#pragma once

#include <QString>
#include <stdexcept>

// A failed SQLite call: the engine's (extended) result code and its message.
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(int code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    // Extended result code, e.g. SQLITE_CONSTRAINT_UNIQUE.
    int code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

#pragma once

#include <QString>
#include <stdexcept>

// A failed SQLite call: the engine's (extended) result code, its message, and the operating
// system's error number of the failed file call behind it (0 when there was none).
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(int code, const QString& message, int systemErrno = 0)
        : std::runtime_error(message.toStdString()),
          m_code(code),
          m_message(message),
          m_systemErrno(systemErrno) {}
    // Extended result code, e.g. SQLITE_CONSTRAINT_UNIQUE.
    int code() const { return m_code; }
    // The primary result code, e.g. SQLITE_CONSTRAINT.
    int primaryCode() const { return m_code & 0xff; }
    const QString& message() const { return m_message; }
    // errno (GetLastError on Windows) of the file call that failed; only meaningful for
    // SQLITE_IOERR and SQLITE_CANTOPEN failures.
    int systemErrno() const { return m_systemErrno; }

private:
    int m_code;
    QString m_message;
    int m_systemErrno;
};

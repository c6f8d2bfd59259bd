#pragma once

#include <QString>
#include <stdexcept>
#include <system_error>

// A failed file operation of the library, with the operating system's error code and the path
// it concerned. Problem texts sort failures by the code.
class FileSystemException : public std::runtime_error {
public:
    FileSystemException(QString operation, QString path, std::error_code code)
        : std::runtime_error((operation + QStringLiteral(" ") + path + QStringLiteral(": ") +
                              QString::fromStdString(code.message()))
                                 .toStdString()),
          m_operation(std::move(operation)),
          m_path(std::move(path)),
          m_code(code) {}

    // What was attempted, e.g. "rename".
    const QString& operation() const { return m_operation; }
    const QString& path() const { return m_path; }
    std::error_code code() const { return m_code; }

private:
    QString m_operation;
    QString m_path;
    std::error_code m_code;
};

#pragma once

#include <QString>
#include <exception>
#include <string>

// The failure of a library operation; `message` is already in the user's language.
class LibraryException : public std::exception {
public:
    explicit LibraryException(QString message)
        : m_message(std::move(message)), m_what(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

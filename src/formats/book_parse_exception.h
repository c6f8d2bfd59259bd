#pragma once

#include <QString>
#include <exception>
#include <string>

// The failure of reading a book file; `message` is already in the user's language.
class BookParseException : public std::exception {
public:
    explicit BookParseException(QString message)
        : m_message(std::move(message)), m_what(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }
    // "BookParseException: " followed by the message.
    QString toString() const { return QStringLiteral("BookParseException: ") + m_message; }

private:
    QString m_message;
    std::string m_what;
};

#pragma once

#include <QString>
#include <compare>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

// A stored value that does not have the expected shape.
class FormatException : public std::runtime_error {
public:
    explicit FormatException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A place in a book: block index and UTF-16 offset in that block's text.
struct ReadingPosition {
    int block = 0;
    int offset = 0;

    // The start of a book.
    static constexpr ReadingPosition start() { return {0, 0}; }

    // Reads {"b": block, "c": offset}; a missing or null "c" is 0. Anything else that is not
    // two non-negative integers fails with FormatException("Bad ReadingPosition: {b: -1, c: 0}").
    static ReadingPosition fromJson(const nlohmann::ordered_json& map);
    // The same over JSON text; text that is no JSON object fails the same way, and so does
    // text longer than kMaxJsonTextLength or nested deeper than the JSON bound, unparsed.
    static ReadingPosition fromJsonText(const QString& text);
    // Far longer than any position's text (two numbers); stored text is never parsed beyond it.
    static constexpr qsizetype kMaxJsonTextLength = 4096;
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;

    int compareTo(const ReadingPosition& other) const;
    auto operator<=>(const ReadingPosition&) const = default;
    bool operator==(const ReadingPosition&) const = default;

    // "ReadingPosition(12, 340)"
    QString toString() const;
};

size_t qHash(const ReadingPosition& p, size_t seed = 0) noexcept;

template <>
struct std::hash<ReadingPosition> {
    size_t operator()(const ReadingPosition& p) const noexcept { return qHash(p); }
};

// Text form of a JSON value as a map prints in the messages: {b: -1, c: 0}, [1, 2], strings bare.
// Deep nesting, long texts and long lists are cut short with "…".
QString jsonDisplayText(const nlohmann::ordered_json& value);

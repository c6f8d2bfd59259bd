#pragma once

#include <QString>
#include <exception>
#include <optional>

class FileSystemException;
struct PickedBook;

// The copied bytes of a picked book differ from those that were analysed.
class BookContentChanged : public std::exception {
public:
    BookContentChanged();
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return "the file changed after analysis"; }

private:
    QString m_message;
};

// The words the library's operations put into their failure texts, in the user's language.
namespace import_wording {

// The short reason of a failure: the messages of our own failures, and for everything else
// (the file system's and the database's failures among them) the reasons of the catalogue,
// never the system's English words.
QString reason(const std::exception_ptr& error);
// The first letter in lower case, except in German (whose nouns keep their capital).
QString lowerFirst(const QString& message);
// Why a picked file was not read: no regular file, too large, or unreadable.
QString unreadableReason(const FileSystemException& error);
// The reason of the analysis when `error` is a failure to read the picked file itself.
std::optional<QString> sourceUnreadable(const std::exception_ptr& error, const PickedBook& book);
// A title from a file name: its last part without the book extensions.
QString titleFromName(const QString& name);

}  // namespace import_wording

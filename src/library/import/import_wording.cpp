/*
 * Turns exceptions into short reasons in the user's language and file names into titles. A stored
 * exception is rethrown to find its type: our own exceptions bring their message, file system
 * codes are mapped to catalogue texts, and the rest goes to the general error texts. The check for
 * an unreadable source uses the same wording as the general reason, but answers only when the
 * failing path is the picked file.
 */
#include "library/import/import_wording.h"

#include <algorithm>

#include "formats/book_parse_exception.h"
#include "formats/text_util.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/failure_texts/human_error.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/files/move_error.h"
#include "library/import/picked_book.h"
#include "library/library_exception.h"

// The text is looked up on construction, so it keeps the language that was current when the change
// was noticed.
BookContentChanged::BookContentChanged()
    : m_message(L10n::current().text(msg::importFileChanged)) {}

namespace import_wording {

QString lowerFirst(const QString& message) {
    // The prefix also covers regional names such as de_AT.
    if (message.isEmpty() || L10n::current().localeName().startsWith(QStringLiteral("de"))) {
        return message;
    }
    QString result = message;
    result[0] = result[0].toLower();
    return result;
}

QString reason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const LibraryException& e) {
        return lowerFirst(e.message());
    } catch (const BookContentChanged& e) {
        return e.message();
    } catch (const BookParseException& e) {
        return lowerFirst(e.message());
    } catch (const FileSystemException& e) {
        const AppLocalizations& l = L10n::current();
        // Move codes are tried before book file codes; a code that is neither gets the general
        // text.
        if (const std::optional<MoveError> move = moveError(e.code())) {
            return l.text(*move == MoveError::nameTaken ? msg::moveNameTaken
                                                        : msg::moveCopyMismatch);
        }
        if (bookFileProblem(e)) return unreadableReason(e);
        return humanError(e);
    } catch (...) {
        return humanError(std::current_exception());
    }
}

QString unreadableReason(const FileSystemException& error) {
    const AppLocalizations& l = L10n::current();
    const std::optional<BookFileProblem> problem = bookFileProblem(error);
    // An empty optional equals neither value, so a plain read error falls through to the last
    // text.
    if (problem == BookFileProblem::notRegular) return l.text(msg::importNotRegularFile);
    if (problem == BookFileProblem::tooLarge)
        return msg::importFileTooLarge(l, kMaxBookFileBytes / (1024 * 1024));
    return l.text(msg::importFileUnreadable);
}

std::optional<QString> sourceUnreadable(const std::exception_ptr& error, const PickedBook& book) {
    // A book handed over in memory has no source file that could fail.
    if (!book.path) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const FileSystemException& e) {
        // Both paths are cleaned first, so two spellings of one path still match. A failure at
        // another path, such as the copy's target, gives none.
        if (library_path::clean(e.path()) == library_path::clean(*book.path))
            return unreadableReason(e);
    } catch (...) {
    }
    return std::nullopt;
}

// Each book extension is removed at most once in this order (so .fb2.zip loses both); the name
// stays unchanged when nothing is left.
QString titleFromName(const QString& name) {
    static const char* const extensions[] = {".zip",  ".fbz", ".fb2",  ".epub", ".txt",  ".rtf",
                                             ".docx", ".pdf", ".html", ".htm",  ".xhtml"};
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString title = name.mid(slash + 1);
    for (const char* ext : extensions) {
        const QLatin1String e(ext);
        // The strict size check keeps a name that is nothing but an extension: ".pdf" stays
        // ".pdf".
        if (title.size() > e.size() && title.toLower().endsWith(e)) title.chop(e.size());
    }
    title = trimText(title);
    // " .txt" loses its extension and is then trimmed to nothing, so the full name is returned.
    return title.isEmpty() ? name : title;
}

}  // namespace import_wording

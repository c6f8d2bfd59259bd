#include "library/failure_texts/human_error.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "core/model/reading_position.h"
#include "formats/xml_document.h"
#include "l10n/l10n.h"
#include "l10n/ui_common_messages.h"
#include "library/db/database_exception.h"
#include "library/files/file_system_error.h"

namespace {

// One reason with the codes, per numbering, and the message words that give it.
struct FileReason {
    const l10n::Message& reason;
    std::vector<int> posixCodes;
    std::vector<int> windowsCodes;
    std::vector<const char*> words;  // lower case, UTF-8
};

// In the order they are tested: a message that names two reasons gets the first.
const std::vector<FileReason> kFileReasons = {
    {msg::reasonOutOfSpace,
     {ENOSPC},
     {39 /* handle disk full */, 112 /* disk full */},
     {"no space", "недостаточно места"}},
    {msg::reasonNoAccess,
     {EPERM, EACCES},
     {5 /* access denied */},
     {"permission", "отказано в доступе"}},
    {msg::reasonNotFound,
     {ENOENT},
     {2 /* file not found */, 3 /* path not found */},
     {"no such file", "не удается найти"}},
    {msg::reasonInUse,
     {EBUSY, ETXTBSY},
     {32 /* sharing violation */, 33 /* lock violation */},
     {"used by another", "занят другим"}},
};

bool _contains(const std::vector<int>& codes, int value) {
    for (int c : codes)
        if (c == value) return true;
    return false;
}

// The code in the numbering of the category it comes from; none for a foreign category.
std::optional<OsErrorCode> _osCode(const std::error_code& code) {
    if (!code) return std::nullopt;
    if (code.category() == std::generic_category())
        return OsErrorCode{OsErrorNumbering::posix, code.value()};
    if (code.category() == std::system_category()) {
#ifdef _WIN32
        return OsErrorCode{OsErrorNumbering::windows, code.value()};
#else
        return OsErrorCode{OsErrorNumbering::posix, code.value()};
#endif
    }
    return std::nullopt;
}

QString _osMessage(const std::error_code& code) {
    return code ? QString::fromStdString(code.message()) : QString();
}

// A database failure by SQLite's result code; a failed file call behind it (I/O errors,
// files that cannot be opened) by the operating system's error number when there is one.
QString _databaseReason(const DatabaseException& error) {
    const AppLocalizations& l = L10n::current();
#ifdef _WIN32
    constexpr OsErrorNumbering numbering = OsErrorNumbering::windows;
#else
    constexpr OsErrorNumbering numbering = OsErrorNumbering::posix;
#endif
    std::optional<OsErrorCode> os;
    if (error.systemErrno() != 0) os = OsErrorCode{numbering, error.systemErrno()};
    switch (error.primaryCode()) {
        case SQLITE_FULL:
            return l.text(msg::reasonOutOfSpace);
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return l.text(msg::reasonNoAccess);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return l.text(msg::reasonInUse);
        case SQLITE_CANTOPEN: {
            const QString reason = fileSystemReason(os, QString());
            return reason == l.text(msg::reasonFileFailure) ? l.text(msg::reasonNoAccess) : reason;
        }
        case SQLITE_IOERR:
            return fileSystemReason(os, QString());
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return l.text(msg::reasonMalformed);
        default:
            return l.text(msg::reasonInternal);
    }
}

bool _isFormatFailure(const std::exception& error) {
    return dynamic_cast<const FormatException*>(&error) != nullptr ||
           dynamic_cast<const XmlSyntaxError*>(&error) != nullptr ||
           dynamic_cast<const nlohmann::json::parse_error*>(&error) != nullptr ||
           dynamic_cast<const nlohmann::json::type_error*>(&error) != nullptr ||
           dynamic_cast<const nlohmann::json::out_of_range*>(&error) != nullptr;
}

}  // namespace

QString fileSystemReason(std::optional<OsErrorCode> code, const QString& text) {
    const AppLocalizations& l = L10n::current();
    const QString lower = text.toLower();
    for (const FileReason& r : kFileReasons) {
        if (code) {
            const auto& codes =
                code->numbering == OsErrorNumbering::posix ? r.posixCodes : r.windowsCodes;
            if (_contains(codes, code->value)) return l.text(r.reason);
        }
        for (const char* word : r.words)
            if (lower.contains(QString::fromUtf8(word))) return l.text(r.reason);
    }
    return l.text(msg::reasonFileFailure);
}

QString humanError(const std::exception& error) {
    if (const auto* fs = dynamic_cast<const FileSystemException*>(&error)) {
        // The operation only: the path is the user's and may hold any word.
        return fileSystemReason(_osCode(fs->code()),
                                _osMessage(fs->code()) + QLatin1Char(' ') + fs->operation());
    }
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        QString own = QString::fromStdString(fs->what());
        for (const auto* p : {&fs->path1(), &fs->path2()})
            if (!p->empty()) own.remove(QString::fromStdString(p->string()));
        return fileSystemReason(_osCode(fs->code()),
                                _osMessage(fs->code()) + QLatin1Char(' ') + own);
    }
    if (const auto* db = dynamic_cast<const DatabaseException*>(&error)) {
        return _databaseReason(*db);
    }
    const AppLocalizations& l = L10n::current();
    if (_isFormatFailure(error)) return l.text(msg::reasonMalformed);
    return l.text(msg::reasonInternal);
}

QString humanError(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return humanError(e);
    } catch (...) {
    }
    return L10n::current().text(msg::reasonInternal);
}

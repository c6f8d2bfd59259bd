/*
 * Inspects the shelf copy in a library root, moves a copy aside under a stamped name, and writes a
 * new one merged with what lies there. Inspection sorts the file into a state, or keeps the
 * exception when the read itself failed; writing picks its course from that result: stop, merge,
 * or encode the library alone. An old copy due to be set aside is renamed only from the replace
 * step, after the new bytes are encoded. Failures of the write travel in the outcome instead of
 * being thrown.
 */
#include "library/shelf_copy/shelf_copy_file.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <system_error>

#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/shelf_copy/shelf_copy_merge.h"
#include "library/shelf_copy/shelf_copy_reader.h"

using Json = nlohmann::ordered_json;

// An absent or usable copy gives an empty text; for an unreadable or too large one the wording
// depends on whether it was moved aside.
QString ShelfCopyFound::describe() const {
    const AppLocalizations& l = L10n::current();
    const QString aside = setAside ? QFileInfo(*setAside).fileName() : QString();
    switch (state) {
        case State::unreadable:
            return setAside ? msg::shelfCopyFoundSetAside(l, aside)
                            : l.text(msg::shelfCopyFoundUnreadable);
        case State::tooLarge:
            return setAside ? msg::shelfCopyFoundTooLargeSetAside(l, aside)
                            : l.text(msg::shelfCopyFoundTooLarge);
        case State::tooNew:
            return l.text(msg::shelfCopyFoundTooNew);
        case State::damaged:
            return l.text(msg::shelfCopyFoundDamaged);
        case State::folder:
            return msg::shelfCopyFoundFolder(l, kShelfCopyFileName);
        case State::absent:
        case State::usable:
            break;
    }
    return {};
}

QString ShelfCopySetAside::describe() const {
    const AppLocalizations& l = L10n::current();
    const QString file = QFileInfo(path).fileName();
    switch (why) {
        case Why::unreadable:
            return msg::shelfCopySetAside(l, file);
        case Why::tooLarge:
            return msg::shelfCopyTooLargeSetAside(l, file);
        case Why::damaged:
            return msg::shelfCopyDamagedSetAside(l, file);
        case Why::tooLargeToMerge:
            return msg::shelfCopyTooLargeToMerge(l, file);
    }
    return {};
}

QString shelfCopyPath(const QString& root) { return QDir(root).filePath(kShelfCopyFileName); }

namespace {

// The state describes the file itself, while readError means that nothing could be learned about
// it, so callers must test readError before they rely on the state.
ShelfCopyInspection inspectFile(const QString& path) {
    using State = ShelfCopyFound::State;
    ShelfCopyInspection found;
    QByteArray bytes;
    try {
        // Only a regular file, and only up to the bound, is read: a pipe cannot hold us.
        bytes = fileops::readBookFile(path, kMaxShelfCopyBytes);
    } catch (const FileSystemException& e) {
        const std::optional<BookFileProblem> problem = bookFileProblem(e);
        if (problem == BookFileProblem::tooLarge) {
            found.state = State::tooLarge;
        } else if (problem == BookFileProblem::notRegular) {
            found.state = State::unreadable;
        } else {
            found.readError = std::current_exception();
        }
        return found;
    }
    found.bytes = bytes.size();
    try {
        // Handlers are tried in order, so the two narrow ones stay ahead of FormatException;
        // otherwise a too new copy would count as unreadable and be moved aside. Anything else,
        // such as running out of memory, becomes a readError and leaves the file in place.
        found.data = readShelfCopy(bytes);
        found.state = found.data->damaged ? State::damaged : State::usable;
    } catch (const ShelfCopyTooNew&) {
        found.state = State::tooNew;
    } catch (const ShelfCopyTooLarge&) {
        found.state = State::tooLarge;
    } catch (const FormatException&) {
        found.state = State::unreadable;
    } catch (...) {
        found.readError = std::current_exception();
    }
    return found;
}

}  // namespace

ShelfCopyInspection inspectShelfCopy(const QString& root) {
    const QString path = shelfCopyPath(root);
    try {
        // The part file counts only while nothing bears the copy's own name, so a damaged copy is
        // reported as damaged even beside a whole part.
        if (fileops::exists(path)) {
            if (fileops::isDirectory(path)) {
                ShelfCopyInspection folder;
                folder.state = ShelfCopyFound::State::folder;
                return folder;
            }
            return inspectFile(path);
        }
        const QString part = path + QStringLiteral(".part");
        if (!fileops::isFile(part)) return {};
        ShelfCopyInspection fromPart = inspectFile(part);
        // A part that is damaged or fails to be read is passed over, with the same result as when
        // neither file exists.
        if (fromPart.state == ShelfCopyFound::State::usable) return fromPart;
    } catch (...) {
        ShelfCopyInspection failed;
        failed.readError = std::current_exception();
        return failed;
    }
    return {};
}

QString moveShelfCopyAside(const QString& path, const QString& stamp) {
    const QString folder = QFileInfo(path).path();
    const QString base = kShelfCopyFileName.chopped(int(QStringLiteral(".json").size()));
    constexpr int kTries = 100;
    // With stamp S the names tried end in " S.json", then " S (2).json", up to " S (100).json"; if
    // that one is taken too, the exception passes on. Any other rename error ends the loop at
    // once.
    for (int n = 1;; ++n) {
        const QString name = base + u' ' + stamp +
                             (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) +
                             QStringLiteral(".json");
        const QString aside = QDir(folder).filePath(name);
        try {
            fileops::renameNoReplace(path, aside);
        } catch (const FileSystemException& e) {
            if (e.code() == std::errc::file_exists && n < kTries) continue;
            throw;
        }
        try {
            fileops::syncDirectory(folder);
        } catch (const FileSystemException&) {
            // Moved; some file systems cannot flush a folder's entries.
        }
        return aside;
    }
}

ShelfCopyWriteOutcome writeShelfCopy(const QString& root, const QString& savedAt,
                                     const LibraryCopyRows& library,
                                     const std::optional<Json>& settings,
                                     const DeletedSinceWrite& deleted, const QString& stamp) {
    using State = ShelfCopyFound::State;
    using Why = ShelfCopySetAside::Why;
    ShelfCopyWriteOutcome outcome;
    try {
        const QString target = shelfCopyPath(root);
        ShelfCopyInspection earlier = inspectShelfCopy(root);
        // Caught by the handler below, so a copy that failed to be read stays untouched and the
        // caller gets the error.
        if (earlier.readError) std::rethrow_exception(earlier.readError);
        std::optional<Why> setAside;
        std::optional<QByteArray> bytes;
        const auto limit = std::size_t(kMaxShelfCopyBytes);
        switch (earlier.state) {
            case State::tooNew:
                return outcome;
            case State::folder:
                throw FileSystemException(QStringLiteral("write"), target,
                                          std::make_error_code(std::errc::is_a_directory));
            case State::usable:
            case State::damaged:
                // No bytes come back when the merge would outgrow the limit; tooLargeToMerge then
                // takes the place of damaged if both hold, and the library alone is encoded
                // further down.
                bytes = encodeMergedCopy(savedAt, library, settings, *earlier.data, deleted, limit);
                if (earlier.state == State::damaged) setAside = Why::damaged;
                // Kept whole beside the new copy rather than cut down.
                if (!bytes) setAside = Why::tooLargeToMerge;
                break;
            case State::unreadable:
                setAside = Why::unreadable;
                break;
            case State::tooLarge:
                setAside = Why::tooLarge;
                break;
            case State::absent:
                break;
        }
        earlier.data.reset();
        // Either size counts: a large old copy replaced by a small new one still makes
        // saveToLibrary give freed memory back.
        outcome.large = earlier.bytes >= kLargeShelfCopyBytes;
        if (!bytes) bytes = encodeLibraryCopy(savedAt, library, settings, limit);
        // A copy the next write could not read would be set aside at once.
        if (!bytes) {
            throw FileSystemException(QStringLiteral("write"), target,
                                      std::make_error_code(std::errc::file_too_large));
        }
        fileops::ReplaceSteps steps;
        // Only once the new copy is whole: a write that fails leaves the old one where it was.
        if (setAside) {
            // The new place is recorded as soon as the move succeeds, so if the replace fails
            // afterwards the outcome holds both it and the error, and saveToLibrary can send its
            // notice before rethrowing.
            steps.beforeReplace = [&] {
                outcome.setAside = ShelfCopySetAside{moveShelfCopyAside(target, stamp), *setAside};
            };
        }
        steps.deleteOldWhenMoveFails = true;
        outcome.large = outcome.large || bytes->size() >= kLargeShelfCopyBytes;
        fileops::writeFileReplacing(target, *bytes, steps);
        outcome.written = true;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>
#include <memory>

class FileOperations;

// The file steps that adding, moving and deleting books take in the library folder, each an
// RAII guard: a claimed path (one the leftover clean-up and the rescan leave alone), a file
// that is removed unless kept, an empty reservation of a final name that is released unless
// kept, and a file moved to a new name that is moved back unless committed. A guard undoes its
// step in its destructor, so an exception, an early co_return or a coroutine destroyed at a
// co_await leaves neither a claim nor a stray file. Guards share the claims with the FileSteps
// that made them and stay safe after it (and its service) are gone. The claims are guarded by
// a lock: a worker that does an operation's file steps makes and ends guards through a Handle,
// while the UI thread asks for the claims; everything else is for the UI thread.
class FileSteps {
    struct Shared;

public:
    class Handle;
    // A path an operation is writing: claimed until the guard ends.
    class Claim {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&&) = delete;
        ~Claim();
        const QString& path() const { return m_path; }

    protected:
        friend class FileSteps;
        Claim(std::shared_ptr<Shared> shared, QString path);
        // The file layer, or none for a guard moved from.
        FileOperations* files() const;
        void drop() noexcept;

        std::shared_ptr<Shared> m_shared;
        QString m_path;
    };

    // A file of this operation's own (a temporary file, or a copy not yet recorded): removed
    // when the guard ends, unless kept.
    class OwnedFile : public Claim {
    public:
        OwnedFile() = default;
        OwnedFile(OwnedFile&&) noexcept = default;
        OwnedFile& operator=(OwnedFile&&) = delete;
        ~OwnedFile();
        // The file stays (or was moved on): the guard only drops its claim.
        void keep() { m_kept = true; }
        // Removes the file now, quietly; the claim stays until the guard ends.
        void remove() noexcept;

    private:
        friend class FileSteps;
        OwnedFile(std::shared_ptr<Shared> shared, QString path)
            : Claim(std::move(shared), std::move(path)) {}
        bool m_kept = false;
    };

    // A final name claimed by an empty file: the file goes when the guard ends while it is
    // still empty, unless kept. One that received content is never removed here.
    class ReservedName : public Claim {
    public:
        ReservedName() = default;
        ReservedName(ReservedName&&) noexcept = default;
        ReservedName& operator=(ReservedName&&) = delete;
        ~ReservedName();
        void keep() { m_kept = true; }
        // Removes the empty reservation now, quietly; the claim stays until the guard ends.
        void release() noexcept;

    private:
        friend class FileSteps;
        ReservedName(std::shared_ptr<Shared> shared, QString path)
            : Claim(std::move(shared), std::move(path)) {}
        bool m_kept = false;
    };

    // A file renamed from `from()` to `path()`: renamed back when the guard ends, unless
    // committed. The new name is claimed meanwhile.
    class MovedFile : public Claim {
    public:
        MovedFile() = default;
        MovedFile(MovedFile&&) noexcept = default;
        MovedFile& operator=(MovedFile&&) = delete;
        ~MovedFile();
        // The move stands (or the caller has undone it in its own way): nothing is renamed.
        void commit() { m_committed = true; }
        // Renames the file back now; a failure passes on and leaves the guard committed, so
        // the destructor does not try again.
        void undo();

    private:
        friend class FileSteps;
        MovedFile(std::shared_ptr<Shared> shared, QString from, QString to)
            : Claim(std::move(shared), to), m_from(std::move(from)) {}
        QString m_from;
        bool m_committed = false;
    };

    // What a worker thread may use of a FileSteps: the file layer, guards and the removal of
    // emptied folders. A copy stays valid after the FileSteps is gone.
    class Handle {
    public:
        const std::shared_ptr<FileOperations>& files() const;
        [[nodiscard]] Claim claim(const QString& path) const;
        [[nodiscard]] OwnedFile own(const QString& path) const;
        [[nodiscard]] ReservedName reserved(const QString& path) const;
        // FileSteps::removeEmptyDirs.
        void removeEmptyDirs(const QString& folder, const QString& root) const;

    private:
        friend class FileSteps;
        explicit Handle(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::shared_ptr<Shared> m_shared;
    };

    explicit FileSteps(std::shared_ptr<FileOperations> files);
    FileSteps(const FileSteps&) = delete;
    FileSteps& operator=(const FileSteps&) = delete;

    const std::shared_ptr<FileOperations>& files() const;
    Handle handle() const { return Handle(m_shared); }

    [[nodiscard]] Claim claim(const QString& path);
    [[nodiscard]] OwnedFile own(const QString& path);
    // An empty file under a temporary name of this process in the folder (made, with its
    // parents, when missing), owned like own(): an operation that reserves a name there without
    // a temporary file of its own holds it until the reservation has its content, so the
    // start-up clean-up of another process takes the reservation for a live one's, and after a
    // kill finds it beside a temporary name of an ended process.
    [[nodiscard]] OwnedFile mark(const QString& folder);
    // Takes over a reservation that `path` names (made by createExclusive).
    [[nodiscard]] ReservedName reserved(const QString& path);
    // Renames `from` to `to` without replacing a file there; a failure passes on and leaves
    // nothing to undo.
    [[nodiscard]] MovedFile move(const QString& from, const QString& to);
    // Takes over a move already made from `from` to `to` (by a rename or a checked copy).
    [[nodiscard]] MovedFile moved(const QString& from, const QString& to);

    // Whether a guard claims exactly this path.
    bool claimed(const QString& path) const;
    // Whether a guard claims a path that is this one after normalisation.
    bool claimedLike(const QString& path) const;

    // Removes a file if it is there; file-system errors are swallowed.
    void deleteQuietly(const QString& file);
    // Removes the folder and its parents while they are empty, strictly below the root.
    void removeEmptyDirs(const QString& folder, const QString& root);
    // Whether a file is at the path; one that can't be looked at counts as there.
    bool fileThere(const QString& path);
    // Moves the file onto its reserved (empty) name in one step in a background worker, and
    // flushes the folder. Never replaces a file with content.
    QCoro::Task<void> replaceReserved(QString file, QString path);
    // The move of replaceReserved alone, on the calling thread.
    static void renameOntoReserved(FileOperations& files, const QString& file, const QString& path);

private:
    std::shared_ptr<Shared> m_shared;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "library/import/picked_book.h"

class PreferencesStore;

// The extensions that the picker of book files offers, in this order: fb2, zip, epub, txt,
// html, htm, xhtml, rtf, docx, pdf. The add-books flow's check for non-books lists the same.
const QStringList& bookExtensions();

// The platform operations that the shelf screens need, in this order: pick files, pick the
// library folder, save a shelf copy under a name the user chooses, pick a shelf copy. The
// application shell creates the one real instance (SystemShelfEnvironment); tests give fakes.
// All operations run on the UI thread and complete when the user has answered.
class ShelfEnvironment {
public:
    virtual ~ShelfEnvironment() = default;

    // Files the user picked (only those with one of `extensions`, lower case without the dot,
    // when given); empty when cancelled. A failure of the dialog or of reading a file without a
    // local path passes on.
    virtual QCoro::Task<QList<PickedBook>> filePicker(std::optional<QStringList> extensions) = 0;
    // The chosen folder's path; none when cancelled. The dialog opens in `startFolder` (the
    // current library folder).
    virtual QCoro::Task<std::optional<QString>> folderPicker(QString startFolder) = 0;
    // Lets the user choose where to save `bytes` under the proposed file name; true when saved,
    // false when cancelled. A failed write passes on.
    virtual QCoro::Task<bool> backupSaver(QString proposedName, QByteArray bytes) = 0;
    // The bytes of the chosen shelf copy; none when nothing was chosen. A failed read passes on.
    virtual QCoro::Task<std::optional<QByteArray>> backupPicker() = 0;

    // Book files: filePicker with bookExtensions(). The add-books flow picks only through this.
    QCoro::Task<QList<PickedBook>> pickFiles();
};

// The native dialogs through QFileDialog's static functions, over the active window.

// The picker's one filter of the extensions, named: "Books (*.fb2 *.zip …)" in the language of
// L10n::current().
QString bookFilesFilter(const QStringList& extensions);
// The open-file dialog, several files at once, titled "Choose books to add" and starting in
// `folder` (the documents folder when it is none or missing); a local file gives a picked book
// by path, anything else by its read content.
QCoro::Task<QList<PickedBook>> systemPickFiles(std::optional<QStringList> extensions = {},
                                               QString folder = {});
// systemPickFiles with bookExtensions().
QCoro::Task<QList<PickedBook>> pickBookFiles();
// The folder dialog titled "Library folder", opening in `startFolder` (or, where that is none or
// missing, in its nearest existing parent; the documents folder when none exists).
QCoro::Task<std::optional<QString>> pickLibraryFolder(QString startFolder = {});
// The save dialog titled "Save shelf", proposing `proposedName` in the documents folder.
QCoro::Task<bool> saveShelfBackupFile(QString proposedName, QByteArray bytes);
// The open-file dialog titled "Load shelf", for one "json" file.
QCoro::Task<std::optional<QByteArray>> pickShelfBackupFile();

// The environment of the running program: the four routines above. The file picker starts in
// the folder of the files picked last (kept in `preferences` when given, so also after a
// restart), else in the documents folder.
class SystemShelfEnvironment final : public ShelfEnvironment {
public:
    static constexpr const char* kPickFolderPreference = "shelf.pick_folder";

    explicit SystemShelfEnvironment(PreferencesStore* preferences = nullptr);

    // Where the next file picker starts.
    QString pickFolder() const;

    QCoro::Task<QList<PickedBook>> filePicker(std::optional<QStringList> extensions) override;
    QCoro::Task<std::optional<QString>> folderPicker(QString startFolder) override;
    QCoro::Task<bool> backupSaver(QString proposedName, QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> backupPicker() override;

private:
    PreferencesStore* m_preferences;
    QString m_lastFolder;
};

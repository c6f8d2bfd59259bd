<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="addSystemFile">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>this is a macOS or Windows system file, not a book — I skipped it</source>
        <translation>this is a macOS or Windows system file, not a book — I skipped it</translation>
    </message>
    <message id="addNotABook">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>This isn&apos;t a book or the format isn&apos;t supported</source>
        <translation>This isn&apos;t a book or the format isn&apos;t supported</translation>
    </message>
    <message id="addPickerFilterFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Books ({patterns})</source>
        <translation>Books ({patterns})</translation>
    </message>
    <message id="addPickerFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t open the file picker</source>
        <translation>Couldn&apos;t open the file picker</translation>
    </message>
    <message id="addPickerFailedMessage">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>The system didn&apos;t open the file picker. Please try again.</source>
        <translation>The system didn&apos;t open the file picker. Please try again.</translation>
    </message>
    <message id="addReadFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t read the files</source>
        <translation>Couldn&apos;t read the files</translation>
    </message>
    <message id="addReadFailedMessageFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Reason: {reason}. Please try again.</source>
        <translation>Reason: {reason}. Please try again.</translation>
    </message>
    <message id="addCopying">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying books…</source>
        <translation>Copying books…</translation>
    </message>
    <message id="addCopyingOneFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying {position} of {count}: {title}</source>
        <translation>Copying {position} of {count}: {title}</translation>
    </message>
    <message id="addAlreadyThereFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library: {title}</source>
        <translation>Already in the library: {title}</translation>
    </message>
    <message id="addCouldNotSaveFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>couldn&apos;t save: {reason}</source>
        <translation>couldn&apos;t save: {reason}</translation>
    </message>
    <message id="addSummaryFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Added {added}, already there {already}, didn&apos;t open {failed}</source>
        <translation>Added {added}, already there {already}, didn&apos;t open {failed}</translation>
    </message>
    <message id="addDidNotOpenLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Didn&apos;t open</source>
        <translation>Didn&apos;t open</translation>
    </message>
    <message id="addAlreadyThereLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library</source>
        <translation>Already in the library</translation>
    </message>
    <message id="addDone">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="headerTagline">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>My books on phone and PC</source>
        <translation>My books on phone and PC</translation>
    </message>
    <message id="tileBookCardTooltip">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>Book card</source>
        <translation>Book card</translation>
    </message>
    <message id="bookMenuRead">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Read</source>
        <translation>Read</translation>
    </message>
    <message id="bookMenuChangeAuthorSeries">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Change author and series</source>
        <translation>Change author and series</translation>
    </message>
    <message id="bookMenuDelete">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="deleteBookTitleFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete “{title}”?</source>
        <translation>Delete “{title}”?</translation>
    </message>
    <message id="deleteBookText">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>The file will be deleted from the library folder. This book&apos;s bookmarks will go too. If you need the file, choose “List only”: it will stay in the folder, and “Refresh library” won&apos;t bring the book back until you add it again.</source>
        <translation>The file will be deleted from the library folder. This book&apos;s bookmarks will go too. If you need the file, choose “List only”: it will stay in the folder, and “Refresh library” won&apos;t bring the book back until you add it again.</translation>
    </message>
    <message id="deleteBookListOnly">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>List only</source>
        <translation>List only</translation>
    </message>
    <message id="deleteBookWithFile">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete file</source>
        <translation>Delete file</translation>
    </message>
    <message id="bookDeletedWithFileFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Deleted “{title}” together with the file</source>
        <translation>Deleted “{title}” together with the file</translation>
    </message>
    <message id="bookRemovedFromListFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Removed “{title}” from the list, the file stayed in the folder</source>
        <translation>Removed “{title}” from the list, the file stayed in the folder</translation>
    </message>
    <message id="bookDeleteProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t delete</source>
        <translation>Couldn&apos;t delete</translation>
    </message>
    <message id="bookMoveConfirm">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message id="bookMovedFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Moved “{title}” to “{folder}”</source>
        <translation>Moved “{title}” to “{folder}”</translation>
    </message>
    <message id="bookMoveProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t move</source>
        <translation>Couldn&apos;t move</translation>
    </message>
    <message id="docxNoDocumentText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: the DOCX has no document text</source>
        <translation>The file is damaged: the DOCX has no document text</translation>
    </message>
    <message id="docxBrokenMarkup">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the DOCX markup</source>
        <translation>The file is damaged: couldn&apos;t read the DOCX markup</translation>
    </message>
    <message id="docxNoText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The document has no text to read</source>
        <translation>The document has no text to read</translation>
    </message>
    <message id="epubMarkupBroken">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the EPUB markup</source>
        <translation>The file is damaged: couldn&apos;t read the EPUB markup</translation>
    </message>
    <message id="epubNoPackage">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: the EPUB has no book description (OPF)</source>
        <translation>The file is damaged: the EPUB has no book description (OPF)</translation>
    </message>
    <message id="epubNoChapters">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no chapters to read</source>
        <translation>The EPUB has no chapters to read</translation>
    </message>
    <message id="epubNoText">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no text to read</source>
        <translation>The EPUB has no text to read</translation>
    </message>
    <message id="fb2ArchiveDamaged">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open the archive</source>
        <translation>The file is damaged: couldn&apos;t open the archive</translation>
    </message>
    <message id="fb2NotInArchive">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>There&apos;s no FB2 file in the archive</source>
        <translation>There&apos;s no FB2 file in the archive</translation>
    </message>
    <message id="fb2InArchiveEmpty">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: the FB2 in the archive is empty</source>
        <translation>The file is damaged: the FB2 in the archive is empty</translation>
    </message>
    <message id="fb2MarkupBroken">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the FB2 markup</source>
        <translation>The file is damaged: couldn&apos;t read the FB2 markup</translation>
    </message>
    <message id="fb2NoFictionBookRoot">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>This isn&apos;t FB2: the file has no FictionBook root element</source>
        <translation>This isn&apos;t FB2: the file has no FictionBook root element</translation>
    </message>
    <message id="pdfNotAsText">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>PDF opens in the PDF viewer, not as text</source>
        <translation>PDF opens in the PDF viewer, not as text</translation>
    </message>
    <message id="markupNestedTooDeeply">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is too complex: the markup is nested too deeply</source>
        <translation>The file is too complex: the markup is nested too deeply</translation>
    </message>
    <message id="fileDamagedOrNotBook">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is damaged or isn&apos;t a book</source>
        <translation>The file is damaged or isn&apos;t a book</translation>
    </message>
    <message id="fileEmpty">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is empty: it has no bytes at all</source>
        <translation>The file is empty: it has no bytes at all</translation>
    </message>
    <message id="htmlNoText">
        <extracomment>l10n/html_messages.h</extracomment>
        <source>The file has no text to read</source>
        <translation>The file has no text to read</translation>
    </message>
    <message id="couldNotOpenFileFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t open the file {file}: {reason}</source>
        <translation>Couldn&apos;t open the file {file}: {reason}</translation>
    </message>
    <message id="importFileUnreadable">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file can&apos;t be read — it may have been moved, or there&apos;s no access to it</source>
        <translation>the file can&apos;t be read — it may have been moved, or there&apos;s no access to it</translation>
    </message>
    <message id="importFileEmpty">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is empty</source>
        <translation>the file is empty</translation>
    </message>
    <message id="importFormatUnsupported">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>I can&apos;t read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF</source>
        <translation>I can&apos;t read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF</translation>
    </message>
    <message id="importFileDamaged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is damaged or isn&apos;t a book</source>
        <translation>the file is damaged or isn&apos;t a book</translation>
    </message>
    <message id="importNotRegularFile">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>this isn&apos;t an ordinary file but a device, a pipe or a folder, so I didn&apos;t read it</source>
        <translation>this isn&apos;t an ordinary file but a device, a pipe or a folder, so I didn&apos;t read it</translation>
    </message>
    <message id="importFileTooLargeFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is larger than {mb} MB — I won&apos;t take a book that big</source>
        <translation>the file is larger than {mb} MB — I won&apos;t take a book that big</translation>
    </message>
    <message id="moveNameTaken">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the name is already taken by another file</source>
        <translation>the name is already taken by another file</translation>
    </message>
    <message id="moveCopyMismatch">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the copy doesn&apos;t match the original</source>
        <translation>the copy doesn&apos;t match the original</translation>
    </message>
    <message id="noFreeBookFileName">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t find a free name for the book file</source>
        <translation>Couldn&apos;t find a free name for the book file</translation>
    </message>
    <message id="importFileChanged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file changed after it was checked; add it again</source>
        <translation>the file changed after it was checked; add it again</translation>
    </message>
    <message id="bookChangedAfterCheckFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}”: the file changed after it was checked. Add it again.</source>
        <translation>Couldn&apos;t add “{title}”: the file changed after it was checked. Add it again.</translation>
    </message>
    <message id="bookCopyFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t save “{title}” to the library folder {root}: {reason}. Check that there&apos;s free space on the disk and the folder is writable.</source>
        <translation>Couldn&apos;t save “{title}” to the library folder {root}: {reason}. Check that there&apos;s free space on the disk and the folder is writable.</translation>
    </message>
    <message id="bookRecordFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}” to the library list: {reason}.</source>
        <translation>Couldn&apos;t add “{title}” to the library list: {reason}.</translation>
    </message>
    <message id="bookFileMissingFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>The book file “{path}” was not found: {title}. Tap “Refresh library” — I&apos;ll check the list against the folder.</source>
        <translation>The book file “{path}” was not found: {title}. Tap “Refresh library” — I&apos;ll check the list against the folder.</translation>
    </message>
    <message id="bookMoveFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t move “{title}” to the new folder: {reason}. The book stayed where it was.</source>
        <translation>Couldn&apos;t move “{title}” to the new folder: {reason}. The book stayed where it was.</translation>
    </message>
    <message id="bookDeleteFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t delete the file “{title}”: {reason}. The book is still in the library.</source>
        <translation>Couldn&apos;t delete the file “{title}”: {reason}. The book is still in the library.</translation>
    </message>
    <message id="bookFolderRenameFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t rename the folder of “{title}”: {reason}. Everything stayed as it was. Close programs that hold files in this folder and try again.</source>
        <translation>Couldn&apos;t rename the folder of “{title}”: {reason}. Everything stayed as it was. Close programs that hold files in this folder and try again.</translation>
    </message>
    <message id="libraryDatabaseClosed">
        <extracomment>l10n/library_database_messages.h</extracomment>
        <source>The library database is already closed</source>
        <translation>The library database is already closed</translation>
    </message>
    <message id="untitledBook">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
    <message id="unknownAuthor">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Unknown author</source>
        <translation>Unknown author</translation>
    </message>
    <message id="libraryWaiting">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another library task is still running — I&apos;ll start as soon as it&apos;s done…</source>
        <translation>Another library task is still running — I&apos;ll start as soon as it&apos;s done…</translation>
    </message>
    <message id="libraryInUse">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another [Lunoka]Reader program is working with this library right now. Wait until it has finished, then start me again.</source>
        <translation>Another [Lunoka]Reader program is working with this library right now. Wait until it has finished, then start me again.</translation>
    </message>
    <message id="libraryFolderUnusableFmt">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>I couldn&apos;t start working with the library: the folder {folder} can&apos;t be written to — {reason}. Free up space on its disk or check the folder&apos;s access rights, then start me again.</source>
        <translation>I couldn&apos;t start working with the library: the folder {folder} can&apos;t be written to — {reason}. Free up space on its disk or check the folder&apos;s access rights, then start me again.</translation>
    </message>
    <message id="libraryBack">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="libraryShowAsGrid">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as grid</source>
        <translation>Show as grid</translation>
    </message>
    <message id="libraryShowAsList">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as list</source>
        <translation>Show as list</translation>
    </message>
    <message id="libraryNoBooks">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no books in the library yet</source>
        <translation>There are no books in the library yet</translation>
    </message>
    <message id="libraryNoBooksHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Add them with the “Add books” button on the shelf.</source>
        <translation>Add them with the “Add books” button on the shelf.</translation>
    </message>
    <message id="libraryNoAuthors">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no authors in the library yet</source>
        <translation>There are no authors in the library yet</translation>
    </message>
    <message id="libraryAuthorEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This author has no more books</source>
        <translation>This author has no more books</translation>
    </message>
    <message id="libraryNoSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No series yet</source>
        <translation>No series yet</translation>
    </message>
    <message id="librarySeriesEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no more books in this series</source>
        <translation>There are no more books in this series</translation>
    </message>
    <message id="libraryStatusEmptyFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No books in “{label}” yet</source>
        <translation>No books in “{label}” yet</translation>
    </message>
    <message id="libraryStatusEmptyHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>You can change a book&apos;s status in its menu: long press or the book card.</source>
        <translation>You can change a book&apos;s status in its menu: long press or the book card.</translation>
    </message>
    <message id="libraryNotInSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Not in a series</source>
        <translation>Not in a series</translation>
    </message>
    <message id="cardSeriesNumberFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · #{number}</translation>
    </message>
    <message id="cardReadPercentFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Read {percent}</source>
        <translation>Read {percent}</translation>
    </message>
    <message id="cardStatus">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="cardDescription">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="cardGenres">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Genres</source>
        <translation>Genres</translation>
    </message>
    <message id="cardFormat">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="cardSize">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="cardFile">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="cardAdded">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Added</source>
        <translation>Added</translation>
    </message>
    <message id="cardOpened">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Opened</source>
        <translation>Opened</translation>
    </message>
    <message id="cardBookGone">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This book is no longer in the library</source>
        <translation>This book is no longer in the library</translation>
    </message>
    <message id="searchFieldHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Title, author or series</source>
        <translation>Title, author or series</translation>
    </message>
    <message id="searchClear">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="searchStart">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Start typing — I&apos;ll search the whole library.</source>
        <translation>Start typing — I&apos;ll search the whole library.</translation>
    </message>
    <message id="searchNothingFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Nothing found for “{query}”</source>
        <translation>Nothing found for “{query}”</translation>
    </message>
    <message id="searchNothingHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Try another word or part of the title.</source>
        <translation>Try another word or part of the title.</translation>
    </message>
    <message id="bookmarksEmpty">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>No bookmarks yet</source>
        <translation>No bookmarks yet</translation>
    </message>
    <message id="bookmarksEmptyHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Add a bookmark from the reader menu and it will show up here.</source>
        <translation>Add a bookmark from the reader menu and it will show up here.</translation>
    </message>
    <message id="bookmarkUntitled">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Bookmark</source>
        <translation>Bookmark</translation>
    </message>
    <message id="bookmarkPageFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>page {page}</source>
        <translation>page {page}</translation>
    </message>
    <message id="pdfFileNotFoundFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>PDF file not found: {path}. Refresh the library or add the book again.</source>
        <translation>PDF file not found: {path}. Refresh the library or add the book again.</translation>
    </message>
    <message id="pdfNoPages">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no pages.</source>
        <translation>This PDF has no pages.</translation>
    </message>
    <message id="pdfPasswordProtected">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF is password-protected, and I can&apos;t read password-protected files yet. Remove the password in another program and add the book again.</source>
        <translation>This PDF is password-protected, and I can&apos;t read password-protected files yet. Remove the password in another program and add the book again.</translation>
    </message>
    <message id="pdfDamaged">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open this PDF: the file is damaged or isn&apos;t a PDF. Try downloading it again.</source>
        <translation>Couldn&apos;t open this PDF: the file is damaged or isn&apos;t a PDF. Try downloading it again.</translation>
    </message>
    <message id="pdfNoEngine">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This version of the program can&apos;t open PDF books yet. The book stays on the shelf.</source>
        <translation>This version of the program can&apos;t open PDF books yet. The book stays on the shelf.</translation>
    </message>
    <message id="pdfPageFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Page {page}</source>
        <translation>Page {page}</translation>
    </message>
    <message id="pdfBookGone">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and refresh it.</source>
        <translation>This book is no longer in the library. Go back to the shelf and refresh it.</translation>
    </message>
    <message id="pdfBackToShelf">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>Back to the shelf</translation>
    </message>
    <message id="pdfRemoveBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Remove bookmark from page</source>
        <translation>Remove bookmark from page</translation>
    </message>
    <message id="pdfAddBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmark this page</source>
        <translation>Bookmark this page</translation>
    </message>
    <message id="pdfPageOfFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>p. {page} of {count}</source>
        <translation>p. {page} of {count}</translation>
    </message>
    <message id="pdfHome">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="pdfContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Contents</source>
        <translation>Contents</translation>
    </message>
    <message id="pdfBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Bookmarks</translation>
    </message>
    <message id="pdfByPage">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>By page</source>
        <translation>By page</translation>
    </message>
    <message id="pdfScroll">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Scroll</translation>
    </message>
    <message id="pdfNight">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Night</source>
        <translation>Night</translation>
    </message>
    <message id="pdfDay">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Day</source>
        <translation>Day</translation>
    </message>
    <message id="pdfFixedLook">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Font and background can&apos;t be changed in a PDF — the page is shown as it is in the file</source>
        <translation>Font and background can&apos;t be changed in a PDF — the page is shown as it is in the file</translation>
    </message>
    <message id="pdfNoContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no table of contents</source>
        <translation>This PDF has no table of contents</translation>
    </message>
    <message id="pdfNoBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the current page.</source>
        <translation>No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the current page.</translation>
    </message>
    <message id="pdfDeleteBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Delete bookmark</source>
        <translation>Delete bookmark</translation>
    </message>
    <message id="pdfDidNotOpen">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF didn&apos;t open</source>
        <translation>This PDF didn&apos;t open</translation>
    </message>
    <message id="pdfOpenFailed">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open the PDF. Try opening the book again.</source>
        <translation>Couldn&apos;t open the PDF. Try opening the book again.</translation>
    </message>
    <message id="pdfDidNotOpenNamedFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>The PDF “{title}” didn&apos;t open</source>
        <translation>The PDF “{title}” didn&apos;t open</translation>
    </message>
    <message id="placeDialogTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author and series</source>
        <translation>Author and series</translation>
    </message>
    <message id="placeFileFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>File: {title}</source>
        <translation>File: {title}</translation>
    </message>
    <message id="placeAuthorLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author</source>
        <translation>Author</translation>
    </message>
    <message id="placeAuthorHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Last name First name</source>
        <translation>Last name First name</translation>
    </message>
    <message id="placeAuthorFolders">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author folders</source>
        <translation>Author folders</translation>
    </message>
    <message id="placeSeriesLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message id="placeSeriesHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series name, if there is one</source>
        <translation>Series name, if there is one</translation>
    </message>
    <message id="placeNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No series</source>
        <translation>No series</translation>
    </message>
    <message id="placeNumberLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Number in series</source>
        <translation>Number in series</translation>
    </message>
    <message id="placeCancel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="placeSkip">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message id="placeApplyRest">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Apply to the rest</source>
        <translation>Apply to the rest</translation>
    </message>
    <message id="placeAdd">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="placeAuthorMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Enter an author or pick a folder from the list</source>
        <translation>Enter an author or pick a folder from the list</translation>
    </message>
    <message id="placementTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Where I&apos;ll put them</source>
        <translation>Where I&apos;ll put them</translation>
    </message>
    <message id="placementBlockedFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Books: {count}. I couldn&apos;t find the author for {blocking} — enter it and I&apos;ll sort them.</source>
        <translation>Books: {count}. I couldn&apos;t find the author for {blocking} — enter it and I&apos;ll sort them.</translation>
    </message>
    <message id="placementSameAsFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>same as “{title}”</source>
        <translation>same as “{title}”</translation>
    </message>
    <message id="placementSkipped">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skipped — won&apos;t be added to the library. Tap to bring it back.</source>
        <translation>Skipped — won&apos;t be added to the library. Tap to bring it back.</translation>
    </message>
    <message id="placementNoAuthor">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No author</source>
        <translation>No author</translation>
    </message>
    <message id="placementNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series</source>
        <translation>no series</translation>
    </message>
    <message id="placementSeriesNumberFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · #{number}</translation>
    </message>
    <message id="placementCopyNote">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The same book as above — I won&apos;t copy it twice. Skip the first one to add this one.</source>
        <translation>The same book as above — I won&apos;t copy it twice. Skip the first one to add this one.</translation>
    </message>
    <message id="placementNeedsInput">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>needs input</source>
        <translation>needs input</translation>
    </message>
    <message id="placementNoSeriesFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series found — you can enter one</source>
        <translation>no series found — you can enter one</translation>
    </message>
    <message id="placementSimilarSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The author already has a similar series</source>
        <translation>The author already has a similar series</translation>
    </message>
    <message id="placementPutIntoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Put into “{name}”</source>
        <translation>Put into “{name}”</translation>
    </message>
    <message id="placementFillMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Fill in what&apos;s missing</source>
        <translation>Fill in what&apos;s missing</translation>
    </message>
    <message id="placementSort">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message id="placementReadInfoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Read from the file: author — {author}, series — {series}</source>
        <translation>Read from the file: author — {author}, series — {series}</translation>
    </message>
    <message id="placementAuthorNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>not found</translation>
    </message>
    <message id="placementSeriesNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>not found</translation>
    </message>
    <message id="readerHintBackTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="readerHintBackCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the left</source>
        <translation>Click on the left</translation>
    </message>
    <message id="readerHintMenuTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="readerHintMenuCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click in the middle: contents, bookmarks, settings</source>
        <translation>Click in the middle: contents, bookmarks, settings</translation>
    </message>
    <message id="readerHintNextTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="readerHintNextCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the right</source>
        <translation>Click on the right</translation>
    </message>
    <message id="readerHintMore">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>You can also turn pages with the ← → arrows or the mouse wheel. Long press on a paragraph to copy it or bookmark it.</source>
        <translation>You can also turn pages with the ← → arrows or the mouse wheel. Long press on a paragraph to copy it or bookmark it.</translation>
    </message>
    <message id="readerHintClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Tap anywhere to close this hint</source>
        <translation>Tap anywhere to close this hint</translation>
    </message>
    <message id="readerClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="readerInfoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Author:</source>
        <translation>Author:</translation>
    </message>
    <message id="readerInfoNoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>not specified</source>
        <translation>not specified</translation>
    </message>
    <message id="readerInfoSeries">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Series:</source>
        <translation>Series:</translation>
    </message>
    <message id="readerInfoSeriesBookFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>{series}, book {number}</source>
        <translation>{series}, book {number}</translation>
    </message>
    <message id="readerInfoFormat">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message id="readerInfoSize">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Size:</source>
        <translation>Size:</translation>
    </message>
    <message id="readerInfoStatus">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message id="readerInfoRead">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Read:</source>
        <translation>Read:</translation>
    </message>
    <message id="readerStatusTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Book status</source>
        <translation>Book status</translation>
    </message>
    <message id="readerStatusSetFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status: {status}</source>
        <translation>Status: {status}</translation>
    </message>
    <message id="readerFinishedTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Finished!</source>
        <translation>Finished!</translation>
    </message>
    <message id="readerFinishedQuestion">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark as read?</source>
        <translation>Mark as read?</translation>
    </message>
    <message id="readerFinishedNotNow">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Not now</source>
        <translation>Not now</translation>
    </message>
    <message id="readerFinishedMark">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark</source>
        <translation>Mark</translation>
    </message>
    <message id="panelMonth1">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jan</source>
        <translation>Jan</translation>
    </message>
    <message id="panelMonth2">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Feb</source>
        <translation>Feb</translation>
    </message>
    <message id="panelMonth3">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Mar</source>
        <translation>Mar</translation>
    </message>
    <message id="panelMonth4">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Apr</source>
        <translation>Apr</translation>
    </message>
    <message id="panelMonth5">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>May</source>
        <translation>May</translation>
    </message>
    <message id="panelMonth6">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jun</source>
        <translation>Jun</translation>
    </message>
    <message id="panelMonth7">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jul</source>
        <translation>Jul</translation>
    </message>
    <message id="panelMonth8">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Aug</source>
        <translation>Aug</translation>
    </message>
    <message id="panelMonth9">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Sep</source>
        <translation>Sep</translation>
    </message>
    <message id="panelMonth10">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Oct</source>
        <translation>Oct</translation>
    </message>
    <message id="panelMonth11">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nov</source>
        <translation>Nov</translation>
    </message>
    <message id="panelMonth12">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Dec</source>
        <translation>Dec</translation>
    </message>
    <message id="panelNoContents">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This book has no table of contents</source>
        <translation>This book has no table of contents</translation>
    </message>
    <message id="panelAddBookmark">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Add bookmark</source>
        <translation>Add bookmark</translation>
    </message>
    <message id="panelNoBookmarks">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>No bookmarks yet. Tap “Add bookmark” — I&apos;ll remember this place.</source>
        <translation>No bookmarks yet. Tap “Add bookmark” — I&apos;ll remember this place.</translation>
    </message>
    <message id="panelNoText">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>(no text)</source>
        <translation>(no text)</translation>
    </message>
    <message id="panelNote">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="panelDelete">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="panelBookmarkAdded">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark added</source>
        <translation>Bookmark added</translation>
    </message>
    <message id="panelBookmarkRemoved">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark removed</source>
        <translation>Bookmark removed</translation>
    </message>
    <message id="panelUndo">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="panelNoteTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark note</source>
        <translation>Bookmark note</translation>
    </message>
    <message id="panelNoteHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What matters here</source>
        <translation>What matters here</translation>
    </message>
    <message id="panelCancel">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="panelSave">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="panelBookmarksLoadFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t read the bookmarks: {reason}. Close the list and open it again.</source>
        <translation>I couldn&apos;t read the bookmarks: {reason}. Close the list and open it again.</translation>
    </message>
    <message id="panelBookmarkAddFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t add the bookmark: {reason}. Try again.</source>
        <translation>I couldn&apos;t add the bookmark: {reason}. Try again.</translation>
    </message>
    <message id="panelBookmarkDeleteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t delete the bookmark: {reason}. Try again.</source>
        <translation>I couldn&apos;t delete the bookmark: {reason}. Try again.</translation>
    </message>
    <message id="panelBookmarkRestoreFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t bring the bookmark back: {reason}.</source>
        <translation>I couldn&apos;t bring the bookmark back: {reason}.</translation>
    </message>
    <message id="panelNoteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t save the note: {reason}. Try again.</source>
        <translation>I couldn&apos;t save the note: {reason}. Try again.</translation>
    </message>
    <message id="panelSearchTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Search in book</source>
        <translation>Search in book</translation>
    </message>
    <message id="panelSearchHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What to look for</source>
        <translation>What to look for</translation>
    </message>
    <message id="panelSearchTooShort">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter at least two characters.</source>
        <translation>Enter at least two characters.</translation>
    </message>
    <message id="panelSearchStart">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter a word or phrase — I&apos;ll go through the whole book.</source>
        <translation>Enter a word or phrase — I&apos;ll go through the whole book.</translation>
    </message>
    <message id="panelSearchNothing">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nothing found</source>
        <translation>Nothing found</translation>
    </message>
    <message id="panelSearchTruncatedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Lots of matches: showing the first {count}</source>
        <translation>Lots of matches: showing the first {count}</translation>
    </message>
    <message id="panelSearchFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t search the book: {reason}. Try again.</source>
        <translation>I couldn&apos;t search the book: {reason}. Try again.</translation>
    </message>
    <message id="panelFootnoteEmpty">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>The footnote is empty.</source>
        <translation>The footnote is empty.</translation>
    </message>
    <message id="panelLinkOutside">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This link leads outside the book, it can&apos;t be opened.</source>
        <translation>This link leads outside the book, it can&apos;t be opened.</translation>
    </message>
    <message id="panelCopyParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copy paragraph</source>
        <translation>Copy paragraph</translation>
    </message>
    <message id="panelBookmarkParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark this paragraph</source>
        <translation>Bookmark this paragraph</translation>
    </message>
    <message id="panelCopied">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message id="keepScreenOnReason">
        <extracomment>l10n/reader_platform_messages.h</extracomment>
        <source>Reading a book</source>
        <translation>Reading a book</translation>
    </message>
    <message id="readerOpening">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Opening the book…</source>
        <translation>Opening the book…</translation>
    </message>
    <message id="readerOpenFailedTitle">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t open the book</source>
        <translation>Couldn&apos;t open the book</translation>
    </message>
    <message id="readerBackToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>Back to the shelf</translation>
    </message>
    <message id="readerBookGone">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and open another one.</source>
        <translation>This book is no longer in the library. Go back to the shelf and open another one.</translation>
    </message>
    <message id="readerFileMissingFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The file “{name}” is not in the library folder. Refresh the library on the shelf or add the book again.</source>
        <translation>The file “{name}” is not in the library folder. Refresh the library on the shelf or add the book again.</translation>
    </message>
    <message id="readerFileUnreadableFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t read the book file: {reason}. Check that it&apos;s in place and try again.</source>
        <translation>Couldn&apos;t read the book file: {reason}. Check that it&apos;s in place and try again.</translation>
    </message>
    <message id="readerBookDamaged">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book file is damaged or unusually structured. Try adding it again.</source>
        <translation>The book file is damaged or unusually structured. Try adding it again.</translation>
    </message>
    <message id="readerOpenFailedDetailsFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book “{title}” didn&apos;t open</source>
        <translation>The book “{title}” didn&apos;t open</translation>
    </message>
    <message id="readerToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>To the shelf</source>
        <translation>To the shelf</translation>
    </message>
    <message id="readerReturnToPlace">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to previous place</source>
        <translation>Back to previous place</translation>
    </message>
    <message id="readerDayBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Day background</source>
        <translation>Day background</translation>
    </message>
    <message id="readerNightBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Night background</source>
        <translation>Night background</translation>
    </message>
    <message id="readerBookMenu">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book menu</source>
        <translation>Book menu</translation>
    </message>
    <message id="readerBookCard">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book card</source>
        <translation>Book card</translation>
    </message>
    <message id="readerGoBack">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Go back</source>
        <translation>Go back</translation>
    </message>
    <message id="readerMenuHome">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="readerMenuContents">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Contents</source>
        <translation>Contents</translation>
    </message>
    <message id="readerMenuBookmarks">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Bookmarks</translation>
    </message>
    <message id="readerMenuSearch">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="readerMenuSettings">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="readerPageInfoFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>p. {page} of {total} · {percent}</source>
        <translation>p. {page} of {total} · {percent}</translation>
    </message>
    <message id="settingsTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading settings</source>
        <translation>Reading settings</translation>
    </message>
    <message id="settingsCloseBarrier">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Close settings</source>
        <translation>Close settings</translation>
    </message>
    <message id="settingsTabText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="settingsTabBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message id="settingsTabPage">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message id="settingsTabScreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
    <message id="settingsReset">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset to defaults</source>
        <translation>Reset to defaults</translation>
    </message>
    <message id="settingsResetTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset reading settings?</source>
        <translation>Reset reading settings?</translation>
    </message>
    <message id="settingsResetText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font, size, background, margins and everything else will go back to defaults. The book and your reading position won&apos;t be affected.</source>
        <translation>Font, size, background, margins and everything else will go back to defaults. The book and your reading position won&apos;t be affected.</translation>
    </message>
    <message id="settingsResetKeep">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep as is</source>
        <translation>Keep as is</translation>
    </message>
    <message id="settingsResetConfirm">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="settingsFont">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message id="settingsFontSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa The quick brown fox jumps over the lazy dog</source>
        <translation>Aa The quick brown fox jumps over the lazy dog</translation>
    </message>
    <message id="settingsSize">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="settingsSmaller">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Smaller</source>
        <translation>Smaller</translation>
    </message>
    <message id="settingsLarger">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Larger</source>
        <translation>Larger</translation>
    </message>
    <message id="settingsWeight">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Weight</source>
        <translation>Weight</translation>
    </message>
    <message id="settingsWeightRegular">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Regular</source>
        <translation>Regular</translation>
    </message>
    <message id="settingsWeightSemibold">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Semibold</source>
        <translation>Semibold</translation>
    </message>
    <message id="settingsLineSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Line spacing</source>
        <translation>Line spacing</translation>
    </message>
    <message id="settingsAlignment">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Alignment</source>
        <translation>Alignment</translation>
    </message>
    <message id="settingsAlignJustified">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Justified</source>
        <translation>Justified</translation>
    </message>
    <message id="settingsAlignLeft">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Left aligned</source>
        <translation>Left aligned</translation>
    </message>
    <message id="settingsHyphenation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hyphenation</source>
        <translation>Hyphenation</translation>
    </message>
    <message id="settingsMargins">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Margins</source>
        <translation>Margins</translation>
    </message>
    <message id="settingsMarginSides">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Sides</source>
        <translation>Sides</translation>
    </message>
    <message id="settingsMarginTopBottom">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Top and bottom</source>
        <translation>Top and bottom</translation>
    </message>
    <message id="settingsParagraphs">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Paragraphs</source>
        <translation>Paragraphs</translation>
    </message>
    <message id="settingsIndent">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>First line indent</source>
        <translation>First line indent</translation>
    </message>
    <message id="settingsParagraphSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Space between paragraphs</source>
        <translation>Space between paragraphs</translation>
    </message>
    <message id="settingsPageTurning">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turning</source>
        <translation>Page turning</translation>
    </message>
    <message id="settingsReadingMode">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading mode</source>
        <translation>Reading mode</translation>
    </message>
    <message id="settingsModePages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message id="settingsModeScroll">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Scroll</translation>
    </message>
    <message id="settingsAnimation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turn animation</source>
        <translation>Page turn animation</translation>
    </message>
    <message id="settingsAnimationSlide">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Slide</source>
        <translation>Slide</translation>
    </message>
    <message id="settingsAnimationNone">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>No animation</source>
        <translation>No animation</translation>
    </message>
    <message id="settingsTwoPages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Two pages side by side</source>
        <translation>Two pages side by side</translation>
    </message>
    <message id="settingsTwoPagesSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Like an open book</source>
        <translation>Like an open book</translation>
    </message>
    <message id="settingsFullscreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Full screen</source>
        <translation>Full screen</translation>
    </message>
    <message id="settingsFullscreenSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Window fills the screen, like F11; exit with Esc</source>
        <translation>Window fills the screen, like F11; exit with Esc</translation>
    </message>
    <message id="settingsKeepScreenOn">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep screen on</source>
        <translation>Keep screen on</translation>
    </message>
    <message id="settingsKeepScreenOnSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>While the book is open</source>
        <translation>While the book is open</translation>
    </message>
    <message id="settingsDimming">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Dimming</source>
        <translation>Dimming</translation>
    </message>
    <message id="settingsPageBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page background</source>
        <translation>Page background</translation>
    </message>
    <message id="settingsThemeSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa</source>
        <translation>Aa</translation>
    </message>
    <message id="settingsCustomColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Custom color</source>
        <translation>Custom color</translation>
    </message>
    <message id="settingsBackgroundColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background color</source>
        <translation>Background color</translation>
    </message>
    <message id="settingsTextColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text color</source>
        <translation>Text color</translation>
    </message>
    <message id="settingsContrastFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>The text almost blends into the background: contrast {ratio} to 1. For comfortable reading you need at least 4.5. Try a lighter or darker shade.</source>
        <translation>The text almost blends into the background: contrast {ratio} to 1. For comfortable reading you need at least 4.5. Try a lighter or darker shade.</translation>
    </message>
    <message id="settingsDayNightButton">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>“Day / night” button</source>
        <translation>“Day / night” button</translation>
    </message>
    <message id="settingsDayNightHint">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Backgrounds it switches between.</source>
        <translation>Backgrounds it switches between.</translation>
    </message>
    <message id="settingsSwatchFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Color #{hex}</source>
        <translation>Color #{hex}</translation>
    </message>
    <message id="settingsHue">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hue</source>
        <translation>Hue</translation>
    </message>
    <message id="settingsSaturation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message id="settingsBrightness">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message id="rtfNotRtf">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>This isn&apos;t RTF: the file doesn&apos;t start with {\rtf — it may be in another format</source>
        <translation>This isn&apos;t RTF: the file doesn&apos;t start with {\rtf — it may be in another format</translation>
    </message>
    <message id="rtfNoText">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>No text found in the RTF file</source>
        <translation>No text found in the RTF file</translation>
    </message>
    <message id="themePaper">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Paper</source>
        <translation>Paper</translation>
    </message>
    <message id="themeSepia">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message id="themeGray">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message id="themeMint">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Mint</source>
        <translation>Mint</translation>
    </message>
    <message id="themeNight">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Night</source>
        <translation>Night</translation>
    </message>
    <message id="themeBlack">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message id="themePaperGrain">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Grainy paper</source>
        <translation>Grainy paper</translation>
    </message>
    <message id="themeParchment">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Parchment</source>
        <translation>Parchment</translation>
    </message>
    <message id="themeParchmentSheet">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Old parchment</source>
        <translation>Old parchment</translation>
    </message>
    <message id="themeScroll">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Scroll</translation>
    </message>
    <message id="themeWhiteWood">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Whitewashed wood</source>
        <translation>Whitewashed wood</translation>
    </message>
    <message id="themeSpringLeaves">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Spring leaves</source>
        <translation>Spring leaves</translation>
    </message>
    <message id="themeCustom">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="fontSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Serif</source>
        <translation>Serif</translation>
    </message>
    <message id="fontSansSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sans serif</source>
        <translation>Sans serif</translation>
    </message>
    <message id="fontMonospace">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Monospace</source>
        <translation>Monospace</translation>
    </message>
    <message id="rescanNewFoundFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>new found: {count}</source>
        <translation>new found: {count}</translation>
    </message>
    <message id="rescanRemovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>entries without a file removed: {count}</source>
        <translation>entries without a file removed: {count}</translation>
    </message>
    <message id="rescanMovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>moved books found: {count}</source>
        <translation>moved books found: {count}</translation>
    </message>
    <message id="rescanCopiesFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>copies skipped: {count}</source>
        <translation>copies skipped: {count}</translation>
    </message>
    <message id="rescanUnavailableFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>. {books} can&apos;t be seen right now — the folder or USB drive is unavailable. I left their entries alone</source>
        <translation>. {books} can&apos;t be seen right now — the folder or USB drive is unavailable. I left their entries alone</translation>
    </message>
    <message id="refreshWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the folder against the library…</source>
        <translation>Checking the folder against the library…</translation>
    </message>
    <message id="refreshFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t refresh the library</source>
        <translation>Couldn&apos;t refresh the library</translation>
    </message>
    <message id="refreshFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t check the folder: {reason}. Make sure the library folder is available and tap “Refresh library” again.</source>
        <translation>Couldn&apos;t check the folder: {reason}. Make sure the library folder is available and tap “Refresh library” again.</translation>
    </message>
    <message id="folderStoredHere">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Books are stored here as ordinary files, in “Author / Series” folders.</source>
        <translation>Books are stored here as ordinary files, in “Author / Series” folders.</translation>
    </message>
    <message id="folderNoMove">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>If you change the folder, I don&apos;t move books from the old one — they stay there. I&apos;ll check the new folder against the library.</source>
        <translation>If you change the folder, I don&apos;t move books from the old one — they stay there. I&apos;ll check the new folder against the library.</translation>
    </message>
    <message id="folderClose">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="folderChange">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Change folder</source>
        <translation>Change folder</translation>
    </message>
    <message id="folderWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the new folder…</source>
        <translation>Checking the new folder…</translation>
    </message>
    <message id="folderChangedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}</source>
        <translation>Library folder: {folder}. {summary}</translation>
    </message>
    <message id="folderChangedWithCopyFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}. {copy}</source>
        <translation>Library folder: {folder}. {summary}. {copy}</translation>
    </message>
    <message id="folderFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t change the folder</source>
        <translation>Couldn&apos;t change the folder</translation>
    </message>
    <message id="folderFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Reason: {reason}. Choose another folder you can write to.</source>
        <translation>Reason: {reason}. Choose another folder you can write to.</translation>
    </message>
    <message id="saveShelfEmpty">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The shelf is empty — nothing to save yet.</source>
        <translation>The shelf is empty — nothing to save yet.</translation>
    </message>
    <message id="shelfFileWord">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>shelf</source>
        <translation>shelf</translation>
    </message>
    <message id="saveShelfDone">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Saved the shelf and bookmarks. You can load this file on another device or after reinstalling: menu ⋮ → “Load shelf from file”.</source>
        <translation>Saved the shelf and bookmarks. You can load this file on another device or after reinstalling: menu ⋮ → “Load shelf from file”.</translation>
    </message>
    <message id="saveShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t save the shelf</source>
        <translation>Couldn&apos;t save the shelf</translation>
    </message>
    <message id="saveShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t write to this folder: {reason}. Choose another folder.</source>
        <translation>Couldn&apos;t write to this folder: {reason}. Choose another folder.</translation>
    </message>
    <message id="loadShelfWrongCopyTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>This isn&apos;t the right copy</source>
        <translation>This isn&apos;t the right copy</translation>
    </message>
    <message id="loadShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t load the shelf</source>
        <translation>Couldn&apos;t load the shelf</translation>
    </message>
    <message id="loadShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The file couldn&apos;t be read: {reason}. Please choose it again.</source>
        <translation>The file couldn&apos;t be read: {reason}. Please choose it again.</translation>
    </message>
    <message id="languageSystemDefault">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>System default</source>
        <translation>System default</translation>
    </message>
    <message id="languageOwnName">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="aboutText">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No accounts, cloud or network: books are ordinary files in the library folder, and reading positions and bookmarks are stored in a database on this device. A copy of the shelf and bookmarks is kept automatically in the library folder next to the books.</source>
        <translation>A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No accounts, cloud or network: books are ordinary files in the library folder, and reading positions and bookmarks are stored in a database on this device. A copy of the shelf and bookmarks is kept automatically in the library folder next to the books.</translation>
    </message>
    <message id="aboutVersionFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Version {version}</source>
        <translation>Version {version}</translation>
    </message>
    <message id="returnWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Looking for books in the library folder…</source>
        <translation>Looking for books in the library folder…</translation>
    </message>
    <message id="returnFoundFreshFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. The folder has no reading positions or bookmarks — the books will start from the beginning.</source>
        <translation>Found {books} in the folder and put them back on the shelf. The folder has no reading positions or bookmarks — the books will start from the beginning.</translation>
    </message>
    <message id="returnFoundCopyProblemFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. {problem} The books will start from the beginning.</source>
        <translation>Found {books} in the folder and put them back on the shelf. {problem} The books will start from the beginning.</translation>
    </message>
    <message id="returnFoundRestoredFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder. {restored}</source>
        <translation>Found {books} in the folder. {restored}</translation>
    </message>
    <message id="returnNoneTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>No books found in the folder</source>
        <translation>No books found in the folder</translation>
    </message>
    <message id="returnNoneFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>I looked in “{folder}” — there are no books there. If you saved your shelf to a file, load it: menu ⋮ → “Load shelf from file”. If your books are in another folder — menu ⋮ → “Library folder” → “Change folder”.</source>
        <translation>I looked in “{folder}” — there are no books there. If you saved your shelf to a file, load it: menu ⋮ → “Load shelf from file”. If your books are in another folder — menu ⋮ → “Library folder” → “Change folder”.</translation>
    </message>
    <message id="returnFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t bring the books back</source>
        <translation>Couldn&apos;t bring the books back</translation>
    </message>
    <message id="returnFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t read the library folder: {reason}. Check that it&apos;s available and try again.</source>
        <translation>Couldn&apos;t read the library folder: {reason}. Check that it&apos;s available and try again.</translation>
    </message>
    <message id="saveShelfToFile">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Save shelf to file</source>
        <translation>Save shelf to file</translation>
    </message>
    <message id="notShelfCopyFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>This isn&apos;t a [Lunoka]Reader shelf copy. Choose the file “{file}” or the one you saved with “{action}”.</source>
        <translation>This isn&apos;t a [Lunoka]Reader shelf copy. Choose the file “{file}” or the one you saved with “{action}”.</translation>
    </message>
    <message id="shelfCopyTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy was made by a newer version of the program. Update [Lunoka]Reader and load it again.</source>
        <translation>The copy was made by a newer version of the program. Update [Lunoka]Reader and load it again.</translation>
    </message>
    <message id="shelfRestoredBooksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>books: {count}</source>
        <translation>books: {count}</translation>
    </message>
    <message id="shelfRestoredBookmarksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>bookmarks: {count}</source>
        <translation>bookmarks: {count}</translation>
    </message>
    <message id="shelfRestoredFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Restored the shelf: {list}.</source>
        <translation>Restored the shelf: {list}.</translation>
    </message>
    <message id="shelfKeptNewerFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} left as is: they were read here later than the copy was made.</source>
        <translation>{count} left as is: they were read here later than the copy was made.</translation>
    </message>
    <message id="shelfMissingFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} from the copy are not in the library folder — add their files, and I&apos;ll restore their reading positions the next time you load the copy.</source>
        <translation>{count} from the copy are not in the library folder — add their files, and I&apos;ll restore their reading positions the next time you load the copy.</translation>
    </message>
    <message id="shelfSkippedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Entries of the copy that I couldn&apos;t read in full: {count} — I left out what was damaged.</source>
        <translation>Entries of the copy that I couldn&apos;t read in full: {count} — I left out what was damaged.</translation>
    </message>
    <message id="shelfDamagedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy is damaged; I took back the entries I could still read: {count}.</source>
        <translation>The copy is damaged; I took back the entries I could still read: {count}.</translation>
    </message>
    <message id="shelfDamagedKept">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>I&apos;ll keep the damaged file beside the new copy and won&apos;t write over it.</source>
        <translation>I&apos;ll keep the damaged file beside the new copy and won&apos;t write over it.</translation>
    </message>
    <message id="shelfCopyTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The file is larger than 64 MB — too large for a shelf copy, so I didn&apos;t read it.</source>
        <translation>The file is larger than 64 MB — too large for a shelf copy, so I didn&apos;t read it.</translation>
    </message>
    <message id="shelfCopyFoundSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>The shelf copy in the folder couldn&apos;t be read, so I kept it as “{file}” and won&apos;t write over it.</translation>
    </message>
    <message id="shelfCopyFoundUnreadable">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read; I left it as it is.</source>
        <translation>The shelf copy in the folder couldn&apos;t be read; I left it as it is.</translation>
    </message>
    <message id="shelfCopyFoundTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder was made by a newer version of the program — update [Lunoka]Reader to take its reading positions and bookmarks back. I won&apos;t write over it.</source>
        <translation>The shelf copy in the folder was made by a newer version of the program — update [Lunoka]Reader to take its reading positions and bookmarks back. I won&apos;t write over it.</translation>
    </message>
    <message id="shelfCopyFoundTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>The shelf copy in the folder is larger than 64 MB, too large to read, so I kept it as “{file}” and won&apos;t write over it.</translation>
    </message>
    <message id="shelfCopyFoundTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read; I left it as it is.</source>
        <translation>The shelf copy in the folder is larger than 64 MB, too large to read; I left it as it is.</translation>
    </message>
    <message id="shelfCopyFoundDamaged">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is damaged; I&apos;ll keep it beside the new one and won&apos;t write over it.</source>
        <translation>The shelf copy in the folder is damaged; I&apos;ll keep it beside the new one and won&apos;t write over it.</translation>
    </message>
    <message id="shelfCopyFoundFolderFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>A folder named “{file}” stands where the shelf copy belongs in the library folder. I left it as it is, so I can&apos;t save the copy there until you move or rename it.</source>
        <translation>A folder named “{file}” stands where the shelf copy belongs in the library folder. I left it as it is, so I can&apos;t save the copy there until you move or rename it.</translation>
    </message>
    <message id="shelfCopySetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder couldn&apos;t be read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>The shelf copy in the library folder couldn&apos;t be read. I kept it as “{file}” and saved a new one beside it.</translation>
    </message>
    <message id="shelfCopyTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is larger than 64 MB, too large to read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>The shelf copy in the library folder is larger than 64 MB, too large to read. I kept it as “{file}” and saved a new one beside it.</translation>
    </message>
    <message id="shelfCopyDamagedSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder was damaged. I took what I could still read into a new copy and kept the damaged file beside it as “{file}”.</source>
        <translation>The shelf copy in the library folder was damaged. I took what I could still read into a new copy and kept the damaged file beside it as “{file}”.</translation>
    </message>
    <message id="shelfCopyTooLargeToMergeFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is too large to merge with this library: together they would pass 64 MB. I kept it whole as “{file}” and saved a new copy of this library beside it.</source>
        <translation>The shelf copy in the library folder is too large to merge with this library: together they would pass 64 MB. I kept it whole as “{file}” and saved a new copy of this library beside it.</translation>
    </message>
    <message id="shelfMenuTooltip">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="shelfMenuRefresh">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Refresh library</source>
        <translation>Refresh library</translation>
    </message>
    <message id="shelfLibraryFolder">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library folder</source>
        <translation>Library folder</translation>
    </message>
    <message id="shelfMenuLoad">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf from file</source>
        <translation>Load shelf from file</translation>
    </message>
    <message id="shelfLanguage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="shelfMenuAbout">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="shelfEmptyTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>No books here yet</source>
        <translation>No books here yet</translation>
    </message>
    <message id="shelfEmptyMessage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add your first ones — I&apos;ll sort them by author and series.</source>
        <translation>Add your first ones — I&apos;ll sort them by author and series.</translation>
    </message>
    <message id="shelfAddBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add books</source>
        <translation>Add books</translation>
    </message>
    <message id="shelfBringBack">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Read here before? Bring back books and shelf</source>
        <translation>Read here before? Bring back books and shelf</translation>
    </message>
    <message id="shelfDropHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Drop the files and I&apos;ll add the books</source>
        <translation>Drop the files and I&apos;ll add the books</translation>
    </message>
    <message id="shelfNothingOpened">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>You haven&apos;t opened anything yet. Pick a book in the library below — it will show up here.</source>
        <translation>You haven&apos;t opened anything yet. Pick a book in the library below — it will show up here.</translation>
    </message>
    <message id="shelfNowReading">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Now reading</source>
        <translation>Now reading</translation>
    </message>
    <message id="shelfRecentlyRead">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Recently read</source>
        <translation>Recently read</translation>
    </message>
    <message id="shelfAddHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose files or drag them into the window — I&apos;ll copy them to the library and sort them by author and series.</source>
        <translation>Choose files or drag them into the window — I&apos;ll copy them to the library and sort them by author and series.</translation>
    </message>
    <message id="shelfSectionLibrary">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library</source>
        <translation>Library</translation>
    </message>
    <message id="shelfSectionStatuses">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Statuses</source>
        <translation>Statuses</translation>
    </message>
    <message id="shelfSectionBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Bookmarks</translation>
    </message>
    <message id="shelfAllBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All books</source>
        <translation>All books</translation>
    </message>
    <message id="shelfAuthors">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Authors</source>
        <translation>Authors</translation>
    </message>
    <message id="shelfSeries">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message id="shelfTitles">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Titles</source>
        <translation>Titles</translation>
    </message>
    <message id="shelfSearch">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="shelfAllBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All bookmarks</source>
        <translation>All bookmarks</translation>
    </message>
    <message id="shelfAddDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose books to add</source>
        <translation>Choose books to add</translation>
    </message>
    <message id="shelfSaveDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Save shelf</source>
        <translation>Save shelf</translation>
    </message>
    <message id="shelfLoadDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf</source>
        <translation>Load shelf</translation>
    </message>
    <message id="txtNoText">
        <extracomment>l10n/txt_messages.h</extracomment>
        <source>The file is empty: it has no text</source>
        <translation>The file is empty: it has no text</translation>
    </message>
    <message id="statusUnread">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Unread</source>
        <translation>Unread</translation>
    </message>
    <message id="statusPlanned">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Planned</source>
        <translation>Planned</translation>
    </message>
    <message id="statusReading">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Reading</source>
        <translation>Reading</translation>
    </message>
    <message id="statusFinished">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Finished</source>
        <translation>Finished</translation>
    </message>
    <message id="durationUnderMinute">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>less than a minute</source>
        <translation>less than a minute</translation>
    </message>
    <message id="durationMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{minutes} min</source>
        <translation>{minutes} min</translation>
    </message>
    <message id="durationHoursFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h</source>
        <translation>{hours} h</translation>
    </message>
    <message id="durationHoursMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h {minutes} min</source>
        <translation>{hours} h {minutes} min</translation>
    </message>
    <message id="readingForFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>reading for {duration}</source>
        <translation>reading for {duration}</translation>
    </message>
    <message id="readingForAndLeftFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{read} · about {left} left</source>
        <translation>{read} · about {left} left</translation>
    </message>
    <message id="lastReadTodayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read today at {time}</source>
        <translation>read today at {time}</translation>
    </message>
    <message id="lastReadYesterdayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read yesterday at {time}</source>
        <translation>read yesterday at {time}</translation>
    </message>
    <message id="lastReadOnFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read on {date}</source>
        <translation>read on {date}</translation>
    </message>
    <message id="seriesNumberedFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{series} #{number}</source>
        <translation>{series} #{number}</translation>
    </message>
    <message id="reasonOutOfSpace">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the device is out of storage space</source>
        <translation>the device is out of storage space</translation>
    </message>
    <message id="reasonNoAccess">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>no access to the folder or file</source>
        <translation>no access to the folder or file</translation>
    </message>
    <message id="reasonNotFound">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file or folder was not found — it may have been moved, or the memory card was removed</source>
        <translation>the file or folder was not found — it may have been moved, or the memory card was removed</translation>
    </message>
    <message id="reasonInUse">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file is in use by another program</source>
        <translation>the file is in use by another program</translation>
    </message>
    <message id="reasonFileFailure">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>couldn&apos;t read or write the file</source>
        <translation>couldn&apos;t read or write the file</translation>
    </message>
    <message id="reasonMalformed">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file isn&apos;t structured the way I expected</source>
        <translation>the file isn&apos;t structured the way I expected</translation>
    </message>
    <message id="reasonInternal">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>something went wrong inside the program</source>
        <translation>something went wrong inside the program</translation>
    </message>
    <message id="copyDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copy details</source>
        <translation>Copy details</translation>
    </message>
    <message id="copiedDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copied — you can send it to the author</source>
        <translation>Copied — you can send it to the author</translation>
    </message>
    <message id="gotIt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Got it</source>
        <translation>Got it</translation>
    </message>
    <message id="zipDamagedFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open {label} as an archive</source>
        <translation>The file is damaged: couldn&apos;t open {label} as an archive</translation>
    </message>
    <message id="zipEntryTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file “{name}” inside the archive unpacks to more than {mb} MB — I won&apos;t open a book like that</source>
        <translation>The file “{name}” inside the archive unpacks to more than {mb} MB — I won&apos;t open a book like that</translation>
    </message>
    <message id="zipArchiveTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The archive unpacks to more than {gb} GB in all — I won&apos;t open a book like that</source>
        <translation>The archive unpacks to more than {gb} GB in all — I won&apos;t open a book like that</translation>
    </message>
    <message id="fmtReadDaysAgo" numerus="yes">
        <extracomment>AppLocalizations::fmtReadDaysAgo</extracomment>
        <source>read %n days ago</source>
        <translation>
            <numerusform>read %n day ago</numerusform>
            <numerusform>read %n days ago</numerusform>
        </translation>
    </message>
    <message id="fmtBooksCount" numerus="yes">
        <extracomment>AppLocalizations::fmtBooksCount</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n book</numerusform>
            <numerusform>%n books</numerusform>
        </translation>
    </message>
    <message id="booksAcc" numerus="yes">
        <extracomment>AppLocalizations::booksAcc</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n book</numerusform>
            <numerusform>%n books</numerusform>
        </translation>
    </message>
    <message id="filesAcc" numerus="yes">
        <extracomment>AppLocalizations::filesAcc</extracomment>
        <source>%n files</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message id="placeWhereHint" numerus="yes">
        <extracomment>AppLocalizations::placeWhereHint</extracomment>
        <source>Here&apos;s where I&apos;ll put %n books. You can correct any line.</source>
        <translation>
            <numerusform>Here&apos;s where I&apos;ll put %n book. You can correct any line.</numerusform>
            <numerusform>Here&apos;s where I&apos;ll put %n books. You can correct any line.</numerusform>
        </translation>
    </message>
    <message id="addReading" numerus="yes">
        <extracomment>AppLocalizations::addReading</extracomment>
        <source>Reading %n books…</source>
        <translation>
            <numerusform>Reading %n book…</numerusform>
            <numerusform>Reading %n books…</numerusform>
        </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name></name>
    <message id="addSystemFile">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>this is a macOS or Windows system file, not a book — I skipped it</source>
        <translation>das ist eine Systemdatei von macOS oder Windows, kein Buch — ich habe sie übersprungen</translation>
    </message>
    <message id="addNotABook">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>This isn&apos;t a book or the format isn&apos;t supported</source>
        <translation>Das ist kein Buch, oder das Format wird nicht unterstützt</translation>
    </message>
    <message id="addPickerFilterFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Books ({patterns})</source>
        <translation>Bücher ({patterns})</translation>
    </message>
    <message id="addPickerFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t open the file picker</source>
        <translation>Ich konnte die Dateiauswahl nicht öffnen</translation>
    </message>
    <message id="addPickerFailedMessage">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>The system didn&apos;t open the file picker. Please try again.</source>
        <translation>Das System hat die Dateiauswahl nicht geöffnet. Bitte versuchen Sie es noch einmal.</translation>
    </message>
    <message id="addReadFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t read the files</source>
        <translation>Ich konnte die Dateien nicht lesen</translation>
    </message>
    <message id="addReadFailedMessageFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Reason: {reason}. Please try again.</source>
        <translation>Grund: {reason}. Bitte versuchen Sie es noch einmal.</translation>
    </message>
    <message id="addCopying">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying books…</source>
        <translation>Ich kopiere die Bücher…</translation>
    </message>
    <message id="addCopyingOneFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying {position} of {count}: {title}</source>
        <translation>Ich kopiere {position} von {count}: {title}</translation>
    </message>
    <message id="addAlreadyThereFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library: {title}</source>
        <translation>Schon in der Bibliothek: {title}</translation>
    </message>
    <message id="addCouldNotSaveFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>couldn&apos;t save: {reason}</source>
        <translation>konnte nicht gespeichert werden: {reason}</translation>
    </message>
    <message id="addSummaryFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Added {added}, already there {already}, didn&apos;t open {failed}</source>
        <translation>Hinzugefügt: {added}, schon vorhanden: {already}, nicht geöffnet: {failed}</translation>
    </message>
    <message id="addDidNotOpenLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Didn&apos;t open</source>
        <translation>Nicht geöffnet</translation>
    </message>
    <message id="addAlreadyThereLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library</source>
        <translation>Schon in der Bibliothek</translation>
    </message>
    <message id="addDone">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message id="headerTagline">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>My books on phone and PC</source>
        <translation>Meine Bücher auf Handy und PC</translation>
    </message>
    <message id="tileBookCardTooltip">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>Book card</source>
        <translation>Buchkarte</translation>
    </message>
    <message id="bookMenuRead">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message id="bookMenuChangeAuthorSeries">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Change author and series</source>
        <translation>Autor und Reihe ändern</translation>
    </message>
    <message id="bookMenuDelete">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message id="deleteBookTitleFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete “{title}”?</source>
        <translation>„{title}“ löschen?</translation>
    </message>
    <message id="deleteBookText">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>The file will be deleted from the library folder. This book&apos;s bookmarks will go too. If you need the file, choose “List only”: it will stay in the folder, and “Refresh library” won&apos;t bring the book back until you add it again.</source>
        <translation>Die Datei wird aus dem Bibliotheksordner gelöscht. Die Lesezeichen dieses Buches verschwinden ebenfalls. Wenn Sie die Datei noch brauchen, wählen Sie „Nur aus der Liste“: Dann bleibt sie im Ordner, und „Bibliothek aktualisieren“ holt das Buch nicht zurück, bis Sie es wieder hinzufügen.</translation>
    </message>
    <message id="deleteBookListOnly">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>List only</source>
        <translation>Nur aus der Liste</translation>
    </message>
    <message id="deleteBookWithFile">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete file</source>
        <translation>Datei löschen</translation>
    </message>
    <message id="bookDeletedWithFileFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Deleted “{title}” together with the file</source>
        <translation>Ich habe „{title}“ samt Datei gelöscht</translation>
    </message>
    <message id="bookRemovedFromListFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Removed “{title}” from the list, the file stayed in the folder</source>
        <translation>Ich habe „{title}“ aus der Liste entfernt, die Datei ist im Ordner geblieben</translation>
    </message>
    <message id="bookDeleteProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t delete</source>
        <translation>Löschen nicht möglich</translation>
    </message>
    <message id="bookMoveConfirm">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message id="bookMovedFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Moved “{title}” to “{folder}”</source>
        <translation>„{title}“ nach „{folder}“ verschoben</translation>
    </message>
    <message id="bookMoveProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t move</source>
        <translation>Verschieben nicht möglich</translation>
    </message>
    <message id="docxNoDocumentText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: the DOCX has no document text</source>
        <translation>Die Datei ist beschädigt: Die DOCX-Datei enthält keinen Dokumenttext</translation>
    </message>
    <message id="docxBrokenMarkup">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the DOCX markup</source>
        <translation>Die Datei ist beschädigt: Ich konnte das DOCX-Markup nicht lesen</translation>
    </message>
    <message id="docxNoText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The document has no text to read</source>
        <translation>Im Dokument ist kein Text zum Lesen</translation>
    </message>
    <message id="epubMarkupBroken">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the EPUB markup</source>
        <translation>Die Datei ist beschädigt: Ich konnte das Markup des EPUB nicht lesen</translation>
    </message>
    <message id="epubNoPackage">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: the EPUB has no book description (OPF)</source>
        <translation>Die Datei ist beschädigt: Im EPUB fehlt die Buchbeschreibung (OPF)</translation>
    </message>
    <message id="epubNoChapters">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no chapters to read</source>
        <translation>Im EPUB sind keine Kapitel zum Lesen</translation>
    </message>
    <message id="epubNoText">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no text to read</source>
        <translation>Im EPUB ist kein Text zum Lesen</translation>
    </message>
    <message id="fb2ArchiveDamaged">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open the archive</source>
        <translation>Die Datei ist beschädigt: Ich konnte das Archiv nicht öffnen</translation>
    </message>
    <message id="fb2NotInArchive">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>There&apos;s no FB2 file in the archive</source>
        <translation>Im Archiv ist keine FB2-Datei</translation>
    </message>
    <message id="fb2InArchiveEmpty">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: the FB2 in the archive is empty</source>
        <translation>Die Datei ist beschädigt: Die FB2-Datei im Archiv ist leer</translation>
    </message>
    <message id="fb2MarkupBroken">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the FB2 markup</source>
        <translation>Die Datei ist beschädigt: Ich konnte das FB2-Markup nicht lesen</translation>
    </message>
    <message id="fb2NoFictionBookRoot">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>This isn&apos;t FB2: the file has no FictionBook root element</source>
        <translation>Das ist kein FB2: Der Datei fehlt das Wurzelelement FictionBook</translation>
    </message>
    <message id="pdfNotAsText">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>PDF opens in the PDF viewer, not as text</source>
        <translation>PDF wird im PDF-Betrachter geöffnet, nicht als Text</translation>
    </message>
    <message id="markupNestedTooDeeply">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is too complex: the markup is nested too deeply</source>
        <translation>Die Datei ist zu komplex: Das Markup ist zu tief verschachtelt</translation>
    </message>
    <message id="fileDamagedOrNotBook">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is damaged or isn&apos;t a book</source>
        <translation>Die Datei ist beschädigt oder kein Buch</translation>
    </message>
    <message id="fileEmpty">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is empty: it has no bytes at all</source>
        <translation>Die Datei ist leer: Sie enthält kein einziges Byte</translation>
    </message>
    <message id="htmlNoText">
        <extracomment>l10n/html_messages.h</extracomment>
        <source>The file has no text to read</source>
        <translation>In der Datei ist kein Text zum Lesen</translation>
    </message>
    <message id="couldNotOpenFileFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t open the file {file}: {reason}</source>
        <translation>Ich konnte die Datei {file} nicht öffnen: {reason}</translation>
    </message>
    <message id="importFileUnreadable">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file can&apos;t be read — it may have been moved, or there&apos;s no access to it</source>
        <translation>die Datei lässt sich nicht lesen — vielleicht wurde sie verschoben, oder es fehlt der Zugriff darauf</translation>
    </message>
    <message id="importFileEmpty">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message id="importFormatUnsupported">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>I can&apos;t read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF</source>
        <translation>Dieses Format kann ich nicht lesen. Unterstützt: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX und PDF</translation>
    </message>
    <message id="importFileDamaged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is damaged or isn&apos;t a book</source>
        <translation>die Datei ist beschädigt oder kein Buch</translation>
    </message>
    <message id="importNotRegularFile">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>this isn&apos;t an ordinary file but a device, a pipe or a folder, so I didn&apos;t read it</source>
        <translation>das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Ordner, darum habe ich sie nicht gelesen</translation>
    </message>
    <message id="importFileTooLargeFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is larger than {mb} MB — I won&apos;t take a book that big</source>
        <translation>die Datei ist größer als {mb} MB — ein so großes Buch nehme ich nicht an</translation>
    </message>
    <message id="moveNameTaken">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the name is already taken by another file</source>
        <translation>der Name ist schon von einer anderen Datei belegt</translation>
    </message>
    <message id="moveCopyMismatch">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the copy doesn&apos;t match the original</source>
        <translation>die Kopie stimmt nicht mit dem Original überein</translation>
    </message>
    <message id="noFreeBookFileName">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t find a free name for the book file</source>
        <translation>Ich habe keinen freien Namen für die Buchdatei gefunden</translation>
    </message>
    <message id="importFileChanged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file changed after it was checked; add it again</source>
        <translation>die Datei hat sich nach der Prüfung geändert; fügen Sie sie erneut hinzu</translation>
    </message>
    <message id="bookChangedAfterCheckFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}”: the file changed after it was checked. Add it again.</source>
        <translation>Ich konnte „{title}“ nicht hinzufügen: Die Datei hat sich nach der Prüfung geändert. Fügen Sie sie erneut hinzu.</translation>
    </message>
    <message id="bookCopyFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t save “{title}” to the library folder {root}: {reason}. Check that there&apos;s free space on the disk and the folder is writable.</source>
        <translation>Ich konnte „{title}“ nicht im Bibliotheksordner {root} speichern: {reason}. Prüfen Sie, ob auf dem Datenträger Platz frei ist und der Ordner beschreibbar ist.</translation>
    </message>
    <message id="bookRecordFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}” to the library list: {reason}.</source>
        <translation>Ich konnte „{title}“ nicht zur Bibliotheksliste hinzufügen: {reason}.</translation>
    </message>
    <message id="bookFileMissingFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>The book file “{path}” was not found: {title}. Tap “Refresh library” — I&apos;ll check the list against the folder.</source>
        <translation>Die Buchdatei „{path}“ wurde nicht gefunden: {title}. Tippen Sie auf „Bibliothek aktualisieren“ — ich gleiche die Liste mit dem Ordner ab.</translation>
    </message>
    <message id="bookMoveFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t move “{title}” to the new folder: {reason}. The book stayed where it was.</source>
        <translation>Ich konnte „{title}“ nicht in den neuen Ordner verschieben: {reason}. Das Buch ist geblieben, wo es war.</translation>
    </message>
    <message id="bookDeleteFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t delete the file “{title}”: {reason}. The book is still in the library.</source>
        <translation>Ich konnte die Datei „{title}“ nicht löschen: {reason}. Das Buch ist noch in der Bibliothek.</translation>
    </message>
    <message id="bookFolderRenameFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t rename the folder of “{title}”: {reason}. Everything stayed as it was. Close programs that hold files in this folder and try again.</source>
        <translation>Ich konnte den Ordner von „{title}“ nicht umbenennen: {reason}. Alles ist so geblieben, wie es war. Schließen Sie Programme, die Dateien in diesem Ordner geöffnet haben, und versuchen Sie es erneut.</translation>
    </message>
    <message id="libraryDatabaseClosed">
        <extracomment>l10n/library_database_messages.h</extracomment>
        <source>The library database is already closed</source>
        <translation>Die Datenbank der Bibliothek ist bereits geschlossen</translation>
    </message>
    <message id="untitledBook">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Untitled</source>
        <translation>Ohne Titel</translation>
    </message>
    <message id="unknownAuthor">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Unknown author</source>
        <translation>Unbekannter Autor</translation>
    </message>
    <message id="libraryWaiting">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another library task is still running — I&apos;ll start as soon as it&apos;s done…</source>
        <translation>Eine andere Arbeit an der Bibliothek läuft noch — ich beginne, sobald sie fertig ist…</translation>
    </message>
    <message id="libraryInUse">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another [Lunoka]Reader program is working with this library right now. Wait until it has finished, then start me again.</source>
        <translation>Gerade arbeitet ein anderes [Lunoka]Reader-Programm mit dieser Bibliothek. Warten Sie, bis es fertig ist, und starten Sie mich dann noch einmal.</translation>
    </message>
    <message id="libraryFolderUnusableFmt">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>I couldn&apos;t start working with the library: the folder {folder} can&apos;t be written to — {reason}. Free up space on its disk or check the folder&apos;s access rights, then start me again.</source>
        <translation>Ich konnte nicht mit der Bibliothek beginnen: In den Ordner {folder} lässt sich nicht schreiben — {reason}. Schaffen Sie Platz auf seinem Datenträger oder prüfen Sie die Zugriffsrechte des Ordners und starten Sie mich dann noch einmal.</translation>
    </message>
    <message id="libraryBack">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="libraryShowAsGrid">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as grid</source>
        <translation>Als Raster zeigen</translation>
    </message>
    <message id="libraryShowAsList">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as list</source>
        <translation>Als Liste zeigen</translation>
    </message>
    <message id="libraryNoBooks">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no books in the library yet</source>
        <translation>In der Bibliothek sind noch keine Bücher</translation>
    </message>
    <message id="libraryNoBooksHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Add them with the “Add books” button on the shelf.</source>
        <translation>Fügen Sie sie auf dem Regal mit „Bücher hinzufügen“ hinzu.</translation>
    </message>
    <message id="libraryNoAuthors">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no authors in the library yet</source>
        <translation>In der Bibliothek sind noch keine Autoren</translation>
    </message>
    <message id="libraryAuthorEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This author has no more books</source>
        <translation>Von diesem Autor sind keine Bücher mehr da</translation>
    </message>
    <message id="libraryNoSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No series yet</source>
        <translation>Noch keine Reihen</translation>
    </message>
    <message id="librarySeriesEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no more books in this series</source>
        <translation>In dieser Reihe sind keine Bücher mehr</translation>
    </message>
    <message id="libraryStatusEmptyFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No books in “{label}” yet</source>
        <translation>Noch keine Bücher in „{label}“</translation>
    </message>
    <message id="libraryStatusEmptyHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>You can change a book&apos;s status in its menu: long press or the book card.</source>
        <translation>Den Status eines Buches ändern Sie in seinem Menü: lange drücken oder über die Buchkarte.</translation>
    </message>
    <message id="libraryNotInSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Not in a series</source>
        <translation>Ohne Reihe</translation>
    </message>
    <message id="cardSeriesNumberFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · Nr. {number}</translation>
    </message>
    <message id="cardReadPercentFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Read {percent}</source>
        <translation>Gelesen: {percent}</translation>
    </message>
    <message id="cardStatus">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="cardDescription">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Description</source>
        <translation>Beschreibung</translation>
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
        <translation>Größe</translation>
    </message>
    <message id="cardFile">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message id="cardAdded">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Added</source>
        <translation>Hinzugefügt</translation>
    </message>
    <message id="cardOpened">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Opened</source>
        <translation>Geöffnet</translation>
    </message>
    <message id="cardBookGone">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This book is no longer in the library</source>
        <translation>Dieses Buch ist nicht mehr in der Bibliothek</translation>
    </message>
    <message id="searchFieldHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Title, author or series</source>
        <translation>Titel, Autor oder Reihe</translation>
    </message>
    <message id="searchClear">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message id="searchStart">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Start typing — I&apos;ll search the whole library.</source>
        <translation>Tippen Sie los — ich durchsuche die ganze Bibliothek.</translation>
    </message>
    <message id="searchNothingFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Nothing found for “{query}”</source>
        <translation>Zu „{query}“ nichts gefunden</translation>
    </message>
    <message id="searchNothingHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Try another word or part of the title.</source>
        <translation>Versuchen Sie ein anderes Wort oder einen Teil des Titels.</translation>
    </message>
    <message id="bookmarksEmpty">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>No bookmarks yet</source>
        <translation>Noch keine Lesezeichen</translation>
    </message>
    <message id="bookmarksEmptyHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Add a bookmark from the reader menu and it will show up here.</source>
        <translation>Setzen Sie im Lesemenü ein Lesezeichen, dann erscheint es hier.</translation>
    </message>
    <message id="bookmarkUntitled">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Bookmark</source>
        <translation>Lesezeichen</translation>
    </message>
    <message id="bookmarkPageFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>page {page}</source>
        <translation>Seite {page}</translation>
    </message>
    <message id="pdfFileNotFoundFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>PDF file not found: {path}. Refresh the library or add the book again.</source>
        <translation>PDF-Datei nicht gefunden: {path}. Aktualisieren Sie die Bibliothek oder fügen Sie das Buch erneut hinzu.</translation>
    </message>
    <message id="pdfNoPages">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no pages.</source>
        <translation>Dieses PDF hat keine Seiten.</translation>
    </message>
    <message id="pdfPasswordProtected">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF is password-protected, and I can&apos;t read password-protected files yet. Remove the password in another program and add the book again.</source>
        <translation>Dieses PDF ist passwortgeschützt, und passwortgeschützte Dateien kann ich noch nicht lesen. Entfernen Sie das Passwort in einem anderen Programm und fügen Sie das Buch erneut hinzu.</translation>
    </message>
    <message id="pdfDamaged">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open this PDF: the file is damaged or isn&apos;t a PDF. Try downloading it again.</source>
        <translation>Dieses PDF ließ sich nicht öffnen: Die Datei ist beschädigt oder kein PDF. Laden Sie sie erneut herunter.</translation>
    </message>
    <message id="pdfNoEngine">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This version of the program can&apos;t open PDF books yet. The book stays on the shelf.</source>
        <translation>Diese Version des Programms kann PDF-Bücher noch nicht öffnen. Das Buch bleibt im Regal.</translation>
    </message>
    <message id="pdfPageFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Page {page}</source>
        <translation>Seite {page}</translation>
    </message>
    <message id="pdfBookGone">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and refresh it.</source>
        <translation>Dieses Buch ist nicht mehr in der Bibliothek. Gehen Sie zurück zum Regal und aktualisieren Sie es.</translation>
    </message>
    <message id="pdfBackToShelf">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>Zurück zum Regal</translation>
    </message>
    <message id="pdfRemoveBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Remove bookmark from page</source>
        <translation>Lesezeichen von der Seite entfernen</translation>
    </message>
    <message id="pdfAddBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmark this page</source>
        <translation>Diese Seite mit Lesezeichen versehen</translation>
    </message>
    <message id="pdfPageOfFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>p. {page} of {count}</source>
        <translation>S. {page} von {count}</translation>
    </message>
    <message id="pdfHome">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message id="pdfContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message id="pdfBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Lesezeichen</translation>
    </message>
    <message id="pdfByPage">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>By page</source>
        <translation>Seitenweise</translation>
    </message>
    <message id="pdfScroll">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Scrollen</translation>
    </message>
    <message id="pdfNight">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Night</source>
        <translation>Nacht</translation>
    </message>
    <message id="pdfDay">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message id="pdfFixedLook">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Font and background can&apos;t be changed in a PDF — the page is shown as it is in the file</source>
        <translation>Schrift und Hintergrund lassen sich in einem PDF nicht ändern — die Seite wird so gezeigt, wie sie in der Datei steht</translation>
    </message>
    <message id="pdfNoContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no table of contents</source>
        <translation>Dieses PDF hat kein Inhaltsverzeichnis</translation>
    </message>
    <message id="pdfNoBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the current page.</source>
        <translation>Noch keine Lesezeichen. Tippen Sie oben auf das Lesezeichen-Symbol — es wird auf die aktuelle Seite gesetzt.</translation>
    </message>
    <message id="pdfDeleteBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Delete bookmark</source>
        <translation>Lesezeichen löschen</translation>
    </message>
    <message id="pdfDidNotOpen">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF didn&apos;t open</source>
        <translation>Dieses PDF ließ sich nicht öffnen</translation>
    </message>
    <message id="pdfOpenFailed">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open the PDF. Try opening the book again.</source>
        <translation>Das PDF ließ sich nicht öffnen. Versuchen Sie, das Buch erneut zu öffnen.</translation>
    </message>
    <message id="pdfDidNotOpenNamedFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>The PDF “{title}” didn&apos;t open</source>
        <translation>Das PDF „{title}“ ließ sich nicht öffnen</translation>
    </message>
    <message id="placeDialogTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author and series</source>
        <translation>Autor und Reihe</translation>
    </message>
    <message id="placeFileFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>File: {title}</source>
        <translation>Datei: {title}</translation>
    </message>
    <message id="placeAuthorLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message id="placeAuthorHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Last name First name</source>
        <translation>Nachname Vorname</translation>
    </message>
    <message id="placeAuthorFolders">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author folders</source>
        <translation>Autorenordner</translation>
    </message>
    <message id="placeSeriesLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series</source>
        <translation>Reihe</translation>
    </message>
    <message id="placeSeriesHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series name, if there is one</source>
        <translation>Name der Reihe, falls es eine gibt</translation>
    </message>
    <message id="placeNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No series</source>
        <translation>Keine Reihe</translation>
    </message>
    <message id="placeNumberLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Number in series</source>
        <translation>Nummer in der Reihe</translation>
    </message>
    <message id="placeCancel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="placeSkip">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message id="placeApplyRest">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Apply to the rest</source>
        <translation>Auf die übrigen anwenden</translation>
    </message>
    <message id="placeAdd">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message id="placeAuthorMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Enter an author or pick a folder from the list</source>
        <translation>Geben Sie einen Autor ein oder wählen Sie einen Ordner aus der Liste</translation>
    </message>
    <message id="placementTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Where I&apos;ll put them</source>
        <translation>Wohin ich sie lege</translation>
    </message>
    <message id="placementBlockedFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Books: {count}. I couldn&apos;t find the author for {blocking} — enter it and I&apos;ll sort them.</source>
        <translation>Bücher: {count}. Bei {blocking} habe ich keinen Autor gefunden — geben Sie ihn ein, dann sortiere ich sie ein.</translation>
    </message>
    <message id="placementSameAsFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>same as “{title}”</source>
        <translation>wie „{title}“</translation>
    </message>
    <message id="placementSkipped">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skipped — won&apos;t be added to the library. Tap to bring it back.</source>
        <translation>Übersprungen — kommt nicht in die Bibliothek. Tippen Sie, um es zurückzuholen.</translation>
    </message>
    <message id="placementNoAuthor">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No author</source>
        <translation>Kein Autor</translation>
    </message>
    <message id="placementNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series</source>
        <translation>keine Reihe</translation>
    </message>
    <message id="placementSeriesNumberFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · Nr. {number}</translation>
    </message>
    <message id="placementCopyNote">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The same book as above — I won&apos;t copy it twice. Skip the first one to add this one.</source>
        <translation>Dasselbe Buch wie oben — ich kopiere es nicht zweimal. Überspringen Sie das erste, um dieses hinzuzufügen.</translation>
    </message>
    <message id="placementNeedsInput">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>needs input</source>
        <translation>Eingabe nötig</translation>
    </message>
    <message id="placementNoSeriesFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series found — you can enter one</source>
        <translation>keine Reihe gefunden — Sie können eine eingeben</translation>
    </message>
    <message id="placementSimilarSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The author already has a similar series</source>
        <translation>Der Autor hat schon eine ähnliche Reihe</translation>
    </message>
    <message id="placementPutIntoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Put into “{name}”</source>
        <translation>In „{name}“ legen</translation>
    </message>
    <message id="placementFillMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Fill in what&apos;s missing</source>
        <translation>Fehlendes ausfüllen</translation>
    </message>
    <message id="placementSort">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Sort</source>
        <translation>Einsortieren</translation>
    </message>
    <message id="placementReadInfoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Read from the file: author — {author}, series — {series}</source>
        <translation>Aus der Datei gelesen: Autor — {author}, Reihe — {series}</translation>
    </message>
    <message id="placementAuthorNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message id="placementSeriesNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message id="readerHintBackTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="readerHintBackCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the left</source>
        <translation>Links klicken</translation>
    </message>
    <message id="readerHintMenuTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message id="readerHintMenuCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click in the middle: contents, bookmarks, settings</source>
        <translation>In der Mitte klicken: Inhalt, Lesezeichen, Einstellungen</translation>
    </message>
    <message id="readerHintNextTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message id="readerHintNextCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the right</source>
        <translation>Rechts klicken</translation>
    </message>
    <message id="readerHintMore">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>You can also turn pages with the ← → arrows or the mouse wheel. Long press on a paragraph to copy it or bookmark it.</source>
        <translation>Sie können auch mit den Pfeiltasten ← → oder dem Mausrad blättern. Halten Sie einen Absatz lange gedrückt, um ihn zu kopieren oder ein Lesezeichen zu setzen.</translation>
    </message>
    <message id="readerHintClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Tap anywhere to close this hint</source>
        <translation>Tippen Sie irgendwohin, um diesen Hinweis zu schließen</translation>
    </message>
    <message id="readerClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="readerInfoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message id="readerInfoNoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>not specified</source>
        <translation>nicht angegeben</translation>
    </message>
    <message id="readerInfoSeries">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Series:</source>
        <translation>Reihe:</translation>
    </message>
    <message id="readerInfoSeriesBookFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>{series}, book {number}</source>
        <translation>{series}, Band {number}</translation>
    </message>
    <message id="readerInfoFormat">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message id="readerInfoSize">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message id="readerInfoStatus">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message id="readerInfoRead">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Read:</source>
        <translation>Gelesen:</translation>
    </message>
    <message id="readerStatusTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Book status</source>
        <translation>Buchstatus</translation>
    </message>
    <message id="readerStatusSetFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status: {status}</source>
        <translation>Status: {status}</translation>
    </message>
    <message id="readerFinishedTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Finished!</source>
        <translation>Fertig gelesen!</translation>
    </message>
    <message id="readerFinishedQuestion">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark as read?</source>
        <translation>Als gelesen markieren?</translation>
    </message>
    <message id="readerFinishedNotNow">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message id="readerFinishedMark">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark</source>
        <translation>Markieren</translation>
    </message>
    <message id="panelMonth1">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jan</source>
        <translation>Jan.</translation>
    </message>
    <message id="panelMonth2">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Feb</source>
        <translation>Feb.</translation>
    </message>
    <message id="panelMonth3">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Mar</source>
        <translation>März</translation>
    </message>
    <message id="panelMonth4">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Apr</source>
        <translation>Apr.</translation>
    </message>
    <message id="panelMonth5">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message id="panelMonth6">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jun</source>
        <translation>Juni</translation>
    </message>
    <message id="panelMonth7">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jul</source>
        <translation>Juli</translation>
    </message>
    <message id="panelMonth8">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Aug</source>
        <translation>Aug.</translation>
    </message>
    <message id="panelMonth9">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Sep</source>
        <translation>Sep.</translation>
    </message>
    <message id="panelMonth10">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Oct</source>
        <translation>Okt.</translation>
    </message>
    <message id="panelMonth11">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nov</source>
        <translation>Nov.</translation>
    </message>
    <message id="panelMonth12">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Dec</source>
        <translation>Dez.</translation>
    </message>
    <message id="panelNoContents">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This book has no table of contents</source>
        <translation>Dieses Buch hat kein Inhaltsverzeichnis</translation>
    </message>
    <message id="panelAddBookmark">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Add bookmark</source>
        <translation>Lesezeichen setzen</translation>
    </message>
    <message id="panelNoBookmarks">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>No bookmarks yet. Tap “Add bookmark” — I&apos;ll remember this place.</source>
        <translation>Noch keine Lesezeichen. Tippen Sie auf „Lesezeichen setzen“ — ich merke mir diese Stelle.</translation>
    </message>
    <message id="panelNoText">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>(no text)</source>
        <translation>(kein Text)</translation>
    </message>
    <message id="panelNote">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="panelDelete">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message id="panelBookmarkAdded">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark added</source>
        <translation>Lesezeichen gesetzt</translation>
    </message>
    <message id="panelBookmarkRemoved">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark removed</source>
        <translation>Lesezeichen entfernt</translation>
    </message>
    <message id="panelUndo">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message id="panelNoteTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark note</source>
        <translation>Notiz zum Lesezeichen</translation>
    </message>
    <message id="panelNoteHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What matters here</source>
        <translation>Was hier wichtig ist</translation>
    </message>
    <message id="panelCancel">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="panelSave">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message id="panelBookmarksLoadFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t read the bookmarks: {reason}. Close the list and open it again.</source>
        <translation>Ich konnte die Lesezeichen nicht lesen: {reason}. Schließen Sie die Liste und öffnen Sie sie erneut.</translation>
    </message>
    <message id="panelBookmarkAddFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t add the bookmark: {reason}. Try again.</source>
        <translation>Ich konnte das Lesezeichen nicht setzen: {reason}. Versuchen Sie es erneut.</translation>
    </message>
    <message id="panelBookmarkDeleteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t delete the bookmark: {reason}. Try again.</source>
        <translation>Ich konnte das Lesezeichen nicht löschen: {reason}. Versuchen Sie es erneut.</translation>
    </message>
    <message id="panelBookmarkRestoreFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t bring the bookmark back: {reason}.</source>
        <translation>Ich konnte das Lesezeichen nicht wiederherstellen: {reason}.</translation>
    </message>
    <message id="panelNoteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t save the note: {reason}. Try again.</source>
        <translation>Ich konnte die Notiz nicht speichern: {reason}. Versuchen Sie es erneut.</translation>
    </message>
    <message id="panelSearchTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Search in book</source>
        <translation>Im Buch suchen</translation>
    </message>
    <message id="panelSearchHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What to look for</source>
        <translation>Wonach suchen</translation>
    </message>
    <message id="panelSearchTooShort">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter at least two characters.</source>
        <translation>Geben Sie mindestens zwei Zeichen ein.</translation>
    </message>
    <message id="panelSearchStart">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter a word or phrase — I&apos;ll go through the whole book.</source>
        <translation>Geben Sie ein Wort oder eine Wendung ein — ich gehe das ganze Buch durch.</translation>
    </message>
    <message id="panelSearchNothing">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nothing found</source>
        <translation>Nichts gefunden</translation>
    </message>
    <message id="panelSearchTruncatedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Lots of matches: showing the first {count}</source>
        <translation>Sehr viele Treffer: ich zeige die ersten {count}</translation>
    </message>
    <message id="panelSearchFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t search the book: {reason}. Try again.</source>
        <translation>Ich konnte das Buch nicht durchsuchen: {reason}. Versuchen Sie es erneut.</translation>
    </message>
    <message id="panelFootnoteEmpty">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>The footnote is empty.</source>
        <translation>Die Fußnote ist leer.</translation>
    </message>
    <message id="panelLinkOutside">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This link leads outside the book, it can&apos;t be opened.</source>
        <translation>Dieser Link führt aus dem Buch hinaus, ich kann ihn nicht öffnen.</translation>
    </message>
    <message id="panelCopyParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copy paragraph</source>
        <translation>Absatz kopieren</translation>
    </message>
    <message id="panelBookmarkParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark this paragraph</source>
        <translation>Lesezeichen für diesen Absatz</translation>
    </message>
    <message id="panelCopied">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message id="keepScreenOnReason">
        <extracomment>l10n/reader_platform_messages.h</extracomment>
        <source>Reading a book</source>
        <translation>Ein Buch wird gelesen</translation>
    </message>
    <message id="readerOpening">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Opening the book…</source>
        <translation>Ich öffne das Buch…</translation>
    </message>
    <message id="readerOpenFailedTitle">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t open the book</source>
        <translation>Ich konnte das Buch nicht öffnen</translation>
    </message>
    <message id="readerBackToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>Zurück zum Regal</translation>
    </message>
    <message id="readerBookGone">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and open another one.</source>
        <translation>Dieses Buch ist nicht mehr in der Bibliothek. Gehen Sie zurück zum Regal und öffnen Sie ein anderes.</translation>
    </message>
    <message id="readerFileMissingFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The file “{name}” is not in the library folder. Refresh the library on the shelf or add the book again.</source>
        <translation>Die Datei „{name}“ liegt nicht im Bibliotheksordner. Aktualisieren Sie die Bibliothek im Regal oder fügen Sie das Buch erneut hinzu.</translation>
    </message>
    <message id="readerFileUnreadableFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t read the book file: {reason}. Check that it&apos;s in place and try again.</source>
        <translation>Ich konnte die Buchdatei nicht lesen: {reason}. Prüfen Sie, ob sie an ihrem Platz ist, und versuchen Sie es erneut.</translation>
    </message>
    <message id="readerBookDamaged">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book file is damaged or unusually structured. Try adding it again.</source>
        <translation>Die Buchdatei ist beschädigt oder ungewöhnlich aufgebaut. Versuchen Sie, sie erneut hinzuzufügen.</translation>
    </message>
    <message id="readerOpenFailedDetailsFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book “{title}” didn&apos;t open</source>
        <translation>Das Buch „{title}“ ließ sich nicht öffnen</translation>
    </message>
    <message id="readerToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>To the shelf</source>
        <translation>Zum Regal</translation>
    </message>
    <message id="readerReturnToPlace">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to previous place</source>
        <translation>Zurück zur vorigen Stelle</translation>
    </message>
    <message id="readerDayBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Day background</source>
        <translation>Tageshintergrund</translation>
    </message>
    <message id="readerNightBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Night background</source>
        <translation>Nachthintergrund</translation>
    </message>
    <message id="readerBookMenu">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book menu</source>
        <translation>Buchmenü</translation>
    </message>
    <message id="readerBookCard">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book card</source>
        <translation>Buchkarte</translation>
    </message>
    <message id="readerGoBack">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Go back</source>
        <translation>Zurück</translation>
    </message>
    <message id="readerMenuHome">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message id="readerMenuContents">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message id="readerMenuBookmarks">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Lesezeichen</translation>
    </message>
    <message id="readerMenuSearch">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message id="readerMenuSettings">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="readerPageInfoFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>p. {page} of {total} · {percent}</source>
        <translation>S. {page} von {total} · {percent}</translation>
    </message>
    <message id="settingsTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading settings</source>
        <translation>Leseeinstellungen</translation>
    </message>
    <message id="settingsCloseBarrier">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Close settings</source>
        <translation>Einstellungen schließen</translation>
    </message>
    <message id="settingsTabText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="settingsTabBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message id="settingsTabPage">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message id="settingsTabScreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Screen</source>
        <translation>Bildschirm</translation>
    </message>
    <message id="settingsReset">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset to defaults</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message id="settingsResetTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset reading settings?</source>
        <translation>Leseeinstellungen zurücksetzen?</translation>
    </message>
    <message id="settingsResetText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font, size, background, margins and everything else will go back to defaults. The book and your reading position won&apos;t be affected.</source>
        <translation>Schrift, Größe, Hintergrund, Ränder und alles andere kehren zu den Standardwerten zurück. Das Buch und Ihre Leseposition bleiben, wie sie sind.</translation>
    </message>
    <message id="settingsResetKeep">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep as is</source>
        <translation>So lassen</translation>
    </message>
    <message id="settingsResetConfirm">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message id="settingsFont">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message id="settingsFontSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa The quick brown fox jumps over the lazy dog</source>
        <translation>Aa Franz jagt im Taxi quer durch Bayern</translation>
    </message>
    <message id="settingsSize">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message id="settingsSmaller">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Smaller</source>
        <translation>Kleiner</translation>
    </message>
    <message id="settingsLarger">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Larger</source>
        <translation>Größer</translation>
    </message>
    <message id="settingsWeight">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Weight</source>
        <translation>Schriftstärke</translation>
    </message>
    <message id="settingsWeightRegular">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Regular</source>
        <translation>Normal</translation>
    </message>
    <message id="settingsWeightSemibold">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Semibold</source>
        <translation>Halbfett</translation>
    </message>
    <message id="settingsLineSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Line spacing</source>
        <translation>Zeilenabstand</translation>
    </message>
    <message id="settingsAlignment">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message id="settingsAlignJustified">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Justified</source>
        <translation>Blocksatz</translation>
    </message>
    <message id="settingsAlignLeft">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Left aligned</source>
        <translation>Linksbündig</translation>
    </message>
    <message id="settingsHyphenation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hyphenation</source>
        <translation>Silbentrennung</translation>
    </message>
    <message id="settingsMargins">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Margins</source>
        <translation>Ränder</translation>
    </message>
    <message id="settingsMarginSides">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Sides</source>
        <translation>Seitlich</translation>
    </message>
    <message id="settingsMarginTopBottom">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Top and bottom</source>
        <translation>Oben und unten</translation>
    </message>
    <message id="settingsParagraphs">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Paragraphs</source>
        <translation>Absätze</translation>
    </message>
    <message id="settingsIndent">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>First line indent</source>
        <translation>Einzug der ersten Zeile</translation>
    </message>
    <message id="settingsParagraphSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Space between paragraphs</source>
        <translation>Abstand zwischen Absätzen</translation>
    </message>
    <message id="settingsPageTurning">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turning</source>
        <translation>Umblättern</translation>
    </message>
    <message id="settingsReadingMode">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading mode</source>
        <translation>Lesemodus</translation>
    </message>
    <message id="settingsModePages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message id="settingsModeScroll">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Scrollen</translation>
    </message>
    <message id="settingsAnimation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turn animation</source>
        <translation>Animation beim Umblättern</translation>
    </message>
    <message id="settingsAnimationSlide">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Slide</source>
        <translation>Schieben</translation>
    </message>
    <message id="settingsAnimationNone">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>No animation</source>
        <translation>Keine Animation</translation>
    </message>
    <message id="settingsTwoPages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Two pages side by side</source>
        <translation>Zwei Seiten nebeneinander</translation>
    </message>
    <message id="settingsTwoPagesSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Like an open book</source>
        <translation>Wie ein aufgeschlagenes Buch</translation>
    </message>
    <message id="settingsFullscreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message id="settingsFullscreenSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Window fills the screen, like F11; exit with Esc</source>
        <translation>Das Fenster füllt den Bildschirm wie mit F11; verlassen mit Esc</translation>
    </message>
    <message id="settingsKeepScreenOn">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep screen on</source>
        <translation>Bildschirm eingeschaltet lassen</translation>
    </message>
    <message id="settingsKeepScreenOnSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>While the book is open</source>
        <translation>Solange das Buch geöffnet ist</translation>
    </message>
    <message id="settingsDimming">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Dimming</source>
        <translation>Abdunkeln</translation>
    </message>
    <message id="settingsPageBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page background</source>
        <translation>Seitenhintergrund</translation>
    </message>
    <message id="settingsThemeSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa</source>
        <translation>Aa</translation>
    </message>
    <message id="settingsCustomColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Custom color</source>
        <translation>Eigene Farbe</translation>
    </message>
    <message id="settingsBackgroundColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message id="settingsTextColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text color</source>
        <translation>Textfarbe</translation>
    </message>
    <message id="settingsContrastFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>The text almost blends into the background: contrast {ratio} to 1. For comfortable reading you need at least 4.5. Try a lighter or darker shade.</source>
        <translation>Der Text verschwimmt fast mit dem Hintergrund: Kontrast {ratio} zu 1. Für angenehmes Lesen braucht es mindestens 4,5. Versuchen Sie einen helleren oder dunkleren Ton.</translation>
    </message>
    <message id="settingsDayNightButton">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>“Day / night” button</source>
        <translation>Schaltfläche „Tag / Nacht“</translation>
    </message>
    <message id="settingsDayNightHint">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Backgrounds it switches between.</source>
        <translation>Die Hintergründe, zwischen denen sie wechselt.</translation>
    </message>
    <message id="settingsSwatchFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Color #{hex}</source>
        <translation>Farbe #{hex}</translation>
    </message>
    <message id="settingsHue">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message id="settingsSaturation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message id="settingsBrightness">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message id="rtfNotRtf">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>This isn&apos;t RTF: the file doesn&apos;t start with {\rtf — it may be in another format</source>
        <translation>Das ist kein RTF: Die Datei beginnt nicht mit {\rtf — vielleicht hat sie ein anderes Format</translation>
    </message>
    <message id="rtfNoText">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>No text found in the RTF file</source>
        <translation>Ich habe in der RTF-Datei keinen Text gefunden</translation>
    </message>
    <message id="themePaper">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Paper</source>
        <translation>Papier</translation>
    </message>
    <message id="themeSepia">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message id="themeGray">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message id="themeMint">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Mint</source>
        <translation>Minze</translation>
    </message>
    <message id="themeNight">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Night</source>
        <translation>Nacht</translation>
    </message>
    <message id="themeBlack">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message id="themePaperGrain">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Grainy paper</source>
        <translation>Papier mit Körnung</translation>
    </message>
    <message id="themeParchment">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Parchment</source>
        <translation>Pergament</translation>
    </message>
    <message id="themeParchmentSheet">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Old parchment</source>
        <translation>Altes Pergament</translation>
    </message>
    <message id="themeScroll">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Schriftrolle</translation>
    </message>
    <message id="themeWhiteWood">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Whitewashed wood</source>
        <translation>Gekalktes Holz</translation>
    </message>
    <message id="themeSpringLeaves">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Spring leaves</source>
        <translation>Frühlingslaub</translation>
    </message>
    <message id="themeCustom">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message id="fontSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Serif</source>
        <translation>Mit Serifen</translation>
    </message>
    <message id="fontSansSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sans serif</source>
        <translation>Ohne Serifen</translation>
    </message>
    <message id="fontMonospace">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Monospace</source>
        <translation>Festbreite</translation>
    </message>
    <message id="rescanNewFoundFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>new found: {count}</source>
        <translation>neu gefunden: {count}</translation>
    </message>
    <message id="rescanRemovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>entries without a file removed: {count}</source>
        <translation>Einträge ohne Datei entfernt: {count}</translation>
    </message>
    <message id="rescanMovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>moved books found: {count}</source>
        <translation>verschobene Bücher gefunden: {count}</translation>
    </message>
    <message id="rescanCopiesFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>copies skipped: {count}</source>
        <translation>Kopien übersprungen: {count}</translation>
    </message>
    <message id="rescanUnavailableFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>. {books} can&apos;t be seen right now — the folder or USB drive is unavailable. I left their entries alone</source>
        <translation>. Gerade nicht zu sehen: {books} — der Ordner oder USB-Stick ist nicht erreichbar. Ihre Einträge habe ich stehen lassen</translation>
    </message>
    <message id="refreshWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the folder against the library…</source>
        <translation>Ich gleiche den Ordner mit der Bibliothek ab…</translation>
    </message>
    <message id="refreshFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t refresh the library</source>
        <translation>Die Bibliothek ließ sich nicht aktualisieren</translation>
    </message>
    <message id="refreshFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t check the folder: {reason}. Make sure the library folder is available and tap “Refresh library” again.</source>
        <translation>Ich konnte den Ordner nicht prüfen: {reason}. Stellen Sie sicher, dass der Bibliotheksordner erreichbar ist, und tippen Sie noch einmal auf „Bibliothek aktualisieren“.</translation>
    </message>
    <message id="folderStoredHere">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Books are stored here as ordinary files, in “Author / Series” folders.</source>
        <translation>Die Bücher liegen hier als gewöhnliche Dateien, in Ordnern „Autor / Reihe“.</translation>
    </message>
    <message id="folderNoMove">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>If you change the folder, I don&apos;t move books from the old one — they stay there. I&apos;ll check the new folder against the library.</source>
        <translation>Wenn Sie den Ordner wechseln, verschiebe ich keine Bücher aus dem alten — sie bleiben dort. Den neuen Ordner gleiche ich mit der Bibliothek ab.</translation>
    </message>
    <message id="folderClose">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="folderChange">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Change folder</source>
        <translation>Ordner wechseln</translation>
    </message>
    <message id="folderWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the new folder…</source>
        <translation>Ich prüfe den neuen Ordner…</translation>
    </message>
    <message id="folderChangedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}</source>
        <translation>Bibliotheksordner: {folder}. {summary}</translation>
    </message>
    <message id="folderChangedWithCopyFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}. {copy}</source>
        <translation>Bibliotheksordner: {folder}. {summary}. {copy}</translation>
    </message>
    <message id="folderFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t change the folder</source>
        <translation>Der Ordner ließ sich nicht wechseln</translation>
    </message>
    <message id="folderFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Reason: {reason}. Choose another folder you can write to.</source>
        <translation>Grund: {reason}. Wählen Sie einen anderen Ordner, in den Sie schreiben können.</translation>
    </message>
    <message id="saveShelfEmpty">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The shelf is empty — nothing to save yet.</source>
        <translation>Das Regal ist leer — noch gibt es nichts zu speichern.</translation>
    </message>
    <message id="shelfFileWord">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>shelf</source>
        <translation>Regal</translation>
    </message>
    <message id="saveShelfDone">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Saved the shelf and bookmarks. You can load this file on another device or after reinstalling: menu ⋮ → “Load shelf from file”.</source>
        <translation>Regal und Lesezeichen sind gespeichert. Diese Datei können Sie auf einem anderen Gerät oder nach einer Neuinstallation laden: Menü ⋮ → „Regal aus Datei laden“.</translation>
    </message>
    <message id="saveShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t save the shelf</source>
        <translation>Das Regal ließ sich nicht speichern</translation>
    </message>
    <message id="saveShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t write to this folder: {reason}. Choose another folder.</source>
        <translation>Ich konnte nicht in diesen Ordner schreiben: {reason}. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message id="loadShelfWrongCopyTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>This isn&apos;t the right copy</source>
        <translation>Das ist nicht die richtige Kopie</translation>
    </message>
    <message id="loadShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t load the shelf</source>
        <translation>Das Regal ließ sich nicht laden</translation>
    </message>
    <message id="loadShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The file couldn&apos;t be read: {reason}. Please choose it again.</source>
        <translation>Die Datei ließ sich nicht lesen: {reason}. Bitte wählen Sie sie noch einmal.</translation>
    </message>
    <message id="languageSystemDefault">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>System default</source>
        <translation>Wie im System</translation>
    </message>
    <message id="languageOwnName">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>English</source>
        <translation>Deutsch</translation>
    </message>
    <message id="aboutText">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No accounts, cloud or network: books are ordinary files in the library folder, and reading positions and bookmarks are stored in a database on this device. A copy of the shelf and bookmarks is kept automatically in the library folder next to the books.</source>
        <translation>Ein Buchleser für Handy und PC: FB2, EPUB, TXT, HTML, RTF, DOCX und PDF. Ohne Konto, Cloud und Netz: Die Bücher sind gewöhnliche Dateien im Bibliotheksordner, Lesepositionen und Lesezeichen liegen in einer Datenbank auf diesem Gerät. Eine Kopie von Regal und Lesezeichen wird automatisch im Bibliotheksordner neben den Büchern aufbewahrt.</translation>
    </message>
    <message id="aboutVersionFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Version {version}</source>
        <translation>Version {version}</translation>
    </message>
    <message id="returnWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Looking for books in the library folder…</source>
        <translation>Ich suche Bücher im Bibliotheksordner…</translation>
    </message>
    <message id="returnFoundFreshFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. The folder has no reading positions or bookmarks — the books will start from the beginning.</source>
        <translation>Ich habe {books} im Ordner gefunden und wieder ins Regal gestellt. Im Ordner gibt es keine Lesepositionen oder Lesezeichen — die Bücher beginnen von vorn.</translation>
    </message>
    <message id="returnFoundCopyProblemFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. {problem} The books will start from the beginning.</source>
        <translation>Ich habe {books} im Ordner gefunden und wieder ins Regal gestellt. {problem} Die Bücher beginnen von vorn.</translation>
    </message>
    <message id="returnFoundRestoredFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder. {restored}</source>
        <translation>Ich habe {books} im Ordner gefunden. {restored}</translation>
    </message>
    <message id="returnNoneTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>No books found in the folder</source>
        <translation>Im Ordner sind keine Bücher</translation>
    </message>
    <message id="returnNoneFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>I looked in “{folder}” — there are no books there. If you saved your shelf to a file, load it: menu ⋮ → “Load shelf from file”. If your books are in another folder — menu ⋮ → “Library folder” → “Change folder”.</source>
        <translation>Ich habe in „{folder}“ nachgesehen — dort sind keine Bücher. Wenn Sie Ihr Regal in einer Datei gespeichert haben, laden Sie sie: Menü ⋮ → „Regal aus Datei laden“. Wenn Ihre Bücher in einem anderen Ordner liegen — Menü ⋮ → „Bibliotheksordner“ → „Ordner wechseln“.</translation>
    </message>
    <message id="returnFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t bring the books back</source>
        <translation>Die Bücher ließen sich nicht zurückholen</translation>
    </message>
    <message id="returnFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t read the library folder: {reason}. Check that it&apos;s available and try again.</source>
        <translation>Ich konnte den Bibliotheksordner nicht lesen: {reason}. Prüfen Sie, ob er erreichbar ist, und versuchen Sie es noch einmal.</translation>
    </message>
    <message id="saveShelfToFile">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Save shelf to file</source>
        <translation>Regal in Datei speichern</translation>
    </message>
    <message id="notShelfCopyFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>This isn&apos;t a [Lunoka]Reader shelf copy. Choose the file “{file}” or the one you saved with “{action}”.</source>
        <translation>Das ist keine Regalkopie von [Lunoka]Reader. Wählen Sie die Datei „{file}“ oder die, die Sie mit „{action}“ gespeichert haben.</translation>
    </message>
    <message id="shelfCopyTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy was made by a newer version of the program. Update [Lunoka]Reader and load it again.</source>
        <translation>Die Kopie wurde mit einer neueren Version des Programms erstellt. Aktualisieren Sie [Lunoka]Reader und laden Sie sie erneut.</translation>
    </message>
    <message id="shelfRestoredBooksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>books: {count}</source>
        <translation>Bücher: {count}</translation>
    </message>
    <message id="shelfRestoredBookmarksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>bookmarks: {count}</source>
        <translation>Lesezeichen: {count}</translation>
    </message>
    <message id="shelfRestoredFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Restored the shelf: {list}.</source>
        <translation>Ich habe das Regal wiederhergestellt: {list}.</translation>
    </message>
    <message id="shelfKeptNewerFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} left as is: they were read here later than the copy was made.</source>
        <translation>Unverändert gelassene Bücher: {count} — sie wurden hier nach dem Erstellen der Kopie gelesen.</translation>
    </message>
    <message id="shelfMissingFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} from the copy are not in the library folder — add their files, and I&apos;ll restore their reading positions the next time you load the copy.</source>
        <translation>Bücher aus der Kopie, die nicht im Bibliotheksordner liegen: {count} — fügen Sie ihre Dateien hinzu, dann stelle ich ihre Lesepositionen wieder her, wenn Sie die Kopie das nächste Mal laden.</translation>
    </message>
    <message id="shelfSkippedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Entries of the copy that I couldn&apos;t read in full: {count} — I left out what was damaged.</source>
        <translation>Einträge der Kopie, die ich nicht vollständig lesen konnte: {count} — das Beschädigte habe ich ausgelassen.</translation>
    </message>
    <message id="shelfDamagedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy is damaged; I took back the entries I could still read: {count}.</source>
        <translation>Die Kopie ist beschädigt; ich habe die Einträge übernommen, die sich noch lesen ließen: {count}.</translation>
    </message>
    <message id="shelfDamagedKept">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>I&apos;ll keep the damaged file beside the new copy and won&apos;t write over it.</source>
        <translation>Die beschädigte Datei bewahre ich neben der neuen Kopie auf und überschreibe sie nicht.</translation>
    </message>
    <message id="shelfCopyTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The file is larger than 64 MB — too large for a shelf copy, so I didn&apos;t read it.</source>
        <translation>Die Datei ist größer als 64 MB — zu groß für eine Regalkopie, deshalb habe ich sie nicht gelesen.</translation>
    </message>
    <message id="shelfCopyFoundSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>Die Regalkopie im Ordner ließ sich nicht lesen; ich habe sie als „{file}“ aufbewahrt und überschreibe sie nicht.</translation>
    </message>
    <message id="shelfCopyFoundUnreadable">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read; I left it as it is.</source>
        <translation>Die Regalkopie im Ordner ließ sich nicht lesen; ich habe sie so gelassen, wie sie ist.</translation>
    </message>
    <message id="shelfCopyFoundTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder was made by a newer version of the program — update [Lunoka]Reader to take its reading positions and bookmarks back. I won&apos;t write over it.</source>
        <translation>Die Regalkopie im Ordner stammt von einer neueren Version des Programms — aktualisieren Sie [Lunoka]Reader, um ihre Lesepositionen und Lesezeichen zurückzuholen. Ich überschreibe sie nicht.</translation>
    </message>
    <message id="shelfCopyFoundTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>Die Regalkopie im Ordner ist größer als 64 MB und zu groß zum Lesen; ich habe sie als „{file}“ aufbewahrt und überschreibe sie nicht.</translation>
    </message>
    <message id="shelfCopyFoundTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read; I left it as it is.</source>
        <translation>Die Regalkopie im Ordner ist größer als 64 MB und zu groß zum Lesen; ich habe sie so gelassen, wie sie ist.</translation>
    </message>
    <message id="shelfCopyFoundDamaged">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is damaged; I&apos;ll keep it beside the new one and won&apos;t write over it.</source>
        <translation>Die Regalkopie im Ordner ist beschädigt; ich bewahre sie neben der neuen auf und überschreibe sie nicht.</translation>
    </message>
    <message id="shelfCopyFoundFolderFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>A folder named “{file}” stands where the shelf copy belongs in the library folder. I left it as it is, so I can&apos;t save the copy there until you move or rename it.</source>
        <translation>Im Bibliotheksordner steht ein Ordner namens „{file}“ dort, wo die Regalkopie hingehört. Ich habe ihn so gelassen, wie er ist, und kann die Kopie dort erst speichern, wenn Sie ihn verschieben oder umbenennen.</translation>
    </message>
    <message id="shelfCopySetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder couldn&apos;t be read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>Die Regalkopie im Bibliotheksordner ließ sich nicht lesen. Ich habe sie als „{file}“ aufbewahrt und daneben eine neue gespeichert.</translation>
    </message>
    <message id="shelfCopyTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is larger than 64 MB, too large to read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>Die Regalkopie im Bibliotheksordner ist größer als 64 MB und zu groß zum Lesen. Ich habe sie als „{file}“ aufbewahrt und daneben eine neue gespeichert.</translation>
    </message>
    <message id="shelfCopyDamagedSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder was damaged. I took what I could still read into a new copy and kept the damaged file beside it as “{file}”.</source>
        <translation>Die Regalkopie im Bibliotheksordner war beschädigt. Was sich noch lesen ließ, habe ich in eine neue Kopie übernommen und die beschädigte Datei daneben als „{file}“ aufbewahrt.</translation>
    </message>
    <message id="shelfCopyTooLargeToMergeFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is too large to merge with this library: together they would pass 64 MB. I kept it whole as “{file}” and saved a new copy of this library beside it.</source>
        <translation>Die Regalkopie im Bibliotheksordner ist zu groß, um sie mit dieser Bibliothek zusammenzuführen: Zusammen wären sie größer als 64 MB. Ich habe sie vollständig als „{file}“ aufbewahrt und daneben eine neue Kopie dieser Bibliothek gespeichert.</translation>
    </message>
    <message id="shelfMenuTooltip">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message id="shelfMenuRefresh">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Refresh library</source>
        <translation>Bibliothek aktualisieren</translation>
    </message>
    <message id="shelfLibraryFolder">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library folder</source>
        <translation>Bibliotheksordner</translation>
    </message>
    <message id="shelfMenuLoad">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf from file</source>
        <translation>Regal aus Datei laden</translation>
    </message>
    <message id="shelfLanguage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message id="shelfMenuAbout">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>About</source>
        <translation>Über das Programm</translation>
    </message>
    <message id="shelfEmptyTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>No books here yet</source>
        <translation>Hier gibt es noch keine Bücher</translation>
    </message>
    <message id="shelfEmptyMessage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add your first ones — I&apos;ll sort them by author and series.</source>
        <translation>Fügen Sie die ersten hinzu — ich sortiere sie nach Autor und Reihe.</translation>
    </message>
    <message id="shelfAddBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add books</source>
        <translation>Bücher hinzufügen</translation>
    </message>
    <message id="shelfBringBack">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Read here before? Bring back books and shelf</source>
        <translation>Schon hier gelesen? Bücher und Regal zurückholen</translation>
    </message>
    <message id="shelfDropHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Drop the files and I&apos;ll add the books</source>
        <translation>Lassen Sie die Dateien los, und ich füge die Bücher hinzu</translation>
    </message>
    <message id="shelfNothingOpened">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>You haven&apos;t opened anything yet. Pick a book in the library below — it will show up here.</source>
        <translation>Sie haben noch nichts geöffnet. Wählen Sie unten in der Bibliothek ein Buch — es erscheint dann hier.</translation>
    </message>
    <message id="shelfNowReading">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Now reading</source>
        <translation>Aktuelle Lektüre</translation>
    </message>
    <message id="shelfRecentlyRead">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Recently read</source>
        <translation>Zuletzt gelesen</translation>
    </message>
    <message id="shelfAddHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose files or drag them into the window — I&apos;ll copy them to the library and sort them by author and series.</source>
        <translation>Wählen Sie Dateien aus oder ziehen Sie sie ins Fenster — ich kopiere sie in die Bibliothek und sortiere sie nach Autor und Reihe.</translation>
    </message>
    <message id="shelfSectionLibrary">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message id="shelfSectionStatuses">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Statuses</source>
        <translation>Status</translation>
    </message>
    <message id="shelfSectionBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Lesezeichen</translation>
    </message>
    <message id="shelfAllBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All books</source>
        <translation>Alle Bücher</translation>
    </message>
    <message id="shelfAuthors">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Authors</source>
        <translation>Autoren</translation>
    </message>
    <message id="shelfSeries">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Series</source>
        <translation>Reihen</translation>
    </message>
    <message id="shelfTitles">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Titles</source>
        <translation>Titel</translation>
    </message>
    <message id="shelfSearch">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message id="shelfAllBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All bookmarks</source>
        <translation>Alle Lesezeichen</translation>
    </message>
    <message id="shelfAddDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose books to add</source>
        <translation>Bücher zum Hinzufügen auswählen</translation>
    </message>
    <message id="shelfSaveDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Save shelf</source>
        <translation>Regal speichern</translation>
    </message>
    <message id="shelfLoadDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf</source>
        <translation>Regal laden</translation>
    </message>
    <message id="txtNoText">
        <extracomment>l10n/txt_messages.h</extracomment>
        <source>The file is empty: it has no text</source>
        <translation>Die Datei ist leer: Sie enthält keinen Text</translation>
    </message>
    <message id="statusUnread">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Unread</source>
        <translation>Ungelesen</translation>
    </message>
    <message id="statusPlanned">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Planned</source>
        <translation>Geplant</translation>
    </message>
    <message id="statusReading">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Reading</source>
        <translation>Lese ich</translation>
    </message>
    <message id="statusFinished">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Finished</source>
        <translation>Gelesen</translation>
    </message>
    <message id="durationUnderMinute">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>less than a minute</source>
        <translation>weniger als eine Minute</translation>
    </message>
    <message id="durationMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{minutes} min</source>
        <translation>{minutes} Min.</translation>
    </message>
    <message id="durationHoursFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h</source>
        <translation>{hours} Std.</translation>
    </message>
    <message id="durationHoursMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h {minutes} min</source>
        <translation>{hours} Std. {minutes} Min.</translation>
    </message>
    <message id="readingForFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>reading for {duration}</source>
        <translation>{duration} gelesen</translation>
    </message>
    <message id="readingForAndLeftFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{read} · about {left} left</source>
        <translation>{read} · noch etwa {left}</translation>
    </message>
    <message id="lastReadTodayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read today at {time}</source>
        <translation>heute um {time} gelesen</translation>
    </message>
    <message id="lastReadYesterdayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read yesterday at {time}</source>
        <translation>gestern um {time} gelesen</translation>
    </message>
    <message id="lastReadOnFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read on {date}</source>
        <translation>am {date} gelesen</translation>
    </message>
    <message id="seriesNumberedFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{series} #{number}</source>
        <translation>{series} Nr. {number}</translation>
    </message>
    <message id="reasonOutOfSpace">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the device is out of storage space</source>
        <translation>auf dem Gerät ist kein Speicherplatz mehr frei</translation>
    </message>
    <message id="reasonNoAccess">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>no access to the folder or file</source>
        <translation>kein Zugriff auf den Ordner oder die Datei</translation>
    </message>
    <message id="reasonNotFound">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file or folder was not found — it may have been moved, or the memory card was removed</source>
        <translation>die Datei oder der Ordner wurde nicht gefunden — vielleicht wurde sie verschoben oder die Speicherkarte entfernt</translation>
    </message>
    <message id="reasonInUse">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file is in use by another program</source>
        <translation>die Datei wird von einem anderen Programm verwendet</translation>
    </message>
    <message id="reasonFileFailure">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>couldn&apos;t read or write the file</source>
        <translation>ich konnte die Datei nicht lesen oder schreiben</translation>
    </message>
    <message id="reasonMalformed">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file isn&apos;t structured the way I expected</source>
        <translation>die Datei ist nicht so aufgebaut, wie ich es erwartet habe</translation>
    </message>
    <message id="reasonInternal">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>something went wrong inside the program</source>
        <translation>im Programm ist etwas schiefgelaufen</translation>
    </message>
    <message id="copyDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copy details</source>
        <translation>Details kopieren</translation>
    </message>
    <message id="copiedDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copied — you can send it to the author</source>
        <translation>Kopiert — Sie können es dem Autor schicken</translation>
    </message>
    <message id="gotIt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Got it</source>
        <translation>Verstanden</translation>
    </message>
    <message id="zipDamagedFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open {label} as an archive</source>
        <translation>Die Datei ist beschädigt: Ich konnte {label} nicht als Archiv öffnen</translation>
    </message>
    <message id="zipEntryTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file “{name}” inside the archive unpacks to more than {mb} MB — I won&apos;t open a book like that</source>
        <translation>Die Datei „{name}“ im Archiv wird beim Entpacken größer als {mb} MB — ein solches Buch öffne ich nicht</translation>
    </message>
    <message id="zipArchiveTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The archive unpacks to more than {gb} GB in all — I won&apos;t open a book like that</source>
        <translation>Das Archiv wird beim Entpacken insgesamt größer als {gb} GB — ein solches Buch öffne ich nicht</translation>
    </message>
    <message id="fmtReadDaysAgo" numerus="yes">
        <extracomment>AppLocalizations::fmtReadDaysAgo</extracomment>
        <source>read %n days ago</source>
        <translation>
            <numerusform>vor %n Tag gelesen</numerusform>
            <numerusform>vor %n Tagen gelesen</numerusform>
        </translation>
    </message>
    <message id="fmtBooksCount" numerus="yes">
        <extracomment>AppLocalizations::fmtBooksCount</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n Buch</numerusform>
            <numerusform>%n Bücher</numerusform>
        </translation>
    </message>
    <message id="booksAcc" numerus="yes">
        <extracomment>AppLocalizations::booksAcc</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n Buch</numerusform>
            <numerusform>%n Bücher</numerusform>
        </translation>
    </message>
    <message id="filesAcc" numerus="yes">
        <extracomment>AppLocalizations::filesAcc</extracomment>
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message id="placeWhereHint" numerus="yes">
        <extracomment>AppLocalizations::placeWhereHint</extracomment>
        <source>Here&apos;s where I&apos;ll put %n books. You can correct any line.</source>
        <translation>
            <numerusform>Hierhin lege ich %n Buch. Jede Zeile lässt sich korrigieren.</numerusform>
            <numerusform>Hierhin lege ich %n Bücher. Jede Zeile lässt sich korrigieren.</numerusform>
        </translation>
    </message>
    <message id="addReading" numerus="yes">
        <extracomment>AppLocalizations::addReading</extracomment>
        <source>Reading %n books…</source>
        <translation>
            <numerusform>Lese %n Buch…</numerusform>
            <numerusform>Lese %n Bücher…</numerusform>
        </translation>
    </message>
</context>
</TS>

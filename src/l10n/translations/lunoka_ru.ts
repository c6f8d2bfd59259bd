<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name></name>
    <message id="addSystemFile">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>this is a macOS or Windows system file, not a book — I skipped it</source>
        <translation>это системный файл macOS или Windows, а не книга — я его пропустил</translation>
    </message>
    <message id="addNotABook">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>This isn&apos;t a book or the format isn&apos;t supported</source>
        <translation>Это не книга, или такой формат не поддерживается</translation>
    </message>
    <message id="addPickerFilterFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Books ({patterns})</source>
        <translation>Книги ({patterns})</translation>
    </message>
    <message id="addPickerFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t open the file picker</source>
        <translation>Я не смог открыть выбор файлов</translation>
    </message>
    <message id="addPickerFailedMessage">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>The system didn&apos;t open the file picker. Please try again.</source>
        <translation>Система не открыла окно выбора файлов. Пожалуйста, попробуйте ещё раз.</translation>
    </message>
    <message id="addReadFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t read the files</source>
        <translation>Я не смог прочитать файлы</translation>
    </message>
    <message id="addReadFailedMessageFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Reason: {reason}. Please try again.</source>
        <translation>Причина: {reason}. Пожалуйста, попробуйте ещё раз.</translation>
    </message>
    <message id="addCopying">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying books…</source>
        <translation>Копирую книги…</translation>
    </message>
    <message id="addCopyingOneFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying {position} of {count}: {title}</source>
        <translation>Копирую {position} из {count}: {title}</translation>
    </message>
    <message id="addAlreadyThereFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library: {title}</source>
        <translation>Уже в библиотеке: {title}</translation>
    </message>
    <message id="addCouldNotSaveFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>couldn&apos;t save: {reason}</source>
        <translation>не смог сохранить: {reason}</translation>
    </message>
    <message id="addSummaryFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Added {added}, already there {already}, didn&apos;t open {failed}</source>
        <translation>Добавил: {added}, уже были: {already}, не открылись: {failed}</translation>
    </message>
    <message id="addDidNotOpenLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Didn&apos;t open</source>
        <translation>Не открылись</translation>
    </message>
    <message id="addAlreadyThereLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library</source>
        <translation>Уже в библиотеке</translation>
    </message>
    <message id="addDone">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message id="headerTagline">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>My books on phone and PC</source>
        <translation>Мои книги на телефоне и ПК</translation>
    </message>
    <message id="tileBookCardTooltip">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>Book card</source>
        <translation>Карточка книги</translation>
    </message>
    <message id="bookMenuRead">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Read</source>
        <translation>Читать</translation>
    </message>
    <message id="bookMenuChangeAuthorSeries">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Change author and series</source>
        <translation>Изменить автора и серию</translation>
    </message>
    <message id="bookMenuDelete">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message id="deleteBookTitleFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete “{title}”?</source>
        <translation>Удалить «{title}»?</translation>
    </message>
    <message id="deleteBookText">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>The file will be deleted from the library folder. This book&apos;s bookmarks will go too. If you need the file, choose “List only”: it will stay in the folder, and “Refresh library” won&apos;t bring the book back until you add it again.</source>
        <translation>Файл будет удалён из папки библиотеки. Закладки этой книги тоже удалятся. Если файл Вам нужен, выберите «Только из списка»: он останется в папке, и «Обновить библиотеку» не вернёт книгу, пока Вы не добавите её снова.</translation>
    </message>
    <message id="deleteBookListOnly">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>List only</source>
        <translation>Только из списка</translation>
    </message>
    <message id="deleteBookWithFile">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete file</source>
        <translation>Удалить файл</translation>
    </message>
    <message id="bookDeletedWithFileFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Deleted “{title}” together with the file</source>
        <translation>Удалил «{title}» вместе с файлом</translation>
    </message>
    <message id="bookRemovedFromListFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Removed “{title}” from the list, the file stayed in the folder</source>
        <translation>Убрал «{title}» из списка, файл остался в папке</translation>
    </message>
    <message id="bookDeleteProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t delete</source>
        <translation>Не смог удалить</translation>
    </message>
    <message id="bookMoveConfirm">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Move</source>
        <translation>Перенести</translation>
    </message>
    <message id="bookMovedFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Moved “{title}” to “{folder}”</source>
        <translation>Перенёс «{title}» в папку «{folder}»</translation>
    </message>
    <message id="bookMoveProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t move</source>
        <translation>Не смог перенести</translation>
    </message>
    <message id="docxNoDocumentText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: the DOCX has no document text</source>
        <translation>Файл повреждён: в DOCX нет текста документа</translation>
    </message>
    <message id="docxBrokenMarkup">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the DOCX markup</source>
        <translation>Файл повреждён: я не смог прочитать разметку DOCX</translation>
    </message>
    <message id="docxNoText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The document has no text to read</source>
        <translation>В документе нет текста для чтения</translation>
    </message>
    <message id="epubMarkupBroken">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the EPUB markup</source>
        <translation>Файл повреждён: я не смог прочитать разметку EPUB</translation>
    </message>
    <message id="epubNoPackage">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: the EPUB has no book description (OPF)</source>
        <translation>Файл повреждён: в EPUB нет описания книги (OPF)</translation>
    </message>
    <message id="epubNoChapters">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no chapters to read</source>
        <translation>В EPUB нет глав для чтения</translation>
    </message>
    <message id="epubNoText">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no text to read</source>
        <translation>В EPUB нет текста для чтения</translation>
    </message>
    <message id="fb2ArchiveDamaged">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open the archive</source>
        <translation>Файл повреждён: я не смог открыть архив</translation>
    </message>
    <message id="fb2NotInArchive">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>There&apos;s no FB2 file in the archive</source>
        <translation>В архиве нет файла FB2</translation>
    </message>
    <message id="fb2InArchiveEmpty">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: the FB2 in the archive is empty</source>
        <translation>Файл повреждён: файл FB2 в архиве пустой</translation>
    </message>
    <message id="fb2MarkupBroken">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the FB2 markup</source>
        <translation>Файл повреждён: я не смог прочитать разметку FB2</translation>
    </message>
    <message id="fb2NoFictionBookRoot">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>This isn&apos;t FB2: the file has no FictionBook root element</source>
        <translation>Это не FB2: в файле нет корневого элемента FictionBook</translation>
    </message>
    <message id="pdfNotAsText">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>PDF opens in the PDF viewer, not as text</source>
        <translation>PDF открывается в просмотрщике PDF, а не как текст</translation>
    </message>
    <message id="markupNestedTooDeeply">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is too complex: the markup is nested too deeply</source>
        <translation>Файл слишком сложный: разметка вложена слишком глубоко</translation>
    </message>
    <message id="fileDamagedOrNotBook">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is damaged or isn&apos;t a book</source>
        <translation>Файл повреждён или это не книга</translation>
    </message>
    <message id="fileEmpty">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is empty: it has no bytes at all</source>
        <translation>Файл пустой: в нём нет ни одного байта</translation>
    </message>
    <message id="htmlNoText">
        <extracomment>l10n/html_messages.h</extracomment>
        <source>The file has no text to read</source>
        <translation>В файле нет текста для чтения</translation>
    </message>
    <message id="couldNotOpenFileFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t open the file {file}: {reason}</source>
        <translation>Я не смог открыть файл {file}: {reason}</translation>
    </message>
    <message id="importFileUnreadable">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file can&apos;t be read — it may have been moved, or there&apos;s no access to it</source>
        <translation>файл не читается — возможно, его переместили или к нему нет доступа</translation>
    </message>
    <message id="importFileEmpty">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is empty</source>
        <translation>файл пустой</translation>
    </message>
    <message id="importFormatUnsupported">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>I can&apos;t read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF</source>
        <translation>Я не умею читать этот формат. Поддерживаются: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX и PDF</translation>
    </message>
    <message id="importFileDamaged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is damaged or isn&apos;t a book</source>
        <translation>файл повреждён или это не книга</translation>
    </message>
    <message id="importNotRegularFile">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>this isn&apos;t an ordinary file but a device, a pipe or a folder, so I didn&apos;t read it</source>
        <translation>это не обычный файл, а устройство, канал или папка, поэтому я его не читал</translation>
    </message>
    <message id="importFileTooLargeFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is larger than {mb} MB — I won&apos;t take a book that big</source>
        <translation>файл больше {mb} МБ — такую большую книгу я не возьму</translation>
    </message>
    <message id="moveNameTaken">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the name is already taken by another file</source>
        <translation>это имя уже занято другим файлом</translation>
    </message>
    <message id="moveCopyMismatch">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the copy doesn&apos;t match the original</source>
        <translation>копия не совпадает с оригиналом</translation>
    </message>
    <message id="noFreeBookFileName">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t find a free name for the book file</source>
        <translation>Я не нашёл свободного имени для файла книги</translation>
    </message>
    <message id="importFileChanged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file changed after it was checked; add it again</source>
        <translation>файл изменился после проверки; добавьте его ещё раз</translation>
    </message>
    <message id="bookChangedAfterCheckFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}”: the file changed after it was checked. Add it again.</source>
        <translation>Я не смог добавить «{title}»: файл изменился после проверки. Добавьте его ещё раз.</translation>
    </message>
    <message id="bookCopyFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t save “{title}” to the library folder {root}: {reason}. Check that there&apos;s free space on the disk and the folder is writable.</source>
        <translation>Я не смог сохранить «{title}» в папку библиотеки {root}: {reason}. Проверьте, что на диске есть свободное место и в папку можно записывать.</translation>
    </message>
    <message id="bookRecordFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}” to the library list: {reason}.</source>
        <translation>Я не смог добавить «{title}» в список библиотеки: {reason}.</translation>
    </message>
    <message id="bookFileMissingFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>The book file “{path}” was not found: {title}. Tap “Refresh library” — I&apos;ll check the list against the folder.</source>
        <translation>Файл книги «{path}» не найден: {title}. Нажмите «Обновить библиотеку» — я сверю список с папкой.</translation>
    </message>
    <message id="bookMoveFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t move “{title}” to the new folder: {reason}. The book stayed where it was.</source>
        <translation>Я не смог перенести «{title}» в новую папку: {reason}. Книга осталась на месте.</translation>
    </message>
    <message id="bookDeleteFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t delete the file “{title}”: {reason}. The book is still in the library.</source>
        <translation>Я не смог удалить файл «{title}»: {reason}. Книга по-прежнему в библиотеке.</translation>
    </message>
    <message id="bookFolderRenameFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t rename the folder of “{title}”: {reason}. Everything stayed as it was. Close programs that hold files in this folder and try again.</source>
        <translation>Я не смог переименовать папку книги «{title}»: {reason}. Всё осталось как было. Закройте программы, которые держат файлы в этой папке, и попробуйте снова.</translation>
    </message>
    <message id="libraryDatabaseClosed">
        <extracomment>l10n/library_database_messages.h</extracomment>
        <source>The library database is already closed</source>
        <translation>База данных библиотеки уже закрыта</translation>
    </message>
    <message id="untitledBook">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Untitled</source>
        <translation>Без названия</translation>
    </message>
    <message id="unknownAuthor">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Unknown author</source>
        <translation>Без автора</translation>
    </message>
    <message id="libraryWaiting">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another library task is still running — I&apos;ll start as soon as it&apos;s done…</source>
        <translation>Ещё идёт другая работа с библиотекой — начну, как только она закончится…</translation>
    </message>
    <message id="libraryInUse">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another [Lunoka]Reader program is working with this library right now. Wait until it has finished, then start me again.</source>
        <translation>С этой библиотекой сейчас работает другая программа [Lunoka]Reader. Дождитесь, пока она закончит, и запустите меня снова.</translation>
    </message>
    <message id="libraryFolderUnusableFmt">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>I couldn&apos;t start working with the library: the folder {folder} can&apos;t be written to — {reason}. Free up space on its disk or check the folder&apos;s access rights, then start me again.</source>
        <translation>Мне не удалось начать работу с библиотекой: в папку {folder} нельзя записать — {reason}. Освободите место на её диске или проверьте права доступа к папке, затем запустите меня снова.</translation>
    </message>
    <message id="libraryBack">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message id="libraryShowAsGrid">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as grid</source>
        <translation>Показать сеткой</translation>
    </message>
    <message id="libraryShowAsList">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as list</source>
        <translation>Показать списком</translation>
    </message>
    <message id="libraryNoBooks">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no books in the library yet</source>
        <translation>В библиотеке пока нет книг</translation>
    </message>
    <message id="libraryNoBooksHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Add them with the “Add books” button on the shelf.</source>
        <translation>Добавьте их кнопкой «Добавить книги» на полке.</translation>
    </message>
    <message id="libraryNoAuthors">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no authors in the library yet</source>
        <translation>В библиотеке пока нет авторов</translation>
    </message>
    <message id="libraryAuthorEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This author has no more books</source>
        <translation>У этого автора больше нет книг</translation>
    </message>
    <message id="libraryNoSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No series yet</source>
        <translation>Серий пока нет</translation>
    </message>
    <message id="librarySeriesEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no more books in this series</source>
        <translation>В этой серии больше нет книг</translation>
    </message>
    <message id="libraryStatusEmptyFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No books in “{label}” yet</source>
        <translation>В разделе «{label}» пока нет книг</translation>
    </message>
    <message id="libraryStatusEmptyHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>You can change a book&apos;s status in its menu: long press or the book card.</source>
        <translation>Статус книги можно изменить в её меню: долгое нажатие или карточка книги.</translation>
    </message>
    <message id="libraryNotInSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Not in a series</source>
        <translation>Вне серий</translation>
    </message>
    <message id="cardSeriesNumberFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · №{number}</translation>
    </message>
    <message id="cardReadPercentFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Read {percent}</source>
        <translation>Прочитано {percent}</translation>
    </message>
    <message id="cardStatus">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message id="cardDescription">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message id="cardGenres">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Genres</source>
        <translation>Жанры</translation>
    </message>
    <message id="cardFormat">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message id="cardSize">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message id="cardFile">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message id="cardAdded">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Added</source>
        <translation>Добавлена</translation>
    </message>
    <message id="cardOpened">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Opened</source>
        <translation>Открыта</translation>
    </message>
    <message id="cardBookGone">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This book is no longer in the library</source>
        <translation>Этой книги больше нет в библиотеке</translation>
    </message>
    <message id="searchFieldHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Title, author or series</source>
        <translation>Название, автор или серия</translation>
    </message>
    <message id="searchClear">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message id="searchStart">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Start typing — I&apos;ll search the whole library.</source>
        <translation>Начните вводить — я поищу по всей библиотеке.</translation>
    </message>
    <message id="searchNothingFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Nothing found for “{query}”</source>
        <translation>По запросу «{query}» ничего не нашлось</translation>
    </message>
    <message id="searchNothingHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Try another word or part of the title.</source>
        <translation>Попробуйте другое слово или часть названия.</translation>
    </message>
    <message id="bookmarksEmpty">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>No bookmarks yet</source>
        <translation>Закладок пока нет</translation>
    </message>
    <message id="bookmarksEmptyHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Add a bookmark from the reader menu and it will show up here.</source>
        <translation>Добавьте закладку из меню чтения — и она появится здесь.</translation>
    </message>
    <message id="bookmarkUntitled">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Bookmark</source>
        <translation>Закладка</translation>
    </message>
    <message id="bookmarkPageFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>page {page}</source>
        <translation>стр. {page}</translation>
    </message>
    <message id="pdfFileNotFoundFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>PDF file not found: {path}. Refresh the library or add the book again.</source>
        <translation>PDF-файл не найден: {path}. Обновите библиотеку или добавьте книгу снова.</translation>
    </message>
    <message id="pdfNoPages">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no pages.</source>
        <translation>В этом PDF нет ни одной страницы.</translation>
    </message>
    <message id="pdfPasswordProtected">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF is password-protected, and I can&apos;t read password-protected files yet. Remove the password in another program and add the book again.</source>
        <translation>Этот PDF защищён паролем, а такие файлы я пока читать не умею. Снимите пароль в другой программе и добавьте книгу снова.</translation>
    </message>
    <message id="pdfDamaged">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open this PDF: the file is damaged or isn&apos;t a PDF. Try downloading it again.</source>
        <translation>Не удалось открыть этот PDF: файл повреждён или это не PDF. Попробуйте скачать его заново.</translation>
    </message>
    <message id="pdfNoEngine">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This version of the program can&apos;t open PDF books yet. The book stays on the shelf.</source>
        <translation>Эта версия программы пока не открывает книги в формате PDF. Книга останется на полке.</translation>
    </message>
    <message id="pdfPageFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Page {page}</source>
        <translation>Страница {page}</translation>
    </message>
    <message id="pdfBookGone">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and refresh it.</source>
        <translation>Этой книги больше нет в библиотеке. Вернитесь на полку и обновите её.</translation>
    </message>
    <message id="pdfBackToShelf">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>Вернуться на полку</translation>
    </message>
    <message id="pdfRemoveBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Remove bookmark from page</source>
        <translation>Убрать закладку со страницы</translation>
    </message>
    <message id="pdfAddBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmark this page</source>
        <translation>Заложить эту страницу</translation>
    </message>
    <message id="pdfPageOfFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>p. {page} of {count}</source>
        <translation>с. {page} из {count}</translation>
    </message>
    <message id="pdfHome">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Home</source>
        <translation>Домой</translation>
    </message>
    <message id="pdfContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Contents</source>
        <translation>Оглавление</translation>
    </message>
    <message id="pdfBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Закладки</translation>
    </message>
    <message id="pdfByPage">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>By page</source>
        <translation>По страницам</translation>
    </message>
    <message id="pdfScroll">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Лента</translation>
    </message>
    <message id="pdfNight">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Night</source>
        <translation>Ночь</translation>
    </message>
    <message id="pdfDay">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message id="pdfFixedLook">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Font and background can&apos;t be changed in a PDF — the page is shown as it is in the file</source>
        <translation>В PDF нельзя изменить шрифт и фон — страница показана так, как она записана в файле</translation>
    </message>
    <message id="pdfNoContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no table of contents</source>
        <translation>В этом PDF нет оглавления</translation>
    </message>
    <message id="pdfNoBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the current page.</source>
        <translation>Закладок пока нет. Нажмите на значок закладки вверху — она появится на текущей странице.</translation>
    </message>
    <message id="pdfDeleteBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Delete bookmark</source>
        <translation>Удалить закладку</translation>
    </message>
    <message id="pdfDidNotOpen">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF didn&apos;t open</source>
        <translation>Этот PDF не открылся</translation>
    </message>
    <message id="pdfOpenFailed">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open the PDF. Try opening the book again.</source>
        <translation>Не удалось открыть PDF. Попробуйте открыть книгу ещё раз.</translation>
    </message>
    <message id="pdfDidNotOpenNamedFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>The PDF “{title}” didn&apos;t open</source>
        <translation>PDF «{title}» не открылся</translation>
    </message>
    <message id="placeDialogTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author and series</source>
        <translation>Автор и серия</translation>
    </message>
    <message id="placeFileFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>File: {title}</source>
        <translation>Файл: {title}</translation>
    </message>
    <message id="placeAuthorLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author</source>
        <translation>Автор</translation>
    </message>
    <message id="placeAuthorHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Last name First name</source>
        <translation>Фамилия Имя</translation>
    </message>
    <message id="placeAuthorFolders">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author folders</source>
        <translation>Папки авторов</translation>
    </message>
    <message id="placeSeriesLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series</source>
        <translation>Серия</translation>
    </message>
    <message id="placeSeriesHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series name, if there is one</source>
        <translation>Название серии, если она есть</translation>
    </message>
    <message id="placeNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No series</source>
        <translation>Без серии</translation>
    </message>
    <message id="placeNumberLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Number in series</source>
        <translation>Номер в серии</translation>
    </message>
    <message id="placeCancel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message id="placeSkip">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message id="placeApplyRest">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Apply to the rest</source>
        <translation>Применить к остальным</translation>
    </message>
    <message id="placeAdd">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message id="placeAuthorMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Enter an author or pick a folder from the list</source>
        <translation>Укажите автора или выберите папку из списка</translation>
    </message>
    <message id="placementTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Where I&apos;ll put them</source>
        <translation>Куда я их положу</translation>
    </message>
    <message id="placementBlockedFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Books: {count}. I couldn&apos;t find the author for {blocking} — enter it and I&apos;ll sort them.</source>
        <translation>Книг: {count}. Для {blocking} я не нашёл автора — укажите его, и я разложу их.</translation>
    </message>
    <message id="placementSameAsFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>same as “{title}”</source>
        <translation>как у «{title}»</translation>
    </message>
    <message id="placementSkipped">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skipped — won&apos;t be added to the library. Tap to bring it back.</source>
        <translation>Пропущена — в библиотеку не попадёт. Нажмите, чтобы вернуть.</translation>
    </message>
    <message id="placementNoAuthor">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No author</source>
        <translation>Без автора</translation>
    </message>
    <message id="placementNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series</source>
        <translation>без серии</translation>
    </message>
    <message id="placementSeriesNumberFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · №{number}</translation>
    </message>
    <message id="placementCopyNote">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The same book as above — I won&apos;t copy it twice. Skip the first one to add this one.</source>
        <translation>Та же книга, что и выше, — дважды копировать её не буду. Пропустите первую, чтобы добавить эту.</translation>
    </message>
    <message id="placementNeedsInput">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>needs input</source>
        <translation>нужно указать</translation>
    </message>
    <message id="placementNoSeriesFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series found — you can enter one</source>
        <translation>серию не нашёл — можете указать</translation>
    </message>
    <message id="placementSimilarSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The author already has a similar series</source>
        <translation>У автора уже есть похожая серия</translation>
    </message>
    <message id="placementPutIntoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Put into “{name}”</source>
        <translation>Положить в «{name}»</translation>
    </message>
    <message id="placementFillMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Fill in what&apos;s missing</source>
        <translation>Заполнить недостающее</translation>
    </message>
    <message id="placementSort">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Sort</source>
        <translation>Разложить</translation>
    </message>
    <message id="placementReadInfoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Read from the file: author — {author}, series — {series}</source>
        <translation>Прочитал из файла: автор — {author}, серия — {series}</translation>
    </message>
    <message id="placementAuthorNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>не найден</translation>
    </message>
    <message id="placementSeriesNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>не найдена</translation>
    </message>
    <message id="readerHintBackTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message id="readerHintBackCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the left</source>
        <translation>Нажмите слева</translation>
    </message>
    <message id="readerHintMenuTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message id="readerHintMenuCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click in the middle: contents, bookmarks, settings</source>
        <translation>Нажмите посередине: оглавление, закладки, настройки</translation>
    </message>
    <message id="readerHintNextTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message id="readerHintNextCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the right</source>
        <translation>Нажмите справа</translation>
    </message>
    <message id="readerHintMore">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>You can also turn pages with the ← → arrows or the mouse wheel. Long press on a paragraph to copy it or bookmark it.</source>
        <translation>Листать страницы можно также стрелками ← → или колёсиком мыши. Нажмите на абзац и удерживайте, чтобы скопировать его или добавить закладку.</translation>
    </message>
    <message id="readerHintClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Tap anywhere to close this hint</source>
        <translation>Нажмите в любом месте, чтобы закрыть эту подсказку</translation>
    </message>
    <message id="readerClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="readerInfoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Author:</source>
        <translation>Автор:</translation>
    </message>
    <message id="readerInfoNoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>not specified</source>
        <translation>не указан</translation>
    </message>
    <message id="readerInfoSeries">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Series:</source>
        <translation>Серия:</translation>
    </message>
    <message id="readerInfoSeriesBookFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>{series}, book {number}</source>
        <translation>{series}, книга {number}</translation>
    </message>
    <message id="readerInfoFormat">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Format:</source>
        <translation>Формат:</translation>
    </message>
    <message id="readerInfoSize">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message id="readerInfoStatus">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status:</source>
        <translation>Статус:</translation>
    </message>
    <message id="readerInfoRead">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Read:</source>
        <translation>Прочитано:</translation>
    </message>
    <message id="readerStatusTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Book status</source>
        <translation>Статус книги</translation>
    </message>
    <message id="readerStatusSetFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status: {status}</source>
        <translation>Статус: {status}</translation>
    </message>
    <message id="readerFinishedTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Finished!</source>
        <translation>Книга прочитана!</translation>
    </message>
    <message id="readerFinishedQuestion">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark as read?</source>
        <translation>Отметить её как прочитанную?</translation>
    </message>
    <message id="readerFinishedNotNow">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message id="readerFinishedMark">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark</source>
        <translation>Отметить</translation>
    </message>
    <message id="panelMonth1">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jan</source>
        <translation>янв.</translation>
    </message>
    <message id="panelMonth2">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Feb</source>
        <translation>февр.</translation>
    </message>
    <message id="panelMonth3">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Mar</source>
        <translation>мар.</translation>
    </message>
    <message id="panelMonth4">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Apr</source>
        <translation>апр.</translation>
    </message>
    <message id="panelMonth5">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>May</source>
        <translation>мая</translation>
    </message>
    <message id="panelMonth6">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jun</source>
        <translation>июн.</translation>
    </message>
    <message id="panelMonth7">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jul</source>
        <translation>июл.</translation>
    </message>
    <message id="panelMonth8">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Aug</source>
        <translation>авг.</translation>
    </message>
    <message id="panelMonth9">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Sep</source>
        <translation>сент.</translation>
    </message>
    <message id="panelMonth10">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Oct</source>
        <translation>окт.</translation>
    </message>
    <message id="panelMonth11">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nov</source>
        <translation>нояб.</translation>
    </message>
    <message id="panelMonth12">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Dec</source>
        <translation>дек.</translation>
    </message>
    <message id="panelNoContents">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This book has no table of contents</source>
        <translation>В этой книге нет оглавления</translation>
    </message>
    <message id="panelAddBookmark">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Add bookmark</source>
        <translation>Добавить закладку</translation>
    </message>
    <message id="panelNoBookmarks">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>No bookmarks yet. Tap “Add bookmark” — I&apos;ll remember this place.</source>
        <translation>Закладок пока нет. Нажмите «Добавить закладку» — я запомню это место.</translation>
    </message>
    <message id="panelNoText">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>(no text)</source>
        <translation>(без текста)</translation>
    </message>
    <message id="panelNote">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Note</source>
        <translation>Заметка</translation>
    </message>
    <message id="panelDelete">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message id="panelBookmarkAdded">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark added</source>
        <translation>Закладка добавлена</translation>
    </message>
    <message id="panelBookmarkRemoved">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark removed</source>
        <translation>Закладка удалена</translation>
    </message>
    <message id="panelUndo">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message id="panelNoteTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark note</source>
        <translation>Заметка к закладке</translation>
    </message>
    <message id="panelNoteHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What matters here</source>
        <translation>Что здесь важно</translation>
    </message>
    <message id="panelCancel">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message id="panelSave">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message id="panelBookmarksLoadFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t read the bookmarks: {reason}. Close the list and open it again.</source>
        <translation>Я не смог прочитать закладки: {reason}. Закройте список и откройте его снова.</translation>
    </message>
    <message id="panelBookmarkAddFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t add the bookmark: {reason}. Try again.</source>
        <translation>Я не смог добавить закладку: {reason}. Попробуйте ещё раз.</translation>
    </message>
    <message id="panelBookmarkDeleteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t delete the bookmark: {reason}. Try again.</source>
        <translation>Я не смог удалить закладку: {reason}. Попробуйте ещё раз.</translation>
    </message>
    <message id="panelBookmarkRestoreFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t bring the bookmark back: {reason}.</source>
        <translation>Я не смог вернуть закладку: {reason}.</translation>
    </message>
    <message id="panelNoteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t save the note: {reason}. Try again.</source>
        <translation>Я не смог сохранить заметку: {reason}. Попробуйте ещё раз.</translation>
    </message>
    <message id="panelSearchTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Search in book</source>
        <translation>Поиск по книге</translation>
    </message>
    <message id="panelSearchHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What to look for</source>
        <translation>Что искать</translation>
    </message>
    <message id="panelSearchTooShort">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter at least two characters.</source>
        <translation>Введите хотя бы два символа.</translation>
    </message>
    <message id="panelSearchStart">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter a word or phrase — I&apos;ll go through the whole book.</source>
        <translation>Введите слово или фразу — я просмотрю всю книгу.</translation>
    </message>
    <message id="panelSearchNothing">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nothing found</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message id="panelSearchTruncatedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Lots of matches: showing the first {count}</source>
        <translation>Совпадений очень много: показываю первые {count}</translation>
    </message>
    <message id="panelSearchFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t search the book: {reason}. Try again.</source>
        <translation>Я не смог выполнить поиск по книге: {reason}. Попробуйте ещё раз.</translation>
    </message>
    <message id="panelFootnoteEmpty">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>The footnote is empty.</source>
        <translation>Сноска пуста.</translation>
    </message>
    <message id="panelLinkOutside">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This link leads outside the book, it can&apos;t be opened.</source>
        <translation>Эта ссылка ведёт за пределы книги, её нельзя открыть.</translation>
    </message>
    <message id="panelCopyParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copy paragraph</source>
        <translation>Копировать абзац</translation>
    </message>
    <message id="panelBookmarkParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark this paragraph</source>
        <translation>Добавить абзац в закладки</translation>
    </message>
    <message id="panelCopied">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message id="keepScreenOnReason">
        <extracomment>l10n/reader_platform_messages.h</extracomment>
        <source>Reading a book</source>
        <translation>Чтение книги</translation>
    </message>
    <message id="readerOpening">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Opening the book…</source>
        <translation>Открываю книгу…</translation>
    </message>
    <message id="readerOpenFailedTitle">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t open the book</source>
        <translation>Я не смог открыть книгу</translation>
    </message>
    <message id="readerBackToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>Вернуться на полку</translation>
    </message>
    <message id="readerBookGone">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and open another one.</source>
        <translation>Этой книги больше нет в библиотеке. Вернитесь на полку и откройте другую.</translation>
    </message>
    <message id="readerFileMissingFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The file “{name}” is not in the library folder. Refresh the library on the shelf or add the book again.</source>
        <translation>Файла «{name}» нет в папке библиотеки. Обновите библиотеку на полке или добавьте книгу заново.</translation>
    </message>
    <message id="readerFileUnreadableFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t read the book file: {reason}. Check that it&apos;s in place and try again.</source>
        <translation>Я не смог прочитать файл книги: {reason}. Проверьте, что он на месте, и попробуйте ещё раз.</translation>
    </message>
    <message id="readerBookDamaged">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book file is damaged or unusually structured. Try adding it again.</source>
        <translation>Файл книги повреждён или необычно устроен. Попробуйте добавить его заново.</translation>
    </message>
    <message id="readerOpenFailedDetailsFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book “{title}” didn&apos;t open</source>
        <translation>Книга «{title}» не открылась</translation>
    </message>
    <message id="readerToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>To the shelf</source>
        <translation>К полке</translation>
    </message>
    <message id="readerReturnToPlace">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to previous place</source>
        <translation>Вернуться к прежнему месту</translation>
    </message>
    <message id="readerDayBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Day background</source>
        <translation>Дневной фон</translation>
    </message>
    <message id="readerNightBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Night background</source>
        <translation>Ночной фон</translation>
    </message>
    <message id="readerBookMenu">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book menu</source>
        <translation>Меню книги</translation>
    </message>
    <message id="readerBookCard">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book card</source>
        <translation>Карточка книги</translation>
    </message>
    <message id="readerGoBack">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Go back</source>
        <translation>Вернуться</translation>
    </message>
    <message id="readerMenuHome">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Home</source>
        <translation>Домой</translation>
    </message>
    <message id="readerMenuContents">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Contents</source>
        <translation>Оглавление</translation>
    </message>
    <message id="readerMenuBookmarks">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Закладки</translation>
    </message>
    <message id="readerMenuSearch">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message id="readerMenuSettings">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message id="readerPageInfoFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>p. {page} of {total} · {percent}</source>
        <translation>с. {page} из {total} · {percent}</translation>
    </message>
    <message id="settingsTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading settings</source>
        <translation>Настройки чтения</translation>
    </message>
    <message id="settingsCloseBarrier">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Close settings</source>
        <translation>Закрыть настройки</translation>
    </message>
    <message id="settingsTabText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message id="settingsTabBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message id="settingsTabPage">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message id="settingsTabScreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message id="settingsReset">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset to defaults</source>
        <translation>Сбросить настройки</translation>
    </message>
    <message id="settingsResetTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset reading settings?</source>
        <translation>Сбросить настройки чтения?</translation>
    </message>
    <message id="settingsResetText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font, size, background, margins and everything else will go back to defaults. The book and your reading position won&apos;t be affected.</source>
        <translation>Шрифт, размер, фон, поля и всё остальное вернутся к значениям по умолчанию. Книга и место, где Вы читаете, не изменятся.</translation>
    </message>
    <message id="settingsResetKeep">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep as is</source>
        <translation>Оставить как есть</translation>
    </message>
    <message id="settingsResetConfirm">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message id="settingsFont">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font</source>
        <translation>Шрифт</translation>
    </message>
    <message id="settingsFontSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa The quick brown fox jumps over the lazy dog</source>
        <translation>Аа Съешь ещё этих мягких булок</translation>
    </message>
    <message id="settingsSize">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message id="settingsSmaller">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Smaller</source>
        <translation>Меньше</translation>
    </message>
    <message id="settingsLarger">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Larger</source>
        <translation>Больше</translation>
    </message>
    <message id="settingsWeight">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Weight</source>
        <translation>Насыщенность</translation>
    </message>
    <message id="settingsWeightRegular">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Regular</source>
        <translation>Обычный</translation>
    </message>
    <message id="settingsWeightSemibold">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Semibold</source>
        <translation>Полужирный</translation>
    </message>
    <message id="settingsLineSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Line spacing</source>
        <translation>Межстрочный интервал</translation>
    </message>
    <message id="settingsAlignment">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Alignment</source>
        <translation>Выравнивание</translation>
    </message>
    <message id="settingsAlignJustified">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Justified</source>
        <translation>По ширине</translation>
    </message>
    <message id="settingsAlignLeft">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Left aligned</source>
        <translation>По левому краю</translation>
    </message>
    <message id="settingsHyphenation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hyphenation</source>
        <translation>Переносы</translation>
    </message>
    <message id="settingsMargins">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Margins</source>
        <translation>Поля</translation>
    </message>
    <message id="settingsMarginSides">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Sides</source>
        <translation>По бокам</translation>
    </message>
    <message id="settingsMarginTopBottom">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Top and bottom</source>
        <translation>Сверху и снизу</translation>
    </message>
    <message id="settingsParagraphs">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Paragraphs</source>
        <translation>Абзацы</translation>
    </message>
    <message id="settingsIndent">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>First line indent</source>
        <translation>Отступ первой строки</translation>
    </message>
    <message id="settingsParagraphSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Space between paragraphs</source>
        <translation>Расстояние между абзацами</translation>
    </message>
    <message id="settingsPageTurning">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turning</source>
        <translation>Листание</translation>
    </message>
    <message id="settingsReadingMode">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading mode</source>
        <translation>Режим чтения</translation>
    </message>
    <message id="settingsModePages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Pages</source>
        <translation>Страницы</translation>
    </message>
    <message id="settingsModeScroll">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Прокрутка</translation>
    </message>
    <message id="settingsAnimation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turn animation</source>
        <translation>Анимация перелистывания</translation>
    </message>
    <message id="settingsAnimationSlide">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Slide</source>
        <translation>Сдвиг</translation>
    </message>
    <message id="settingsAnimationNone">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>No animation</source>
        <translation>Без анимации</translation>
    </message>
    <message id="settingsTwoPages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Two pages side by side</source>
        <translation>Две страницы рядом</translation>
    </message>
    <message id="settingsTwoPagesSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Like an open book</source>
        <translation>Как в раскрытой книге</translation>
    </message>
    <message id="settingsFullscreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Full screen</source>
        <translation>Полноэкранный режим</translation>
    </message>
    <message id="settingsFullscreenSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Window fills the screen, like F11; exit with Esc</source>
        <translation>Окно занимает весь экран, как по F11; выход — Esc</translation>
    </message>
    <message id="settingsKeepScreenOn">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep screen on</source>
        <translation>Не выключать экран</translation>
    </message>
    <message id="settingsKeepScreenOnSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>While the book is open</source>
        <translation>Пока открыта книга</translation>
    </message>
    <message id="settingsDimming">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Dimming</source>
        <translation>Затемнение</translation>
    </message>
    <message id="settingsPageBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page background</source>
        <translation>Фон страницы</translation>
    </message>
    <message id="settingsThemeSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa</source>
        <translation>Аа</translation>
    </message>
    <message id="settingsCustomColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Custom color</source>
        <translation>Свой цвет</translation>
    </message>
    <message id="settingsBackgroundColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background color</source>
        <translation>Цвет фона</translation>
    </message>
    <message id="settingsTextColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text color</source>
        <translation>Цвет текста</translation>
    </message>
    <message id="settingsContrastFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>The text almost blends into the background: contrast {ratio} to 1. For comfortable reading you need at least 4.5. Try a lighter or darker shade.</source>
        <translation>Текст почти сливается с фоном: контраст {ratio} к 1. Для комфортного чтения нужно не меньше 4,5. Попробуйте оттенок светлее или темнее.</translation>
    </message>
    <message id="settingsDayNightButton">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>“Day / night” button</source>
        <translation>Кнопка «День / ночь»</translation>
    </message>
    <message id="settingsDayNightHint">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Backgrounds it switches between.</source>
        <translation>Фоны, между которыми она переключает.</translation>
    </message>
    <message id="settingsSwatchFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Color #{hex}</source>
        <translation>Цвет #{hex}</translation>
    </message>
    <message id="settingsHue">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hue</source>
        <translation>Оттенок</translation>
    </message>
    <message id="settingsSaturation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message id="settingsBrightness">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message id="rtfNotRtf">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>This isn&apos;t RTF: the file doesn&apos;t start with {\rtf — it may be in another format</source>
        <translation>Это не RTF: файл не начинается с {\rtf — возможно, он в другом формате</translation>
    </message>
    <message id="rtfNoText">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>No text found in the RTF file</source>
        <translation>Я не нашёл текста в файле RTF</translation>
    </message>
    <message id="themePaper">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Paper</source>
        <translation>Бумага</translation>
    </message>
    <message id="themeSepia">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sepia</source>
        <translation>Сепия</translation>
    </message>
    <message id="themeGray">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Gray</source>
        <translation>Серый</translation>
    </message>
    <message id="themeMint">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Mint</source>
        <translation>Мята</translation>
    </message>
    <message id="themeNight">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Night</source>
        <translation>Ночь</translation>
    </message>
    <message id="themeBlack">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message id="themePaperGrain">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Grainy paper</source>
        <translation>Бумага с зерном</translation>
    </message>
    <message id="themeParchment">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Parchment</source>
        <translation>Пергамент</translation>
    </message>
    <message id="themeParchmentSheet">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Old parchment</source>
        <translation>Старый пергамент</translation>
    </message>
    <message id="themeScroll">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>Свиток</translation>
    </message>
    <message id="themeWhiteWood">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Whitewashed wood</source>
        <translation>Беленое дерево</translation>
    </message>
    <message id="themeSpringLeaves">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Spring leaves</source>
        <translation>Весенние листья</translation>
    </message>
    <message id="themeCustom">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Custom</source>
        <translation>Свой</translation>
    </message>
    <message id="fontSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Serif</source>
        <translation>С засечками</translation>
    </message>
    <message id="fontSansSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sans serif</source>
        <translation>Без засечек</translation>
    </message>
    <message id="fontMonospace">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Monospace</source>
        <translation>Моноширинный</translation>
    </message>
    <message id="rescanNewFoundFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>new found: {count}</source>
        <translation>найдено новых: {count}</translation>
    </message>
    <message id="rescanRemovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>entries without a file removed: {count}</source>
        <translation>удалено записей без файла: {count}</translation>
    </message>
    <message id="rescanMovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>moved books found: {count}</source>
        <translation>найдено перемещённых книг: {count}</translation>
    </message>
    <message id="rescanCopiesFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>copies skipped: {count}</source>
        <translation>пропущено копий: {count}</translation>
    </message>
    <message id="rescanUnavailableFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>. {books} can&apos;t be seen right now — the folder or USB drive is unavailable. I left their entries alone</source>
        <translation>. Сейчас не вижу {books} — папка или флешка недоступна. Их записи я оставил как есть</translation>
    </message>
    <message id="refreshWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the folder against the library…</source>
        <translation>Сверяю папку с библиотекой…</translation>
    </message>
    <message id="refreshFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t refresh the library</source>
        <translation>Не удалось обновить библиотеку</translation>
    </message>
    <message id="refreshFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t check the folder: {reason}. Make sure the library folder is available and tap “Refresh library” again.</source>
        <translation>Не смог проверить папку: {reason}. Убедитесь, что папка библиотеки доступна, и нажмите «Обновить библиотеку» ещё раз.</translation>
    </message>
    <message id="folderStoredHere">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Books are stored here as ordinary files, in “Author / Series” folders.</source>
        <translation>Книги хранятся здесь обычными файлами, в папках «Автор / Серия».</translation>
    </message>
    <message id="folderNoMove">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>If you change the folder, I don&apos;t move books from the old one — they stay there. I&apos;ll check the new folder against the library.</source>
        <translation>Если Вы смените папку, я не перенесу книги из старой — они останутся там. Новую папку я сверю с библиотекой.</translation>
    </message>
    <message id="folderClose">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="folderChange">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Change folder</source>
        <translation>Сменить папку</translation>
    </message>
    <message id="folderWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the new folder…</source>
        <translation>Проверяю новую папку…</translation>
    </message>
    <message id="folderChangedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}</source>
        <translation>Папка библиотеки: {folder}. {summary}</translation>
    </message>
    <message id="folderChangedWithCopyFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}. {copy}</source>
        <translation>Папка библиотеки: {folder}. {summary}. {copy}</translation>
    </message>
    <message id="folderFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t change the folder</source>
        <translation>Не удалось сменить папку</translation>
    </message>
    <message id="folderFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Reason: {reason}. Choose another folder you can write to.</source>
        <translation>Причина: {reason}. Выберите другую папку, в которую можно записывать.</translation>
    </message>
    <message id="saveShelfEmpty">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The shelf is empty — nothing to save yet.</source>
        <translation>Полка пуста — сохранять пока нечего.</translation>
    </message>
    <message id="shelfFileWord">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>shelf</source>
        <translation>полка</translation>
    </message>
    <message id="saveShelfDone">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Saved the shelf and bookmarks. You can load this file on another device or after reinstalling: menu ⋮ → “Load shelf from file”.</source>
        <translation>Сохранил полку и закладки. Этот файл можно загрузить на другом устройстве или после переустановки: меню ⋮ → «Загрузить полку из файла».</translation>
    </message>
    <message id="saveShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t save the shelf</source>
        <translation>Не удалось сохранить полку</translation>
    </message>
    <message id="saveShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t write to this folder: {reason}. Choose another folder.</source>
        <translation>Не смог записать в эту папку: {reason}. Выберите другую папку.</translation>
    </message>
    <message id="loadShelfWrongCopyTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>This isn&apos;t the right copy</source>
        <translation>Это не та копия</translation>
    </message>
    <message id="loadShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t load the shelf</source>
        <translation>Не удалось загрузить полку</translation>
    </message>
    <message id="loadShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The file couldn&apos;t be read: {reason}. Please choose it again.</source>
        <translation>Не удалось прочитать файл: {reason}. Пожалуйста, выберите его ещё раз.</translation>
    </message>
    <message id="languageSystemDefault">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>System default</source>
        <translation>Как в системе</translation>
    </message>
    <message id="languageOwnName">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>English</source>
        <translation>Русский</translation>
    </message>
    <message id="aboutText">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No accounts, cloud or network: books are ordinary files in the library folder, and reading positions and bookmarks are stored in a database on this device. A copy of the shelf and bookmarks is kept automatically in the library folder next to the books.</source>
        <translation>Читалка для телефона и ПК: FB2, EPUB, TXT, HTML, RTF, DOCX и PDF. Без аккаунтов, облака и сети: книги — обычные файлы в папке библиотеки, а позиции чтения и закладки хранятся в базе данных на этом устройстве. Копия полки и закладок автоматически хранится в папке библиотеки рядом с книгами.</translation>
    </message>
    <message id="aboutVersionFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Version {version}</source>
        <translation>Версия {version}</translation>
    </message>
    <message id="returnWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Looking for books in the library folder…</source>
        <translation>Ищу книги в папке библиотеки…</translation>
    </message>
    <message id="returnFoundFreshFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. The folder has no reading positions or bookmarks — the books will start from the beginning.</source>
        <translation>Нашёл в папке {books} и вернул на полку. В папке нет позиций чтения и закладок — книги начнутся с начала.</translation>
    </message>
    <message id="returnFoundCopyProblemFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. {problem} The books will start from the beginning.</source>
        <translation>Нашёл в папке {books} и вернул на полку. {problem} Книги начнутся с начала.</translation>
    </message>
    <message id="returnFoundRestoredFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder. {restored}</source>
        <translation>Нашёл в папке {books}. {restored}</translation>
    </message>
    <message id="returnNoneTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>No books found in the folder</source>
        <translation>В папке не нашлось книг</translation>
    </message>
    <message id="returnNoneFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>I looked in “{folder}” — there are no books there. If you saved your shelf to a file, load it: menu ⋮ → “Load shelf from file”. If your books are in another folder — menu ⋮ → “Library folder” → “Change folder”.</source>
        <translation>Я посмотрел в «{folder}» — книг там нет. Если Вы сохраняли полку в файл, загрузите его: меню ⋮ → «Загрузить полку из файла». Если книги лежат в другой папке — меню ⋮ → «Папка библиотеки» → «Сменить папку».</translation>
    </message>
    <message id="returnFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t bring the books back</source>
        <translation>Не удалось вернуть книги</translation>
    </message>
    <message id="returnFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t read the library folder: {reason}. Check that it&apos;s available and try again.</source>
        <translation>Не смог прочитать папку библиотеки: {reason}. Проверьте, что она доступна, и попробуйте ещё раз.</translation>
    </message>
    <message id="saveShelfToFile">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Save shelf to file</source>
        <translation>Сохранить полку в файл</translation>
    </message>
    <message id="notShelfCopyFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>This isn&apos;t a [Lunoka]Reader shelf copy. Choose the file “{file}” or the one you saved with “{action}”.</source>
        <translation>Это не копия полки [Lunoka]Reader. Выберите файл «{file}» или тот, который Вы сохранили командой «{action}».</translation>
    </message>
    <message id="shelfCopyTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy was made by a newer version of the program. Update [Lunoka]Reader and load it again.</source>
        <translation>Копия сделана более новой версией программы. Обновите [Lunoka]Reader и загрузите её снова.</translation>
    </message>
    <message id="shelfRestoredBooksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>books: {count}</source>
        <translation>книги: {count}</translation>
    </message>
    <message id="shelfRestoredBookmarksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>bookmarks: {count}</source>
        <translation>закладки: {count}</translation>
    </message>
    <message id="shelfRestoredFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Restored the shelf: {list}.</source>
        <translation>Я восстановил полку: {list}.</translation>
    </message>
    <message id="shelfKeptNewerFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} left as is: they were read here later than the copy was made.</source>
        <translation>Книг, оставленных без изменений: {count} — их читали здесь позже, чем была сделана копия.</translation>
    </message>
    <message id="shelfMissingFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} from the copy are not in the library folder — add their files, and I&apos;ll restore their reading positions the next time you load the copy.</source>
        <translation>Книг из копии, которых нет в папке библиотеки: {count} — добавьте их файлы, и я восстановлю их позиции чтения, когда Вы в следующий раз загрузите копию.</translation>
    </message>
    <message id="shelfSkippedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Entries of the copy that I couldn&apos;t read in full: {count} — I left out what was damaged.</source>
        <translation>Записей копии, которые я не смог прочитать полностью: {count} — повреждённое я пропустил.</translation>
    </message>
    <message id="shelfDamagedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy is damaged; I took back the entries I could still read: {count}.</source>
        <translation>Копия повреждена; я взял из неё записи, которые ещё удалось прочитать: {count}.</translation>
    </message>
    <message id="shelfDamagedKept">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>I&apos;ll keep the damaged file beside the new copy and won&apos;t write over it.</source>
        <translation>Повреждённый файл я сохраню рядом с новой копией и не буду его перезаписывать.</translation>
    </message>
    <message id="shelfCopyTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The file is larger than 64 MB — too large for a shelf copy, so I didn&apos;t read it.</source>
        <translation>Файл больше 64 МБ — слишком большой для копии полки, поэтому я не стал его читать.</translation>
    </message>
    <message id="shelfCopyFoundSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>Копию полки в папке не удалось прочитать, поэтому я сохранил её как «{file}» и не буду её перезаписывать.</translation>
    </message>
    <message id="shelfCopyFoundUnreadable">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read; I left it as it is.</source>
        <translation>Копию полки в папке не удалось прочитать; я оставил её как есть.</translation>
    </message>
    <message id="shelfCopyFoundTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder was made by a newer version of the program — update [Lunoka]Reader to take its reading positions and bookmarks back. I won&apos;t write over it.</source>
        <translation>Копия полки в папке сделана более новой версией программы — обновите [Lunoka]Reader, чтобы вернуть из неё позиции чтения и закладки. Я не буду её перезаписывать.</translation>
    </message>
    <message id="shelfCopyFoundTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>Копия полки в папке больше 64 МБ — слишком большая, чтобы её читать, поэтому я сохранил её как «{file}» и не буду её перезаписывать.</translation>
    </message>
    <message id="shelfCopyFoundTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read; I left it as it is.</source>
        <translation>Копия полки в папке больше 64 МБ — слишком большая, чтобы её читать; я оставил её как есть.</translation>
    </message>
    <message id="shelfCopyFoundDamaged">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is damaged; I&apos;ll keep it beside the new one and won&apos;t write over it.</source>
        <translation>Копия полки в папке повреждена; я сохраню её рядом с новой и не буду её перезаписывать.</translation>
    </message>
    <message id="shelfCopyFoundFolderFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>A folder named “{file}” stands where the shelf copy belongs in the library folder. I left it as it is, so I can&apos;t save the copy there until you move or rename it.</source>
        <translation>В папке библиотеки на месте копии полки стоит папка «{file}». Я оставил её как есть и не смогу сохранять туда копию, пока Вы её не переместите или не переименуете.</translation>
    </message>
    <message id="shelfCopySetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder couldn&apos;t be read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>Копию полки в папке библиотеки не удалось прочитать. Я сохранил её как «{file}» и записал рядом новую.</translation>
    </message>
    <message id="shelfCopyTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is larger than 64 MB, too large to read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>Копия полки в папке библиотеки больше 64 МБ — слишком большая, чтобы её читать. Я сохранил её как «{file}» и записал рядом новую.</translation>
    </message>
    <message id="shelfCopyDamagedSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder was damaged. I took what I could still read into a new copy and kept the damaged file beside it as “{file}”.</source>
        <translation>Копия полки в папке библиотеки была повреждена. То, что ещё удалось прочитать, я перенёс в новую копию, а повреждённый файл сохранил рядом как «{file}».</translation>
    </message>
    <message id="shelfCopyTooLargeToMergeFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is too large to merge with this library: together they would pass 64 MB. I kept it whole as “{file}” and saved a new copy of this library beside it.</source>
        <translation>Копия полки в папке библиотеки слишком большая, чтобы объединить её с этой библиотекой: вместе они превысили бы 64 МБ. Я сохранил её целиком как «{file}» и записал рядом новую копию этой библиотеки.</translation>
    </message>
    <message id="shelfMenuTooltip">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message id="shelfMenuRefresh">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Refresh library</source>
        <translation>Обновить библиотеку</translation>
    </message>
    <message id="shelfLibraryFolder">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library folder</source>
        <translation>Папка библиотеки</translation>
    </message>
    <message id="shelfMenuLoad">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf from file</source>
        <translation>Загрузить полку из файла</translation>
    </message>
    <message id="shelfLanguage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message id="shelfMenuAbout">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message id="shelfEmptyTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>No books here yet</source>
        <translation>Здесь пока нет книг</translation>
    </message>
    <message id="shelfEmptyMessage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add your first ones — I&apos;ll sort them by author and series.</source>
        <translation>Добавьте первые — я разложу их по авторам и сериям.</translation>
    </message>
    <message id="shelfAddBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add books</source>
        <translation>Добавить книги</translation>
    </message>
    <message id="shelfBringBack">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Read here before? Bring back books and shelf</source>
        <translation>Уже читали здесь? Вернуть книги и полку</translation>
    </message>
    <message id="shelfDropHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Drop the files and I&apos;ll add the books</source>
        <translation>Отпустите файлы — и я добавлю книги</translation>
    </message>
    <message id="shelfNothingOpened">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>You haven&apos;t opened anything yet. Pick a book in the library below — it will show up here.</source>
        <translation>Вы пока ничего не открывали. Выберите книгу в библиотеке ниже — она появится здесь.</translation>
    </message>
    <message id="shelfNowReading">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Now reading</source>
        <translation>Читаете сейчас</translation>
    </message>
    <message id="shelfRecentlyRead">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Recently read</source>
        <translation>Недавно читали</translation>
    </message>
    <message id="shelfAddHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose files or drag them into the window — I&apos;ll copy them to the library and sort them by author and series.</source>
        <translation>Выберите файлы или перетащите их в окно — я скопирую их в библиотеку и разложу по авторам и сериям.</translation>
    </message>
    <message id="shelfSectionLibrary">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library</source>
        <translation>Библиотека</translation>
    </message>
    <message id="shelfSectionStatuses">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Statuses</source>
        <translation>Статусы</translation>
    </message>
    <message id="shelfSectionBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>Закладки</translation>
    </message>
    <message id="shelfAllBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All books</source>
        <translation>Все книги</translation>
    </message>
    <message id="shelfAuthors">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Authors</source>
        <translation>Авторы</translation>
    </message>
    <message id="shelfSeries">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Series</source>
        <translation>Серии</translation>
    </message>
    <message id="shelfTitles">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Titles</source>
        <translation>Названия</translation>
    </message>
    <message id="shelfSearch">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message id="shelfAllBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All bookmarks</source>
        <translation>Все закладки</translation>
    </message>
    <message id="shelfAddDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose books to add</source>
        <translation>Выберите книги для добавления</translation>
    </message>
    <message id="shelfSaveDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Save shelf</source>
        <translation>Сохранить полку</translation>
    </message>
    <message id="shelfLoadDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf</source>
        <translation>Загрузить полку</translation>
    </message>
    <message id="txtNoText">
        <extracomment>l10n/txt_messages.h</extracomment>
        <source>The file is empty: it has no text</source>
        <translation>Файл пустой: в нём нет текста</translation>
    </message>
    <message id="statusUnread">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Unread</source>
        <translation>Не прочитано</translation>
    </message>
    <message id="statusPlanned">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Planned</source>
        <translation>В планах</translation>
    </message>
    <message id="statusReading">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Reading</source>
        <translation>Читаю</translation>
    </message>
    <message id="statusFinished">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Finished</source>
        <translation>Прочитано</translation>
    </message>
    <message id="durationUnderMinute">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>less than a minute</source>
        <translation>меньше минуты</translation>
    </message>
    <message id="durationMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{minutes} min</source>
        <translation>{minutes} мин</translation>
    </message>
    <message id="durationHoursFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h</source>
        <translation>{hours} ч</translation>
    </message>
    <message id="durationHoursMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h {minutes} min</source>
        <translation>{hours} ч {minutes} мин</translation>
    </message>
    <message id="readingForFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>reading for {duration}</source>
        <translation>читаю уже {duration}</translation>
    </message>
    <message id="readingForAndLeftFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{read} · about {left} left</source>
        <translation>{read} · осталось примерно {left}</translation>
    </message>
    <message id="lastReadTodayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read today at {time}</source>
        <translation>читал сегодня в {time}</translation>
    </message>
    <message id="lastReadYesterdayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read yesterday at {time}</source>
        <translation>читал вчера в {time}</translation>
    </message>
    <message id="lastReadOnFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read on {date}</source>
        <translation>читал {date}</translation>
    </message>
    <message id="seriesNumberedFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{series} #{number}</source>
        <translation>{series} №{number}</translation>
    </message>
    <message id="reasonOutOfSpace">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the device is out of storage space</source>
        <translation>на устройстве закончилось место</translation>
    </message>
    <message id="reasonNoAccess">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>no access to the folder or file</source>
        <translation>нет доступа к папке или файлу</translation>
    </message>
    <message id="reasonNotFound">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file or folder was not found — it may have been moved, or the memory card was removed</source>
        <translation>файл или папка не найдены — возможно, их переместили или извлекли карту памяти</translation>
    </message>
    <message id="reasonInUse">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file is in use by another program</source>
        <translation>файл занят другой программой</translation>
    </message>
    <message id="reasonFileFailure">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>couldn&apos;t read or write the file</source>
        <translation>я не смог прочитать или записать файл</translation>
    </message>
    <message id="reasonMalformed">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file isn&apos;t structured the way I expected</source>
        <translation>файл устроен не так, как я ожидал</translation>
    </message>
    <message id="reasonInternal">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>something went wrong inside the program</source>
        <translation>внутри программы что-то пошло не так</translation>
    </message>
    <message id="copyDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copy details</source>
        <translation>Скопировать подробности</translation>
    </message>
    <message id="copiedDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copied — you can send it to the author</source>
        <translation>Скопировано — это можно отправить автору</translation>
    </message>
    <message id="gotIt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Got it</source>
        <translation>Понятно</translation>
    </message>
    <message id="zipDamagedFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open {label} as an archive</source>
        <translation>Файл повреждён: я не смог открыть {label} как архив</translation>
    </message>
    <message id="zipEntryTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file “{name}” inside the archive unpacks to more than {mb} MB — I won&apos;t open a book like that</source>
        <translation>Файл «{name}» внутри архива распаковывается больше чем в {mb} МБ — такую книгу я открывать не буду</translation>
    </message>
    <message id="zipArchiveTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The archive unpacks to more than {gb} GB in all — I won&apos;t open a book like that</source>
        <translation>Архив распаковывается в общей сложности больше чем в {gb} ГБ — такую книгу я открывать не буду</translation>
    </message>
    <message id="fmtReadDaysAgo" numerus="yes">
        <extracomment>AppLocalizations::fmtReadDaysAgo</extracomment>
        <source>read %n days ago</source>
        <translation>
            <numerusform>читал %n день назад</numerusform>
            <numerusform>читал %n дня назад</numerusform>
            <numerusform>читал %n дней назад</numerusform>
        </translation>
    </message>
    <message id="fmtBooksCount" numerus="yes">
        <extracomment>AppLocalizations::fmtBooksCount</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n книга</numerusform>
            <numerusform>%n книги</numerusform>
            <numerusform>%n книг</numerusform>
        </translation>
    </message>
    <message id="booksAcc" numerus="yes">
        <extracomment>AppLocalizations::booksAcc</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n книгу</numerusform>
            <numerusform>%n книги</numerusform>
            <numerusform>%n книг</numerusform>
        </translation>
    </message>
    <message id="filesAcc" numerus="yes">
        <extracomment>AppLocalizations::filesAcc</extracomment>
        <source>%n files</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message id="placeWhereHint" numerus="yes">
        <extracomment>AppLocalizations::placeWhereHint</extracomment>
        <source>Here&apos;s where I&apos;ll put %n books. You can correct any line.</source>
        <translation>
            <numerusform>Вот куда я положу %n книгу. Любую строку можно поправить.</numerusform>
            <numerusform>Вот куда я положу %n книги. Любую строку можно поправить.</numerusform>
            <numerusform>Вот куда я положу %n книг. Любую строку можно поправить.</numerusform>
        </translation>
    </message>
    <message id="addReading" numerus="yes">
        <extracomment>AppLocalizations::addReading</extracomment>
        <source>Reading %n books…</source>
        <translation>
            <numerusform>Читаю %n книгу…</numerusform>
            <numerusform>Читаю %n книги…</numerusform>
            <numerusform>Читаю %n книг…</numerusform>
        </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name></name>
    <message id="addSystemFile">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>this is a macOS or Windows system file, not a book — I skipped it</source>
        <translation>这是 macOS 或 Windows 的系统文件，不是书——我跳过了它</translation>
    </message>
    <message id="addNotABook">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>This isn&apos;t a book or the format isn&apos;t supported</source>
        <translation>这不是书，或者不支持这种格式</translation>
    </message>
    <message id="addPickerFilterFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Books ({patterns})</source>
        <translation>图书 ({patterns})</translation>
    </message>
    <message id="addPickerFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t open the file picker</source>
        <translation>我无法打开文件选择器</translation>
    </message>
    <message id="addPickerFailedMessage">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>The system didn&apos;t open the file picker. Please try again.</source>
        <translation>系统没有打开文件选择器。请再试一次。</translation>
    </message>
    <message id="addReadFailedTitle">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Couldn&apos;t read the files</source>
        <translation>我无法读取这些文件</translation>
    </message>
    <message id="addReadFailedMessageFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Reason: {reason}. Please try again.</source>
        <translation>原因：{reason}。请再试一次。</translation>
    </message>
    <message id="addCopying">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying books…</source>
        <translation>正在复制书籍…</translation>
    </message>
    <message id="addCopyingOneFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Copying {position} of {count}: {title}</source>
        <translation>正在复制第 {position} 本，共 {count} 本：{title}</translation>
    </message>
    <message id="addAlreadyThereFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library: {title}</source>
        <translation>已在书库中：{title}</translation>
    </message>
    <message id="addCouldNotSaveFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>couldn&apos;t save: {reason}</source>
        <translation>无法保存：{reason}</translation>
    </message>
    <message id="addSummaryFmt">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Added {added}, already there {already}, didn&apos;t open {failed}</source>
        <translation>已添加 {added} 本，已存在 {already} 本，未能打开 {failed} 个</translation>
    </message>
    <message id="addDidNotOpenLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Didn&apos;t open</source>
        <translation>未能打开</translation>
    </message>
    <message id="addAlreadyThereLabel">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Already in the library</source>
        <translation>已在书库中</translation>
    </message>
    <message id="addDone">
        <extracomment>l10n/add_books_messages.h</extracomment>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message id="headerTagline">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>My books on phone and PC</source>
        <translation>我的书，手机和电脑上都能读</translation>
    </message>
    <message id="tileBookCardTooltip">
        <extracomment>l10n/app_messages.h</extracomment>
        <source>Book card</source>
        <translation>图书卡片</translation>
    </message>
    <message id="bookMenuRead">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Read</source>
        <translation>阅读</translation>
    </message>
    <message id="bookMenuChangeAuthorSeries">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Change author and series</source>
        <translation>更改作者和系列</translation>
    </message>
    <message id="bookMenuDelete">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message id="deleteBookTitleFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete “{title}”?</source>
        <translation>删除“{title}”？</translation>
    </message>
    <message id="deleteBookText">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>The file will be deleted from the library folder. This book&apos;s bookmarks will go too. If you need the file, choose “List only”: it will stay in the folder, and “Refresh library” won&apos;t bring the book back until you add it again.</source>
        <translation>文件将从书库文件夹中删除，这本书的书签也会一并删除。如果您还需要这个文件，请选择“仅从列表移除”：它会留在文件夹中，在您重新添加之前，“刷新书库”不会把这本书找回来。</translation>
    </message>
    <message id="deleteBookListOnly">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>List only</source>
        <translation>仅从列表移除</translation>
    </message>
    <message id="deleteBookWithFile">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Delete file</source>
        <translation>删除文件</translation>
    </message>
    <message id="bookDeletedWithFileFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Deleted “{title}” together with the file</source>
        <translation>已删除“{title}”及其文件</translation>
    </message>
    <message id="bookRemovedFromListFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Removed “{title}” from the list, the file stayed in the folder</source>
        <translation>已将“{title}”从列表中移除，文件仍在文件夹中</translation>
    </message>
    <message id="bookDeleteProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t delete</source>
        <translation>无法删除</translation>
    </message>
    <message id="bookMoveConfirm">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message id="bookMovedFmt">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Moved “{title}” to “{folder}”</source>
        <translation>已将“{title}”移至“{folder}”</translation>
    </message>
    <message id="bookMoveProblemTitle">
        <extracomment>l10n/book_actions_messages.h</extracomment>
        <source>Couldn&apos;t move</source>
        <translation>无法移动</translation>
    </message>
    <message id="docxNoDocumentText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: the DOCX has no document text</source>
        <translation>文件已损坏：DOCX 中没有文档正文</translation>
    </message>
    <message id="docxBrokenMarkup">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the DOCX markup</source>
        <translation>文件已损坏：我无法读取 DOCX 的标记</translation>
    </message>
    <message id="docxNoText">
        <extracomment>l10n/docx_messages.h</extracomment>
        <source>The document has no text to read</source>
        <translation>文档中没有可阅读的文字</translation>
    </message>
    <message id="epubMarkupBroken">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the EPUB markup</source>
        <translation>文件已损坏：我无法读取 EPUB 的标记</translation>
    </message>
    <message id="epubNoPackage">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The file is damaged: the EPUB has no book description (OPF)</source>
        <translation>文件已损坏：EPUB 中没有图书描述（OPF）</translation>
    </message>
    <message id="epubNoChapters">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no chapters to read</source>
        <translation>EPUB 中没有可阅读的章节</translation>
    </message>
    <message id="epubNoText">
        <extracomment>l10n/epub_messages.h</extracomment>
        <source>The EPUB has no text to read</source>
        <translation>EPUB 中没有可阅读的文字</translation>
    </message>
    <message id="fb2ArchiveDamaged">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open the archive</source>
        <translation>文件已损坏：我无法打开压缩包</translation>
    </message>
    <message id="fb2NotInArchive">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>There&apos;s no FB2 file in the archive</source>
        <translation>压缩包里没有 FB2 文件</translation>
    </message>
    <message id="fb2InArchiveEmpty">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: the FB2 in the archive is empty</source>
        <translation>文件已损坏：压缩包里的 FB2 文件是空的</translation>
    </message>
    <message id="fb2MarkupBroken">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t read the FB2 markup</source>
        <translation>文件已损坏：我无法读取 FB2 标记</translation>
    </message>
    <message id="fb2NoFictionBookRoot">
        <extracomment>l10n/fb2_messages.h</extracomment>
        <source>This isn&apos;t FB2: the file has no FictionBook root element</source>
        <translation>这不是 FB2：文件没有 FictionBook 根元素</translation>
    </message>
    <message id="pdfNotAsText">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>PDF opens in the PDF viewer, not as text</source>
        <translation>PDF 在 PDF 查看器中打开，而不是作为文本</translation>
    </message>
    <message id="markupNestedTooDeeply">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is too complex: the markup is nested too deeply</source>
        <translation>文件过于复杂：标记嵌套太深</translation>
    </message>
    <message id="fileDamagedOrNotBook">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is damaged or isn&apos;t a book</source>
        <translation>文件已损坏或不是一本书</translation>
    </message>
    <message id="fileEmpty">
        <extracomment>l10n/formats_messages.h</extracomment>
        <source>The file is empty: it has no bytes at all</source>
        <translation>文件是空的：里面一个字节都没有</translation>
    </message>
    <message id="htmlNoText">
        <extracomment>l10n/html_messages.h</extracomment>
        <source>The file has no text to read</source>
        <translation>文件中没有可阅读的文字</translation>
    </message>
    <message id="couldNotOpenFileFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t open the file {file}: {reason}</source>
        <translation>我无法打开文件 {file}：{reason}</translation>
    </message>
    <message id="importFileUnreadable">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file can&apos;t be read — it may have been moved, or there&apos;s no access to it</source>
        <translation>无法读取该文件——它可能已被移动，或者没有访问权限</translation>
    </message>
    <message id="importFileEmpty">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is empty</source>
        <translation>文件是空的</translation>
    </message>
    <message id="importFormatUnsupported">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>I can&apos;t read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF</source>
        <translation>我无法读取这种格式。支持的格式：FB2、FB2.ZIP、EPUB、TXT、HTML、RTF、DOCX 和 PDF</translation>
    </message>
    <message id="importFileDamaged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is damaged or isn&apos;t a book</source>
        <translation>文件已损坏或不是一本书</translation>
    </message>
    <message id="importNotRegularFile">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>this isn&apos;t an ordinary file but a device, a pipe or a folder, so I didn&apos;t read it</source>
        <translation>这不是普通文件，而是设备、管道或文件夹，所以我没有读取它</translation>
    </message>
    <message id="importFileTooLargeFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file is larger than {mb} MB — I won&apos;t take a book that big</source>
        <translation>文件大于 {mb} MB——这么大的书我不收</translation>
    </message>
    <message id="moveNameTaken">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the name is already taken by another file</source>
        <translation>该名称已被另一个文件占用</translation>
    </message>
    <message id="moveCopyMismatch">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the copy doesn&apos;t match the original</source>
        <translation>副本与原文件不一致</translation>
    </message>
    <message id="noFreeBookFileName">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t find a free name for the book file</source>
        <translation>我找不到可用的书籍文件名</translation>
    </message>
    <message id="importFileChanged">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>the file changed after it was checked; add it again</source>
        <translation>文件在检查之后被更改了，请重新添加</translation>
    </message>
    <message id="bookChangedAfterCheckFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}”: the file changed after it was checked. Add it again.</source>
        <translation>我无法添加“{title}”：文件在检查之后被更改了。请重新添加。</translation>
    </message>
    <message id="bookCopyFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t save “{title}” to the library folder {root}: {reason}. Check that there&apos;s free space on the disk and the folder is writable.</source>
        <translation>我无法将“{title}”保存到书库文件夹 {root}：{reason}。请检查磁盘是否有可用空间，以及该文件夹是否可写。</translation>
    </message>
    <message id="bookRecordFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t add “{title}” to the library list: {reason}.</source>
        <translation>我无法将“{title}”添加到书库列表：{reason}。</translation>
    </message>
    <message id="bookFileMissingFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>The book file “{path}” was not found: {title}. Tap “Refresh library” — I&apos;ll check the list against the folder.</source>
        <translation>找不到书籍文件“{path}”：{title}。请点按“刷新书库”——我会将列表与文件夹核对。</translation>
    </message>
    <message id="bookMoveFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t move “{title}” to the new folder: {reason}. The book stayed where it was.</source>
        <translation>我无法将“{title}”移动到新文件夹：{reason}。这本书仍在原处。</translation>
    </message>
    <message id="bookDeleteFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t delete the file “{title}”: {reason}. The book is still in the library.</source>
        <translation>我无法删除文件“{title}”：{reason}。这本书仍在书库中。</translation>
    </message>
    <message id="bookFolderRenameFailedFmt">
        <extracomment>l10n/import_messages.h</extracomment>
        <source>Couldn&apos;t rename the folder of “{title}”: {reason}. Everything stayed as it was. Close programs that hold files in this folder and try again.</source>
        <translation>我无法重命名“{title}”所在的文件夹：{reason}。一切保持原样。请关闭占用此文件夹中文件的程序，然后重试。</translation>
    </message>
    <message id="libraryDatabaseClosed">
        <extracomment>l10n/library_database_messages.h</extracomment>
        <source>The library database is already closed</source>
        <translation>书库数据库已经关闭</translation>
    </message>
    <message id="untitledBook">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Untitled</source>
        <translation>无标题</translation>
    </message>
    <message id="unknownAuthor">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Unknown author</source>
        <translation>佚名</translation>
    </message>
    <message id="libraryWaiting">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another library task is still running — I&apos;ll start as soon as it&apos;s done…</source>
        <translation>书库的另一项操作还在进行——它一完成我就开始…</translation>
    </message>
    <message id="libraryInUse">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>Another [Lunoka]Reader program is working with this library right now. Wait until it has finished, then start me again.</source>
        <translation>另一个 [Lunoka]Reader 程序正在使用这个书库。请等它完成后再启动我。</translation>
    </message>
    <message id="libraryFolderUnusableFmt">
        <extracomment>l10n/library_messages.h</extracomment>
        <source>I couldn&apos;t start working with the library: the folder {folder} can&apos;t be written to — {reason}. Free up space on its disk or check the folder&apos;s access rights, then start me again.</source>
        <translation>我无法开始处理书库：文件夹 {folder} 无法写入——{reason}。请释放其所在磁盘的空间或检查该文件夹的访问权限，然后再启动我。</translation>
    </message>
    <message id="libraryBack">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message id="libraryShowAsGrid">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as grid</source>
        <translation>以网格显示</translation>
    </message>
    <message id="libraryShowAsList">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Show as list</source>
        <translation>以列表显示</translation>
    </message>
    <message id="libraryNoBooks">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no books in the library yet</source>
        <translation>书库中还没有书</translation>
    </message>
    <message id="libraryNoBooksHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Add them with the “Add books” button on the shelf.</source>
        <translation>请用书架上的“添加书籍”按钮添加。</translation>
    </message>
    <message id="libraryNoAuthors">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no authors in the library yet</source>
        <translation>书库中还没有作者</translation>
    </message>
    <message id="libraryAuthorEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This author has no more books</source>
        <translation>这位作者没有更多的书了</translation>
    </message>
    <message id="libraryNoSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No series yet</source>
        <translation>还没有系列</translation>
    </message>
    <message id="librarySeriesEmpty">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>There are no more books in this series</source>
        <translation>这个系列中没有更多的书了</translation>
    </message>
    <message id="libraryStatusEmptyFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>No books in “{label}” yet</source>
        <translation>“{label}”中还没有书</translation>
    </message>
    <message id="libraryStatusEmptyHint">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>You can change a book&apos;s status in its menu: long press or the book card.</source>
        <translation>您可以在书的菜单中更改它的状态：长按书，或打开图书卡片。</translation>
    </message>
    <message id="libraryNotInSeries">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Not in a series</source>
        <translation>不属于任何系列</translation>
    </message>
    <message id="cardSeriesNumberFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · 第 {number} 册</translation>
    </message>
    <message id="cardReadPercentFmt">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Read {percent}</source>
        <translation>已读 {percent}</translation>
    </message>
    <message id="cardStatus">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message id="cardDescription">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Description</source>
        <translation>简介</translation>
    </message>
    <message id="cardGenres">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Genres</source>
        <translation>类型</translation>
    </message>
    <message id="cardFormat">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message id="cardSize">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message id="cardFile">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message id="cardAdded">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Added</source>
        <translation>添加于</translation>
    </message>
    <message id="cardOpened">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>Opened</source>
        <translation>打开于</translation>
    </message>
    <message id="cardBookGone">
        <extracomment>l10n/library_screens_messages.h</extracomment>
        <source>This book is no longer in the library</source>
        <translation>这本书已不在书库中</translation>
    </message>
    <message id="searchFieldHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Title, author or series</source>
        <translation>书名、作者或系列</translation>
    </message>
    <message id="searchClear">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message id="searchStart">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Start typing — I&apos;ll search the whole library.</source>
        <translation>开始输入吧——我会搜索整个书库。</translation>
    </message>
    <message id="searchNothingFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Nothing found for “{query}”</source>
        <translation>没有找到与“{query}”相符的书</translation>
    </message>
    <message id="searchNothingHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Try another word or part of the title.</source>
        <translation>换个词，或者试试书名的一部分。</translation>
    </message>
    <message id="bookmarksEmpty">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>No bookmarks yet</source>
        <translation>还没有书签</translation>
    </message>
    <message id="bookmarksEmptyHint">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Add a bookmark from the reader menu and it will show up here.</source>
        <translation>在阅读菜单里添加书签，它就会出现在这里。</translation>
    </message>
    <message id="bookmarkUntitled">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>Bookmark</source>
        <translation>书签</translation>
    </message>
    <message id="bookmarkPageFmt">
        <extracomment>l10n/library_search_messages.h</extracomment>
        <source>page {page}</source>
        <translation>第 {page} 页</translation>
    </message>
    <message id="pdfFileNotFoundFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>PDF file not found: {path}. Refresh the library or add the book again.</source>
        <translation>未找到 PDF 文件：{path}。请刷新书库或重新添加这本书。</translation>
    </message>
    <message id="pdfNoPages">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no pages.</source>
        <translation>此 PDF 没有任何页面。</translation>
    </message>
    <message id="pdfPasswordProtected">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF is password-protected, and I can&apos;t read password-protected files yet. Remove the password in another program and add the book again.</source>
        <translation>此 PDF 受密码保护，而我暂时还读不了受密码保护的文件。请在其他程序中移除密码，然后重新添加这本书。</translation>
    </message>
    <message id="pdfDamaged">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open this PDF: the file is damaged or isn&apos;t a PDF. Try downloading it again.</source>
        <translation>无法打开此 PDF：文件已损坏或不是 PDF。请尝试重新下载。</translation>
    </message>
    <message id="pdfNoEngine">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This version of the program can&apos;t open PDF books yet. The book stays on the shelf.</source>
        <translation>此版本的程序暂时无法打开 PDF 图书。这本书仍保留在书架上。</translation>
    </message>
    <message id="pdfPageFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Page {page}</source>
        <translation>第 {page} 页</translation>
    </message>
    <message id="pdfBookGone">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and refresh it.</source>
        <translation>这本书已不在书库中。请返回书架并刷新。</translation>
    </message>
    <message id="pdfBackToShelf">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>返回书架</translation>
    </message>
    <message id="pdfRemoveBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Remove bookmark from page</source>
        <translation>移除本页书签</translation>
    </message>
    <message id="pdfAddBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmark this page</source>
        <translation>为本页添加书签</translation>
    </message>
    <message id="pdfPageOfFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>p. {page} of {count}</source>
        <translation>第 {page} 页，共 {count} 页</translation>
    </message>
    <message id="pdfHome">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message id="pdfContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Contents</source>
        <translation>目录</translation>
    </message>
    <message id="pdfBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>书签</translation>
    </message>
    <message id="pdfByPage">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>By page</source>
        <translation>逐页</translation>
    </message>
    <message id="pdfScroll">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Scroll</source>
        <translation>滚动</translation>
    </message>
    <message id="pdfNight">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Night</source>
        <translation>夜间</translation>
    </message>
    <message id="pdfDay">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Day</source>
        <translation>日间</translation>
    </message>
    <message id="pdfFixedLook">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Font and background can&apos;t be changed in a PDF — the page is shown as it is in the file</source>
        <translation>PDF 中无法更改字体和背景——页面按文件原样显示</translation>
    </message>
    <message id="pdfNoContents">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF has no table of contents</source>
        <translation>此 PDF 没有目录</translation>
    </message>
    <message id="pdfNoBookmarks">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the current page.</source>
        <translation>还没有书签。点按顶部的书签图标——书签会放在当前页。</translation>
    </message>
    <message id="pdfDeleteBookmark">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Delete bookmark</source>
        <translation>删除书签</translation>
    </message>
    <message id="pdfDidNotOpen">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>This PDF didn&apos;t open</source>
        <translation>此 PDF 未能打开</translation>
    </message>
    <message id="pdfOpenFailed">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>Couldn&apos;t open the PDF. Try opening the book again.</source>
        <translation>无法打开此 PDF。请尝试再次打开这本书。</translation>
    </message>
    <message id="pdfDidNotOpenNamedFmt">
        <extracomment>l10n/pdf_messages.h</extracomment>
        <source>The PDF “{title}” didn&apos;t open</source>
        <translation>PDF“{title}”未能打开</translation>
    </message>
    <message id="placeDialogTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author and series</source>
        <translation>作者和系列</translation>
    </message>
    <message id="placeFileFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>File: {title}</source>
        <translation>文件：{title}</translation>
    </message>
    <message id="placeAuthorLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author</source>
        <translation>作者</translation>
    </message>
    <message id="placeAuthorHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Last name First name</source>
        <translation>姓 名</translation>
    </message>
    <message id="placeAuthorFolders">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Author folders</source>
        <translation>作者文件夹</translation>
    </message>
    <message id="placeSeriesLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series</source>
        <translation>系列</translation>
    </message>
    <message id="placeSeriesHint">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Series name, if there is one</source>
        <translation>系列名称（如果有）</translation>
    </message>
    <message id="placeNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No series</source>
        <translation>无系列</translation>
    </message>
    <message id="placeNumberLabel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Number in series</source>
        <translation>系列中的序号</translation>
    </message>
    <message id="placeCancel">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="placeSkip">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message id="placeApplyRest">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Apply to the rest</source>
        <translation>应用到其余的书</translation>
    </message>
    <message id="placeAdd">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message id="placeAuthorMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Enter an author or pick a folder from the list</source>
        <translation>请输入作者，或从列表中选择一个文件夹</translation>
    </message>
    <message id="placementTitle">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Where I&apos;ll put them</source>
        <translation>我会把它们放在哪里</translation>
    </message>
    <message id="placementBlockedFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Books: {count}. I couldn&apos;t find the author for {blocking} — enter it and I&apos;ll sort them.</source>
        <translation>书籍：{count} 本。其中 {blocking} 本我没有找到作者——请填写，我来整理。</translation>
    </message>
    <message id="placementSameAsFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>same as “{title}”</source>
        <translation>与“{title}”相同</translation>
    </message>
    <message id="placementSkipped">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Skipped — won&apos;t be added to the library. Tap to bring it back.</source>
        <translation>已跳过——不会加入书库。点按即可恢复。</translation>
    </message>
    <message id="placementNoAuthor">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>No author</source>
        <translation>无作者</translation>
    </message>
    <message id="placementNoSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series</source>
        <translation>无系列</translation>
    </message>
    <message id="placementSeriesNumberFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>{series} · #{number}</source>
        <translation>{series} · 第 {number} 册</translation>
    </message>
    <message id="placementCopyNote">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The same book as above — I won&apos;t copy it twice. Skip the first one to add this one.</source>
        <translation>与上面是同一本书——我不会复制两次。跳过第一本，就会添加这一本。</translation>
    </message>
    <message id="placementNeedsInput">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>needs input</source>
        <translation>需要填写</translation>
    </message>
    <message id="placementNoSeriesFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>no series found — you can enter one</source>
        <translation>没有找到系列——您可以填写</translation>
    </message>
    <message id="placementSimilarSeries">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>The author already has a similar series</source>
        <translation>该作者已有相似的系列</translation>
    </message>
    <message id="placementPutIntoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Put into “{name}”</source>
        <translation>放入“{name}”</translation>
    </message>
    <message id="placementFillMissing">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Fill in what&apos;s missing</source>
        <translation>补全缺少的信息</translation>
    </message>
    <message id="placementSort">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Sort</source>
        <translation>整理</translation>
    </message>
    <message id="placementReadInfoFmt">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>Read from the file: author — {author}, series — {series}</source>
        <translation>从文件中读到：作者——{author}，系列——{series}</translation>
    </message>
    <message id="placementAuthorNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>未找到</translation>
    </message>
    <message id="placementSeriesNotFound">
        <extracomment>l10n/placement_messages.h</extracomment>
        <source>not found</source>
        <translation>未找到</translation>
    </message>
    <message id="readerHintBackTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Back</source>
        <translation>上一页</translation>
    </message>
    <message id="readerHintBackCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the left</source>
        <translation>点击左侧</translation>
    </message>
    <message id="readerHintMenuTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message id="readerHintMenuCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click in the middle: contents, bookmarks, settings</source>
        <translation>点击中间：目录、书签、设置</translation>
    </message>
    <message id="readerHintNextTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message id="readerHintNextCaption">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Click on the right</source>
        <translation>点击右侧</translation>
    </message>
    <message id="readerHintMore">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>You can also turn pages with the ← → arrows or the mouse wheel. Long press on a paragraph to copy it or bookmark it.</source>
        <translation>也可以用 ← → 方向键或鼠标滚轮翻页。长按段落可以复制它或添加书签。</translation>
    </message>
    <message id="readerHintClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Tap anywhere to close this hint</source>
        <translation>点击任意位置关闭此提示</translation>
    </message>
    <message id="readerClose">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="readerInfoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Author:</source>
        <translation>作者：</translation>
    </message>
    <message id="readerInfoNoAuthor">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>not specified</source>
        <translation>未注明</translation>
    </message>
    <message id="readerInfoSeries">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Series:</source>
        <translation>系列：</translation>
    </message>
    <message id="readerInfoSeriesBookFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>{series}, book {number}</source>
        <translation>{series}，第 {number} 册</translation>
    </message>
    <message id="readerInfoFormat">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Format:</source>
        <translation>格式：</translation>
    </message>
    <message id="readerInfoSize">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message id="readerInfoStatus">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status:</source>
        <translation>状态：</translation>
    </message>
    <message id="readerInfoRead">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Read:</source>
        <translation>已读：</translation>
    </message>
    <message id="readerStatusTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Book status</source>
        <translation>图书状态</translation>
    </message>
    <message id="readerStatusSetFmt">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Status: {status}</source>
        <translation>状态：{status}</translation>
    </message>
    <message id="readerFinishedTitle">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Finished!</source>
        <translation>读完了！</translation>
    </message>
    <message id="readerFinishedQuestion">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark as read?</source>
        <translation>标记为已读？</translation>
    </message>
    <message id="readerFinishedNotNow">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Not now</source>
        <translation>暂不</translation>
    </message>
    <message id="readerFinishedMark">
        <extracomment>l10n/reader_messages.h</extracomment>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message id="panelMonth1">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jan</source>
        <translation>1月</translation>
    </message>
    <message id="panelMonth2">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Feb</source>
        <translation>2月</translation>
    </message>
    <message id="panelMonth3">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Mar</source>
        <translation>3月</translation>
    </message>
    <message id="panelMonth4">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Apr</source>
        <translation>4月</translation>
    </message>
    <message id="panelMonth5">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>May</source>
        <translation>5月</translation>
    </message>
    <message id="panelMonth6">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jun</source>
        <translation>6月</translation>
    </message>
    <message id="panelMonth7">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Jul</source>
        <translation>7月</translation>
    </message>
    <message id="panelMonth8">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Aug</source>
        <translation>8月</translation>
    </message>
    <message id="panelMonth9">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Sep</source>
        <translation>9月</translation>
    </message>
    <message id="panelMonth10">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Oct</source>
        <translation>10月</translation>
    </message>
    <message id="panelMonth11">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nov</source>
        <translation>11月</translation>
    </message>
    <message id="panelMonth12">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Dec</source>
        <translation>12月</translation>
    </message>
    <message id="panelNoContents">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This book has no table of contents</source>
        <translation>这本书没有目录</translation>
    </message>
    <message id="panelAddBookmark">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Add bookmark</source>
        <translation>添加书签</translation>
    </message>
    <message id="panelNoBookmarks">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>No bookmarks yet. Tap “Add bookmark” — I&apos;ll remember this place.</source>
        <translation>还没有书签。点按“添加书签”——我会记住这个位置。</translation>
    </message>
    <message id="panelNoText">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>(no text)</source>
        <translation>（无文字）</translation>
    </message>
    <message id="panelNote">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Note</source>
        <translation>笔记</translation>
    </message>
    <message id="panelDelete">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message id="panelBookmarkAdded">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark added</source>
        <translation>书签已添加</translation>
    </message>
    <message id="panelBookmarkRemoved">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark removed</source>
        <translation>书签已删除</translation>
    </message>
    <message id="panelUndo">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message id="panelNoteTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark note</source>
        <translation>书签笔记</translation>
    </message>
    <message id="panelNoteHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What matters here</source>
        <translation>这里的要点</translation>
    </message>
    <message id="panelCancel">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="panelSave">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="panelBookmarksLoadFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t read the bookmarks: {reason}. Close the list and open it again.</source>
        <translation>我没能读取书签：{reason}。请关闭列表后重新打开。</translation>
    </message>
    <message id="panelBookmarkAddFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t add the bookmark: {reason}. Try again.</source>
        <translation>我没能添加书签：{reason}。请重试。</translation>
    </message>
    <message id="panelBookmarkDeleteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t delete the bookmark: {reason}. Try again.</source>
        <translation>我没能删除书签：{reason}。请重试。</translation>
    </message>
    <message id="panelBookmarkRestoreFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t bring the bookmark back: {reason}.</source>
        <translation>我没能恢复书签：{reason}。</translation>
    </message>
    <message id="panelNoteFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t save the note: {reason}. Try again.</source>
        <translation>我没能保存笔记：{reason}。请重试。</translation>
    </message>
    <message id="panelSearchTitle">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Search in book</source>
        <translation>在书中搜索</translation>
    </message>
    <message id="panelSearchHint">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>What to look for</source>
        <translation>要找什么</translation>
    </message>
    <message id="panelSearchTooShort">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter at least two characters.</source>
        <translation>请至少输入两个字符。</translation>
    </message>
    <message id="panelSearchStart">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Enter a word or phrase — I&apos;ll go through the whole book.</source>
        <translation>输入一个词或短语——我会翻遍整本书。</translation>
    </message>
    <message id="panelSearchNothing">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Nothing found</source>
        <translation>没有找到</translation>
    </message>
    <message id="panelSearchTruncatedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Lots of matches: showing the first {count}</source>
        <translation>匹配项很多：只显示前 {count} 个</translation>
    </message>
    <message id="panelSearchFailedFmt">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>I couldn&apos;t search the book: {reason}. Try again.</source>
        <translation>我没能搜索这本书：{reason}。请重试。</translation>
    </message>
    <message id="panelFootnoteEmpty">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>The footnote is empty.</source>
        <translation>这条脚注是空的。</translation>
    </message>
    <message id="panelLinkOutside">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>This link leads outside the book, it can&apos;t be opened.</source>
        <translation>这个链接指向书外，无法打开。</translation>
    </message>
    <message id="panelCopyParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copy paragraph</source>
        <translation>复制段落</translation>
    </message>
    <message id="panelBookmarkParagraph">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Bookmark this paragraph</source>
        <translation>为此段落添加书签</translation>
    </message>
    <message id="panelCopied">
        <extracomment>l10n/reader_panels_messages.h</extracomment>
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
    <message id="keepScreenOnReason">
        <extracomment>l10n/reader_platform_messages.h</extracomment>
        <source>Reading a book</source>
        <translation>正在阅读图书</translation>
    </message>
    <message id="readerOpening">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Opening the book…</source>
        <translation>正在打开这本书…</translation>
    </message>
    <message id="readerOpenFailedTitle">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t open the book</source>
        <translation>我没能打开这本书</translation>
    </message>
    <message id="readerBackToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to the shelf</source>
        <translation>返回书架</translation>
    </message>
    <message id="readerBookGone">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>This book is no longer in the library. Go back to the shelf and open another one.</source>
        <translation>这本书已经不在书库里了。请返回书架，打开另一本。</translation>
    </message>
    <message id="readerFileMissingFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The file “{name}” is not in the library folder. Refresh the library on the shelf or add the book again.</source>
        <translation>文件“{name}”不在书库文件夹中。请在书架上刷新书库，或重新添加这本书。</translation>
    </message>
    <message id="readerFileUnreadableFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Couldn&apos;t read the book file: {reason}. Check that it&apos;s in place and try again.</source>
        <translation>我无法读取书籍文件：{reason}。请检查它是否还在原处，然后重试。</translation>
    </message>
    <message id="readerBookDamaged">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book file is damaged or unusually structured. Try adding it again.</source>
        <translation>书籍文件已损坏或结构异常。请尝试重新添加。</translation>
    </message>
    <message id="readerOpenFailedDetailsFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>The book “{title}” didn&apos;t open</source>
        <translation>图书“{title}”没有打开</translation>
    </message>
    <message id="readerToShelf">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>To the shelf</source>
        <translation>回到书架</translation>
    </message>
    <message id="readerReturnToPlace">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Back to previous place</source>
        <translation>回到上一个位置</translation>
    </message>
    <message id="readerDayBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Day background</source>
        <translation>日间背景</translation>
    </message>
    <message id="readerNightBackground">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Night background</source>
        <translation>夜间背景</translation>
    </message>
    <message id="readerBookMenu">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book menu</source>
        <translation>图书菜单</translation>
    </message>
    <message id="readerBookCard">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Book card</source>
        <translation>图书卡片</translation>
    </message>
    <message id="readerGoBack">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Go back</source>
        <translation>返回</translation>
    </message>
    <message id="readerMenuHome">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message id="readerMenuContents">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Contents</source>
        <translation>目录</translation>
    </message>
    <message id="readerMenuBookmarks">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>书签</translation>
    </message>
    <message id="readerMenuSearch">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message id="readerMenuSettings">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message id="readerPageInfoFmt">
        <extracomment>l10n/reader_screen_messages.h</extracomment>
        <source>p. {page} of {total} · {percent}</source>
        <translation>第 {page} 页，共 {total} 页 · {percent}</translation>
    </message>
    <message id="settingsTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading settings</source>
        <translation>阅读设置</translation>
    </message>
    <message id="settingsCloseBarrier">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Close settings</source>
        <translation>关闭设置</translation>
    </message>
    <message id="settingsTabText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message id="settingsTabBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="settingsTabPage">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page</source>
        <translation>页面</translation>
    </message>
    <message id="settingsTabScreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Screen</source>
        <translation>屏幕</translation>
    </message>
    <message id="settingsReset">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset to defaults</source>
        <translation>恢复默认设置</translation>
    </message>
    <message id="settingsResetTitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset reading settings?</source>
        <translation>要重置阅读设置吗？</translation>
    </message>
    <message id="settingsResetText">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font, size, background, margins and everything else will go back to defaults. The book and your reading position won&apos;t be affected.</source>
        <translation>字体、字号、背景、边距以及其他所有设置都将恢复为默认值。书籍和您的阅读位置不会受到影响。</translation>
    </message>
    <message id="settingsResetKeep">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep as is</source>
        <translation>保持不变</translation>
    </message>
    <message id="settingsResetConfirm">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message id="settingsFont">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message id="settingsFontSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa The quick brown fox jumps over the lazy dog</source>
        <translation>文字 天地玄黄，宇宙洪荒</translation>
    </message>
    <message id="settingsSize">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Size</source>
        <translation>字号</translation>
    </message>
    <message id="settingsSmaller">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Smaller</source>
        <translation>缩小</translation>
    </message>
    <message id="settingsLarger">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Larger</source>
        <translation>放大</translation>
    </message>
    <message id="settingsWeight">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Weight</source>
        <translation>字重</translation>
    </message>
    <message id="settingsWeightRegular">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Regular</source>
        <translation>常规</translation>
    </message>
    <message id="settingsWeightSemibold">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Semibold</source>
        <translation>半粗</translation>
    </message>
    <message id="settingsLineSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Line spacing</source>
        <translation>行距</translation>
    </message>
    <message id="settingsAlignment">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Alignment</source>
        <translation>对齐</translation>
    </message>
    <message id="settingsAlignJustified">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Justified</source>
        <translation>两端对齐</translation>
    </message>
    <message id="settingsAlignLeft">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Left aligned</source>
        <translation>左对齐</translation>
    </message>
    <message id="settingsHyphenation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hyphenation</source>
        <translation>断字</translation>
    </message>
    <message id="settingsMargins">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Margins</source>
        <translation>边距</translation>
    </message>
    <message id="settingsMarginSides">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Sides</source>
        <translation>左右</translation>
    </message>
    <message id="settingsMarginTopBottom">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Top and bottom</source>
        <translation>上下</translation>
    </message>
    <message id="settingsParagraphs">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Paragraphs</source>
        <translation>段落</translation>
    </message>
    <message id="settingsIndent">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>First line indent</source>
        <translation>首行缩进</translation>
    </message>
    <message id="settingsParagraphSpacing">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Space between paragraphs</source>
        <translation>段间距</translation>
    </message>
    <message id="settingsPageTurning">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turning</source>
        <translation>翻页</translation>
    </message>
    <message id="settingsReadingMode">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Reading mode</source>
        <translation>阅读模式</translation>
    </message>
    <message id="settingsModePages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Pages</source>
        <translation>分页</translation>
    </message>
    <message id="settingsModeScroll">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>滚动</translation>
    </message>
    <message id="settingsAnimation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page turn animation</source>
        <translation>翻页动画</translation>
    </message>
    <message id="settingsAnimationSlide">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Slide</source>
        <translation>滑动</translation>
    </message>
    <message id="settingsAnimationNone">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>No animation</source>
        <translation>无动画</translation>
    </message>
    <message id="settingsTwoPages">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Two pages side by side</source>
        <translation>双页并排</translation>
    </message>
    <message id="settingsTwoPagesSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Like an open book</source>
        <translation>像一本打开的书</translation>
    </message>
    <message id="settingsFullscreen">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message id="settingsFullscreenSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Window fills the screen, like F11; exit with Esc</source>
        <translation>窗口铺满屏幕，与 F11 相同；按 Esc 退出</translation>
    </message>
    <message id="settingsKeepScreenOn">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Keep screen on</source>
        <translation>保持屏幕常亮</translation>
    </message>
    <message id="settingsKeepScreenOnSubtitle">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>While the book is open</source>
        <translation>在书打开期间</translation>
    </message>
    <message id="settingsDimming">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Dimming</source>
        <translation>调暗</translation>
    </message>
    <message id="settingsPageBackground">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Page background</source>
        <translation>页面背景</translation>
    </message>
    <message id="settingsThemeSample">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Aa</source>
        <translation>文字</translation>
    </message>
    <message id="settingsCustomColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Custom color</source>
        <translation>自定义颜色</translation>
    </message>
    <message id="settingsBackgroundColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Background color</source>
        <translation>背景颜色</translation>
    </message>
    <message id="settingsTextColor">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Text color</source>
        <translation>文字颜色</translation>
    </message>
    <message id="settingsContrastFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>The text almost blends into the background: contrast {ratio} to 1. For comfortable reading you need at least 4.5. Try a lighter or darker shade.</source>
        <translation>文字几乎和背景融为一体：对比度为 {ratio} 比 1。舒适阅读至少需要 4.5。请试试更浅或更深的颜色。</translation>
    </message>
    <message id="settingsDayNightButton">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>“Day / night” button</source>
        <translation>“日 / 夜”按钮</translation>
    </message>
    <message id="settingsDayNightHint">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Backgrounds it switches between.</source>
        <translation>它在这两个背景之间切换。</translation>
    </message>
    <message id="settingsSwatchFmt">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Color #{hex}</source>
        <translation>颜色 #{hex}</translation>
    </message>
    <message id="settingsHue">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message id="settingsSaturation">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message id="settingsBrightness">
        <extracomment>l10n/reader_settings_messages.h</extracomment>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message id="rtfNotRtf">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>This isn&apos;t RTF: the file doesn&apos;t start with {\rtf — it may be in another format</source>
        <translation>这不是 RTF：文件不是以 {\rtf 开头——它可能是另一种格式</translation>
    </message>
    <message id="rtfNoText">
        <extracomment>l10n/rtf_messages.h</extracomment>
        <source>No text found in the RTF file</source>
        <translation>我在 RTF 文件中没有找到文本</translation>
    </message>
    <message id="themePaper">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Paper</source>
        <translation>纸张</translation>
    </message>
    <message id="themeSepia">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sepia</source>
        <translation>复古棕</translation>
    </message>
    <message id="themeGray">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message id="themeMint">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Mint</source>
        <translation>薄荷</translation>
    </message>
    <message id="themeNight">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Night</source>
        <translation>夜间</translation>
    </message>
    <message id="themeBlack">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Black</source>
        <translation>纯黑</translation>
    </message>
    <message id="themePaperGrain">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Grainy paper</source>
        <translation>颗粒纸</translation>
    </message>
    <message id="themeParchment">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Parchment</source>
        <translation>羊皮纸</translation>
    </message>
    <message id="themeParchmentSheet">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Old parchment</source>
        <translation>旧羊皮纸</translation>
    </message>
    <message id="themeScroll">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Scroll</source>
        <translation>卷轴</translation>
    </message>
    <message id="themeWhiteWood">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Whitewashed wood</source>
        <translation>白木</translation>
    </message>
    <message id="themeSpringLeaves">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Spring leaves</source>
        <translation>春叶</translation>
    </message>
    <message id="themeCustom">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message id="fontSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Serif</source>
        <translation>衬线</translation>
    </message>
    <message id="fontSansSerif">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Sans serif</source>
        <translation>无衬线</translation>
    </message>
    <message id="fontMonospace">
        <extracomment>l10n/settings_messages.h</extracomment>
        <source>Monospace</source>
        <translation>等宽</translation>
    </message>
    <message id="rescanNewFoundFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>new found: {count}</source>
        <translation>新发现：{count}</translation>
    </message>
    <message id="rescanRemovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>entries without a file removed: {count}</source>
        <translation>移除了没有文件的条目：{count}</translation>
    </message>
    <message id="rescanMovedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>moved books found: {count}</source>
        <translation>找到被移动的书：{count}</translation>
    </message>
    <message id="rescanCopiesFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>copies skipped: {count}</source>
        <translation>跳过的副本：{count}</translation>
    </message>
    <message id="rescanUnavailableFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>. {books} can&apos;t be seen right now — the folder or USB drive is unavailable. I left their entries alone</source>
        <translation>。暂时看不到 {books}——文件夹或 U 盘无法访问。它们的条目我没有动</translation>
    </message>
    <message id="refreshWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the folder against the library…</source>
        <translation>正在核对文件夹和书库…</translation>
    </message>
    <message id="refreshFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t refresh the library</source>
        <translation>无法刷新书库</translation>
    </message>
    <message id="refreshFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t check the folder: {reason}. Make sure the library folder is available and tap “Refresh library” again.</source>
        <translation>无法检查文件夹：{reason}。请确认书库文件夹可以访问，然后再点一次“刷新书库”。</translation>
    </message>
    <message id="folderStoredHere">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Books are stored here as ordinary files, in “Author / Series” folders.</source>
        <translation>书以普通文件的形式存放在这里，分在“作者 / 系列”文件夹中。</translation>
    </message>
    <message id="folderNoMove">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>If you change the folder, I don&apos;t move books from the old one — they stay there. I&apos;ll check the new folder against the library.</source>
        <translation>如果您更换文件夹，我不会搬动旧文件夹里的书——它们会留在那里。我会把新文件夹和书库核对一遍。</translation>
    </message>
    <message id="folderClose">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="folderChange">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Change folder</source>
        <translation>更换文件夹</translation>
    </message>
    <message id="folderWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Checking the new folder…</source>
        <translation>正在检查新文件夹…</translation>
    </message>
    <message id="folderChangedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}</source>
        <translation>书库文件夹：{folder}。{summary}</translation>
    </message>
    <message id="folderChangedWithCopyFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Library folder: {folder}. {summary}. {copy}</source>
        <translation>书库文件夹：{folder}。{summary}。{copy}</translation>
    </message>
    <message id="folderFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t change the folder</source>
        <translation>无法更换文件夹</translation>
    </message>
    <message id="folderFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Reason: {reason}. Choose another folder you can write to.</source>
        <translation>原因：{reason}。请选择另一个可以写入的文件夹。</translation>
    </message>
    <message id="saveShelfEmpty">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The shelf is empty — nothing to save yet.</source>
        <translation>书架是空的——暂时没有可保存的内容。</translation>
    </message>
    <message id="shelfFileWord">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>shelf</source>
        <translation>书架</translation>
    </message>
    <message id="saveShelfDone">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Saved the shelf and bookmarks. You can load this file on another device or after reinstalling: menu ⋮ → “Load shelf from file”.</source>
        <translation>书架和书签已保存。您可以在另一台设备上或重新安装后载入这个文件：菜单 ⋮ → “从文件载入书架”。</translation>
    </message>
    <message id="saveShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t save the shelf</source>
        <translation>无法保存书架</translation>
    </message>
    <message id="saveShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t write to this folder: {reason}. Choose another folder.</source>
        <translation>无法写入这个文件夹：{reason}。请选择另一个文件夹。</translation>
    </message>
    <message id="loadShelfWrongCopyTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>This isn&apos;t the right copy</source>
        <translation>这不是正确的副本</translation>
    </message>
    <message id="loadShelfFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t load the shelf</source>
        <translation>无法载入书架</translation>
    </message>
    <message id="loadShelfFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>The file couldn&apos;t be read: {reason}. Please choose it again.</source>
        <translation>无法读取这个文件：{reason}。请重新选择。</translation>
    </message>
    <message id="languageSystemDefault">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>System default</source>
        <translation>跟随系统</translation>
    </message>
    <message id="languageOwnName">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>English</source>
        <translation>中文</translation>
    </message>
    <message id="aboutText">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No accounts, cloud or network: books are ordinary files in the library folder, and reading positions and bookmarks are stored in a database on this device. A copy of the shelf and bookmarks is kept automatically in the library folder next to the books.</source>
        <translation>一款适用于手机和电脑的阅读器：FB2、EPUB、TXT、HTML、RTF、DOCX 和 PDF。无需账号、云端或网络：书是书库文件夹里的普通文件，阅读位置和书签保存在这台设备的数据库中。书架和书签的副本会自动保存在书库文件夹里，就在书的旁边。</translation>
    </message>
    <message id="aboutVersionFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Version {version}</source>
        <translation>版本 {version}</translation>
    </message>
    <message id="returnWorking">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Looking for books in the library folder…</source>
        <translation>正在书库文件夹里找书…</translation>
    </message>
    <message id="returnFoundFreshFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. The folder has no reading positions or bookmarks — the books will start from the beginning.</source>
        <translation>在文件夹里找到 {books}，已放回书架。文件夹里没有阅读位置和书签——这些书会从头开始。</translation>
    </message>
    <message id="returnFoundCopyProblemFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder and put them back on the shelf. {problem} The books will start from the beginning.</source>
        <translation>在文件夹里找到 {books}，已放回书架。{problem}这些书会从头开始。</translation>
    </message>
    <message id="returnFoundRestoredFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Found {books} in the folder. {restored}</source>
        <translation>在文件夹里找到 {books}。{restored}</translation>
    </message>
    <message id="returnNoneTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>No books found in the folder</source>
        <translation>文件夹里没有找到书</translation>
    </message>
    <message id="returnNoneFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>I looked in “{folder}” — there are no books there. If you saved your shelf to a file, load it: menu ⋮ → “Load shelf from file”. If your books are in another folder — menu ⋮ → “Library folder” → “Change folder”.</source>
        <translation>我查看了“{folder}”——那里没有书。如果您把书架保存到了文件里，请载入它：菜单 ⋮ → “从文件载入书架”。如果您的书在另一个文件夹里——菜单 ⋮ → “书库文件夹” → “更换文件夹”。</translation>
    </message>
    <message id="returnFailedTitle">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t bring the books back</source>
        <translation>无法找回书籍</translation>
    </message>
    <message id="returnFailedFmt">
        <extracomment>l10n/shelf_menu_messages.h</extracomment>
        <source>Couldn&apos;t read the library folder: {reason}. Check that it&apos;s available and try again.</source>
        <translation>无法读取书库文件夹：{reason}。请确认它可以访问，然后再试一次。</translation>
    </message>
    <message id="saveShelfToFile">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Save shelf to file</source>
        <translation>将书架保存到文件</translation>
    </message>
    <message id="notShelfCopyFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>This isn&apos;t a [Lunoka]Reader shelf copy. Choose the file “{file}” or the one you saved with “{action}”.</source>
        <translation>这不是 [Lunoka]Reader 的书架副本。请选择文件“{file}”，或您用“{action}”保存的文件。</translation>
    </message>
    <message id="shelfCopyTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy was made by a newer version of the program. Update [Lunoka]Reader and load it again.</source>
        <translation>这份副本由更新版本的程序制作。请更新 [Lunoka]Reader 后再载入一次。</translation>
    </message>
    <message id="shelfRestoredBooksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>books: {count}</source>
        <translation>书籍：{count}</translation>
    </message>
    <message id="shelfRestoredBookmarksFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>bookmarks: {count}</source>
        <translation>书签：{count}</translation>
    </message>
    <message id="shelfRestoredFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Restored the shelf: {list}.</source>
        <translation>我已恢复书架：{list}。</translation>
    </message>
    <message id="shelfKeptNewerFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} left as is: they were read here later than the copy was made.</source>
        <translation>{count} 本保持原样：它们在这里被阅读的时间晚于副本的制作时间。</translation>
    </message>
    <message id="shelfMissingFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>{count} from the copy are not in the library folder — add their files, and I&apos;ll restore their reading positions the next time you load the copy.</source>
        <translation>副本中有 {count} 本不在书库文件夹中——请添加它们的文件，下次您载入副本时我会恢复它们的阅读位置。</translation>
    </message>
    <message id="shelfSkippedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>Entries of the copy that I couldn&apos;t read in full: {count} — I left out what was damaged.</source>
        <translation>副本中有 {count} 条记录我无法完整读取：我已略过损坏的部分。</translation>
    </message>
    <message id="shelfDamagedFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The copy is damaged; I took back the entries I could still read: {count}.</source>
        <translation>副本已损坏；我取回了仍能读取的记录：{count} 条。</translation>
    </message>
    <message id="shelfDamagedKept">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>I&apos;ll keep the damaged file beside the new copy and won&apos;t write over it.</source>
        <translation>我会把损坏的文件保留在新副本旁边，不会覆盖它。</translation>
    </message>
    <message id="shelfCopyTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The file is larger than 64 MB — too large for a shelf copy, so I didn&apos;t read it.</source>
        <translation>这个文件大于 64 MB，对书架副本来说太大了，所以我没有读取它。</translation>
    </message>
    <message id="shelfCopyFoundSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>文件夹里的书架副本无法读取，我已把它保留为“{file}”，不会覆盖它。</translation>
    </message>
    <message id="shelfCopyFoundUnreadable">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder couldn&apos;t be read; I left it as it is.</source>
        <translation>文件夹里的书架副本无法读取；我没有改动它。</translation>
    </message>
    <message id="shelfCopyFoundTooNew">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder was made by a newer version of the program — update [Lunoka]Reader to take its reading positions and bookmarks back. I won&apos;t write over it.</source>
        <translation>文件夹里的书架副本由更新版本的程序制作——请更新 [Lunoka]Reader 以取回其中的阅读位置和书签。我不会覆盖它。</translation>
    </message>
    <message id="shelfCopyFoundTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read, so I kept it as “{file}” and won&apos;t write over it.</source>
        <translation>文件夹里的书架副本大于 64 MB，太大无法读取，我已把它保留为“{file}”，不会覆盖它。</translation>
    </message>
    <message id="shelfCopyFoundTooLarge">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is larger than 64 MB, too large to read; I left it as it is.</source>
        <translation>文件夹里的书架副本大于 64 MB，太大无法读取；我没有改动它。</translation>
    </message>
    <message id="shelfCopyFoundDamaged">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the folder is damaged; I&apos;ll keep it beside the new one and won&apos;t write over it.</source>
        <translation>文件夹里的书架副本已损坏；我会把它保留在新副本旁边，不会覆盖它。</translation>
    </message>
    <message id="shelfCopyFoundFolderFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>A folder named “{file}” stands where the shelf copy belongs in the library folder. I left it as it is, so I can&apos;t save the copy there until you move or rename it.</source>
        <translation>书库文件夹中，书架副本应在的位置有一个名为“{file}”的文件夹。我没有改动它；在您移走或重命名它之前，我无法在那里保存副本。</translation>
    </message>
    <message id="shelfCopySetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder couldn&apos;t be read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>书库文件夹里的书架副本无法读取。我已把它保留为“{file}”，并在旁边保存了一份新的。</translation>
    </message>
    <message id="shelfCopyTooLargeSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is larger than 64 MB, too large to read. I kept it as “{file}” and saved a new one beside it.</source>
        <translation>书库文件夹里的书架副本大于 64 MB，太大无法读取。我已把它保留为“{file}”，并在旁边保存了一份新的。</translation>
    </message>
    <message id="shelfCopyDamagedSetAsideFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder was damaged. I took what I could still read into a new copy and kept the damaged file beside it as “{file}”.</source>
        <translation>书库文件夹里的书架副本已损坏。我把还能读取的内容放进了一份新副本，并把损坏的文件保留在旁边，名为“{file}”。</translation>
    </message>
    <message id="shelfCopyTooLargeToMergeFmt">
        <extracomment>l10n/shelf_messages.h</extracomment>
        <source>The shelf copy in the library folder is too large to merge with this library: together they would pass 64 MB. I kept it whole as “{file}” and saved a new copy of this library beside it.</source>
        <translation>书库文件夹里的书架副本太大，无法与这个书库合并：合在一起会超过 64 MB。我已把它完整保留为“{file}”，并在旁边保存了这个书库的一份新副本。</translation>
    </message>
    <message id="shelfMenuTooltip">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message id="shelfMenuRefresh">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Refresh library</source>
        <translation>刷新书库</translation>
    </message>
    <message id="shelfLibraryFolder">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library folder</source>
        <translation>书库文件夹</translation>
    </message>
    <message id="shelfMenuLoad">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf from file</source>
        <translation>从文件载入书架</translation>
    </message>
    <message id="shelfLanguage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="shelfMenuAbout">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message id="shelfEmptyTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>No books here yet</source>
        <translation>这里还没有书</translation>
    </message>
    <message id="shelfEmptyMessage">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add your first ones — I&apos;ll sort them by author and series.</source>
        <translation>添加第一批书吧——我会按作者和系列把它们整理好。</translation>
    </message>
    <message id="shelfAddBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Add books</source>
        <translation>添加书籍</translation>
    </message>
    <message id="shelfBringBack">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Read here before? Bring back books and shelf</source>
        <translation>以前在这里读过？找回书籍和书架</translation>
    </message>
    <message id="shelfDropHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Drop the files and I&apos;ll add the books</source>
        <translation>松开文件，我来添加这些书</translation>
    </message>
    <message id="shelfNothingOpened">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>You haven&apos;t opened anything yet. Pick a book in the library below — it will show up here.</source>
        <translation>您还没有打开过任何书。在下面的书库里挑一本吧——它会出现在这里。</translation>
    </message>
    <message id="shelfNowReading">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Now reading</source>
        <translation>正在阅读</translation>
    </message>
    <message id="shelfRecentlyRead">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Recently read</source>
        <translation>最近阅读</translation>
    </message>
    <message id="shelfAddHint">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose files or drag them into the window — I&apos;ll copy them to the library and sort them by author and series.</source>
        <translation>选择文件，或把它们拖进窗口——我会把它们复制到书库，并按作者和系列整理。</translation>
    </message>
    <message id="shelfSectionLibrary">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Library</source>
        <translation>书库</translation>
    </message>
    <message id="shelfSectionStatuses">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Statuses</source>
        <translation>状态</translation>
    </message>
    <message id="shelfSectionBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Bookmarks</source>
        <translation>书签</translation>
    </message>
    <message id="shelfAllBooks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All books</source>
        <translation>全部书籍</translation>
    </message>
    <message id="shelfAuthors">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Authors</source>
        <translation>作者</translation>
    </message>
    <message id="shelfSeries">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Series</source>
        <translation>系列</translation>
    </message>
    <message id="shelfTitles">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Titles</source>
        <translation>书名</translation>
    </message>
    <message id="shelfSearch">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message id="shelfAllBookmarks">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>All bookmarks</source>
        <translation>全部书签</translation>
    </message>
    <message id="shelfAddDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Choose books to add</source>
        <translation>选择要添加的书籍</translation>
    </message>
    <message id="shelfSaveDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Save shelf</source>
        <translation>保存书架</translation>
    </message>
    <message id="shelfLoadDialogTitle">
        <extracomment>l10n/shelf_screen_messages.h</extracomment>
        <source>Load shelf</source>
        <translation>载入书架</translation>
    </message>
    <message id="txtNoText">
        <extracomment>l10n/txt_messages.h</extracomment>
        <source>The file is empty: it has no text</source>
        <translation>文件是空的：里面没有文字</translation>
    </message>
    <message id="statusUnread">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Unread</source>
        <translation>未读</translation>
    </message>
    <message id="statusPlanned">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Planned</source>
        <translation>计划阅读</translation>
    </message>
    <message id="statusReading">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Reading</source>
        <translation>在读</translation>
    </message>
    <message id="statusFinished">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Finished</source>
        <translation>已读</translation>
    </message>
    <message id="durationUnderMinute">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>less than a minute</source>
        <translation>不到一分钟</translation>
    </message>
    <message id="durationMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{minutes} min</source>
        <translation>{minutes} 分钟</translation>
    </message>
    <message id="durationHoursFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h</source>
        <translation>{hours} 小时</translation>
    </message>
    <message id="durationHoursMinutesFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{hours} h {minutes} min</source>
        <translation>{hours} 小时 {minutes} 分钟</translation>
    </message>
    <message id="readingForFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>reading for {duration}</source>
        <translation>已读 {duration}</translation>
    </message>
    <message id="readingForAndLeftFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{read} · about {left} left</source>
        <translation>{read} · 大约还剩 {left}</translation>
    </message>
    <message id="lastReadTodayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read today at {time}</source>
        <translation>今天 {time} 读过</translation>
    </message>
    <message id="lastReadYesterdayFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read yesterday at {time}</source>
        <translation>昨天 {time} 读过</translation>
    </message>
    <message id="lastReadOnFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>read on {date}</source>
        <translation>{date} 读过</translation>
    </message>
    <message id="seriesNumberedFmt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>{series} #{number}</source>
        <translation>{series} 第 {number} 册</translation>
    </message>
    <message id="reasonOutOfSpace">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the device is out of storage space</source>
        <translation>设备的存储空间已满</translation>
    </message>
    <message id="reasonNoAccess">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>no access to the folder or file</source>
        <translation>无权访问该文件夹或文件</translation>
    </message>
    <message id="reasonNotFound">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file or folder was not found — it may have been moved, or the memory card was removed</source>
        <translation>找不到文件或文件夹——可能已被移动，或者存储卡已被取出</translation>
    </message>
    <message id="reasonInUse">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file is in use by another program</source>
        <translation>该文件正被另一个程序使用</translation>
    </message>
    <message id="reasonFileFailure">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>couldn&apos;t read or write the file</source>
        <translation>我没能读取或写入该文件</translation>
    </message>
    <message id="reasonMalformed">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>the file isn&apos;t structured the way I expected</source>
        <translation>文件的结构和我预想的不一样</translation>
    </message>
    <message id="reasonInternal">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>something went wrong inside the program</source>
        <translation>程序内部出了点问题</translation>
    </message>
    <message id="copyDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copy details</source>
        <translation>复制详细信息</translation>
    </message>
    <message id="copiedDetails">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Copied — you can send it to the author</source>
        <translation>已复制——可以发给作者</translation>
    </message>
    <message id="gotIt">
        <extracomment>l10n/ui_common_messages.h</extracomment>
        <source>Got it</source>
        <translation>知道了</translation>
    </message>
    <message id="zipDamagedFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file is damaged: couldn&apos;t open {label} as an archive</source>
        <translation>文件已损坏：我无法把 {label} 作为压缩包打开</translation>
    </message>
    <message id="zipEntryTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The file “{name}” inside the archive unpacks to more than {mb} MB — I won&apos;t open a book like that</source>
        <translation>压缩包里的文件“{name}”解压后超过 {mb} MB——这样的书我不会打开</translation>
    </message>
    <message id="zipArchiveTooBigFmt">
        <extracomment>l10n/zip_messages.h</extracomment>
        <source>The archive unpacks to more than {gb} GB in all — I won&apos;t open a book like that</source>
        <translation>压缩包解压后总共超过 {gb} GB——这样的书我不会打开</translation>
    </message>
    <message id="fmtReadDaysAgo" numerus="yes">
        <extracomment>AppLocalizations::fmtReadDaysAgo</extracomment>
        <source>read %n days ago</source>
        <translation>
            <numerusform>%n 天前读过</numerusform>
        </translation>
    </message>
    <message id="fmtBooksCount" numerus="yes">
        <extracomment>AppLocalizations::fmtBooksCount</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n 本书</numerusform>
        </translation>
    </message>
    <message id="booksAcc" numerus="yes">
        <extracomment>AppLocalizations::booksAcc</extracomment>
        <source>%n books</source>
        <translation>
            <numerusform>%n 本书</numerusform>
        </translation>
    </message>
    <message id="filesAcc" numerus="yes">
        <extracomment>AppLocalizations::filesAcc</extracomment>
        <source>%n files</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message id="placeWhereHint" numerus="yes">
        <extracomment>AppLocalizations::placeWhereHint</extracomment>
        <source>Here&apos;s where I&apos;ll put %n books. You can correct any line.</source>
        <translation>
            <numerusform>这 %n 本书我会这样放。任何一行都可以修改。</numerusform>
        </translation>
    </message>
    <message id="addReading" numerus="yes">
        <extracomment>AppLocalizations::addReading</extracomment>
        <source>Reading %n books…</source>
        <translation>
            <numerusform>正在读取 %n 本书…</numerusform>
        </translation>
    </message>
</context>
</TS>

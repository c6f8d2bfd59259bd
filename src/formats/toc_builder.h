#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "core/model/book_document.h"
#include "core/model/toc_entry.h"

// Builds the table-of-contents tree from headings met in reading order.
class TocCollector {
public:
    // Adds a heading; the title is trimmed and an empty title adds nothing.
    void add(const QString& title, int level, int blockIndex);
    // The top level of the tree: each entry nests under the nearest earlier entry of a smaller
    // level; levels stay as given.
    QList<TocEntry> build() const;

private:
    struct Flat {
        QString title;
        int level;
        int blockIndex;
    };
    QList<Flat> m_entries;
};

// Turns normal paragraphs that are chapter titles (named by a contents entry, or reading like
// "Chapter 7") into headings with the same runs; block count and texts never change. When
// nothing is promoted the input itself is returned: its blocks() share the input's list, so
// `result.blocks().constData() == input.blocks().constData()` tells that nothing changed.
BookDocument promoteChapterTitles(const BookDocument& document);

// The contents made of the heading blocks, in order: each heading's one-line title
// (oneLineTitle), its level and its block index, nested by level.
QList<TocEntry> tocFromHeadings(const QList<BlockPtr>& blocks);

// A title shown on one line (the contents, the reader's chapter line, a search hit's chapter):
// the lines of a heading that line breaks split ("Chapter One\nThe Lamp") joined as "Chapter
// One. The Lamp"; by a space alone where a line is one word ("Part\nOne"), ends in punctuation
// or the next one goes on in lower case. Every run of white space is one space, the result
// trimmed; one-line text keeps its words.
QString oneLineTitle(QStringView text);
// The one-line title of a heading's or paragraph's text; "" for other blocks.
QString oneLineTitle(const Block& block);
// The one-line form of an entry's title.
QString oneLineTitle(const TocEntry& entry);

// A short line that begins with "Глава"/"Chapter" and a number, and is no sentence.
bool looksLikeChapterTitle(const QString& text);

// The file name without folders and book extensions ("War and Peace.fb2.zip" -> "War and
// Peace"); the argument itself when nothing is left.
QString titleFromFileName(const QString& fileNameOrPath);

#pragma once

#include <QList>
#include <QString>

// One entry of the table of contents.
struct TocEntry {
    QString title;
    int level = 1;       // depth as the reader gave it, 1 is the top
    int blockIndex = 0;  // index in the document's blocks where the entry begins
    QList<TocEntry> children;

    bool operator==(const TocEntry& other) const;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>

class QWidget;
class ReaderHandle;

// The entry points of the reader's panels and handlers, which the reader screen calls from its
// menu and its input. Each takes the screen (the context of what it shows) and the reader's
// handle, and completes when what it opened has closed. An entry left empty does nothing.
struct ReaderPanels {
    using Open = std::function<QCoro::Task<>(QWidget* context, ReaderHandle& reader)>;

    // The menu's "Contents", "Bookmarks", "Search" and "Settings".
    Open openToc;
    Open openBookmarks;
    Open openSearch;
    Open showSettingsPanel;
    // A tap on a link (no picture to show): the link's target.
    std::function<QCoro::Task<>(QWidget* context, ReaderHandle& reader, QString target)> openLink;
    // A long press on a text block: the block's index.
    std::function<QCoro::Task<>(QWidget* context, ReaderHandle& reader, int block)>
        onParagraphLongPress;
};

#pragma once

#include <QString>
#include <functional>

#include "base/scheduler.h"
#include "core/model/block.h"
#include "core/model/book_document.h"
#include "settings/reader_settings.h"
#include "test_support.h"
#include "ui/reader/reader_paging.h"

namespace reader_paging_test {

// A book of `lines` paragraphs: "Line 1 of the book, …", "Line 2 …", …
inline BookDocument linesDocument(int lines) {
    QList<BlockPtr> blocks;
    for (int i = 1; i <= lines; ++i)
        blocks.append(makeParagraph(
            {Inline{QStringLiteral("Line %1 of the book, with a few more words in it.").arg(i)}}));
    return BookDocument(BookMeta{}, blocks);
}

// A book laid out on a screen of its own, with the settings and the reading place the test
// sets, and time that moves only when the test moves it.
struct Paged {
    ManualScheduler scheduler;
    ScheduledCall resizeTimer{&scheduler};
    ScheduledCall warmTimer{&scheduler};
    ReaderSettings settings = ReaderSettings::defaults().copyWith(
        {.fontFamily = testing_support::testSerifFamily(), .animation = PageAnimation::none});
    ReadingPosition position;
    // Another source of the reading place, in place of `position`.
    std::function<ReadingPosition()> place;
    BookDocument document;
    ReaderPaging paging{resizeTimer,
                        warmTimer,
                        {[this]() -> const ReaderSettings& { return settings; },
                         [this] { return place ? place() : position; }}};

    explicit Paged(int lines = 600, QSizeF screen = {600, 800},
                   ReadingPosition at = ReadingPosition::start())
        : position(at), document(linesDocument(lines)) {
        paging.open(document);
        paging.setScreenSize(screen);
        paging.relayout();
    }
    // The settings change: the area is placed again and laid out, as the screen does.
    ReaderPaging::Relayout change(const ReaderSettings& changed) {
        settings = changed;
        paging.placeArea();
        return paging.relayout();
    }
    ReaderPaging::Relayout resize(QSizeF screen) {
        paging.setScreenSize(screen);
        return paging.relayout();
    }
};

}  // namespace reader_paging_test

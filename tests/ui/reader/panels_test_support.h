#pragma once

// What the tests of the reader's panels and handlers share: a reader handle over a book made in
// code, books written as FB2, and ways to reach the sheets a panel opens.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QListView>
#include <QObject>
#include <QTest>
#include <memory>
#include <optional>

#include "core/model/block.h"
#include "core/model/book_document.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/paginator.h"
#include "settings/reader_settings.h"
#include "test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/reader/reader_over_document.h"
#include "ui/reader/reader_screen_state.h"

namespace panels_test {

inline BlockPtr para(const QString& text) { return makeParagraph({Inline{text}}); }
inline BlockPtr heading(const QString& text, int level = 1) {
    return makeHeading(level, {Inline{text}});
}

// A paragraph whose middle run links to `target`.
inline BlockPtr linked(const QString& before, const QString& mark, const QString& target,
                       const QString& after = {}) {
    Inline link{mark};
    link.sup = true;
    link.link = target;
    return makeParagraph({Inline{before}, link, Inline{after}});
}

// The reader over a book made in code, paginated (by default) with the project's test font.
class FakeReader : public ReaderOverDocument {
public:
    explicit FakeReader(BookDocument document, bool paginated = true)
        : ReaderOverDocument(std::move(document),
                             paginated ? testing_support::testSerifFamily() : QString()) {}
};

// The layer on top of the window's overlays, as `T`; null when there is none or it is another.
template <typename T = OverlayLayer>
T* topLayer(const QWidget& root) {
    OverlayHost* host = OverlayHost::of(&root);
    return host ? qobject_cast<T*>(host->topLayer()) : nullptr;
}

// The reader sheet on top, once it is there.
inline ReaderSheetFrame* waitForSheet(const QWidget& root) {
    ReaderSheetFrame* found = nullptr;
    const testing::AssertionResult shown = testing_support::waitUntil(
        [&] {
            auto* sheet = topLayer<BottomSheet>(root);
            found = sheet ? qobject_cast<ReaderSheetFrame*>(sheet->content()) : nullptr;
            return found != nullptr;
        },
        "the reader sheet", testing_support::kWorkLimit);
    if (!shown) ADD_FAILURE() << shown.message();
    return shown ? found : nullptr;
}

// Clicks row `row` of a list view in its middle, scrolling it into view first.
inline void clickRow(QListView& list, int row) {
    const QModelIndex index = list.model()->index(row, 0);
    if (!index.isValid()) {
        ADD_FAILURE() << "no row " << row;
        return;
    }
    list.scrollTo(index);
    QCoreApplication::processEvents();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

}  // namespace panels_test

#pragma once

// What the tests of the reader's panels and handlers share: a reader handle over a book made in
// code, books written as FB2, and ways to reach the sheets a panel opens.

#include <QCoreApplication>
#include <QList>
#include <QListView>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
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
#include "ui/reader/panels/reader_sheet.h"
#include "ui/reader/reader_handle.h"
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

// The reader as the panels see it, over a book made in code: what they call is recorded; goTo
// and returnBack keep a history as the screen does. With `paginated` a real pagination of a
// 600 x 800 page with the test font gives chapters.
class FakeReader : public QObject, public ReaderHandle {
public:
    explicit FakeReader(BookDocument document, bool paginated = true) {
        BookRecord record;
        record.id = 1;
        record.title = QStringLiteral("Fixture book");
        m_book = record;
        m_document = std::move(document);
        if (paginated) {
            const ReaderSettings settings = ReaderSettings::defaults().copyWith(
                {.fontFamily = testing_support::testSerifFamily()});
            m_paginator = std::make_unique<Paginator>(
                *m_document, PageSpec::fromSettings(QSizeF(600, 800), settings, 1.0));
        }
    }

    void setBookId(std::int64_t id) { m_book->id = id; }
    void setPosition(ReadingPosition position) { m_position = position; }

    const std::optional<BookRecord>& book() const override { return m_book; }
    const std::optional<BookDocument>& document() const override { return m_document; }
    Paginator* paginator() const override { return m_paginator.get(); }
    const ReadingPosition& position() const override { return m_position; }
    bool canReturn() const override { return !history.isEmpty(); }
    void goTo(ReadingPosition position) override {
        history.append(m_position);
        m_position = position;
        highlight.reset();
        ++jumps;
    }
    void returnBack() override {
        if (!history.isEmpty()) m_position = history.takeLast();
    }
    void hideMenu() override { ++menuHidden; }
    void setHighlight(ReadingPosition position, int length) override {
        highlight = TextHighlight{position, length};
    }
    QString excerptAt(ReadingPosition position) const override {
        return ReaderScreenState::excerptOf(*m_document, position);
    }
    QCoro::Task<> updateSettings(std::function<ReaderSettings(const ReaderSettings&)>) override {
        co_return;
    }
    void setSidePanelWidth(double) override {}
    QObject* handleObject() override { return this; }

    QList<ReadingPosition> history;
    std::optional<TextHighlight> highlight;
    int jumps = 0;
    int menuHidden = 0;

private:
    std::optional<BookRecord> m_book;
    std::optional<BookDocument> m_document;
    std::unique_ptr<Paginator> m_paginator;
    ReadingPosition m_position;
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
    const bool shown = QTest::qWaitFor(
        [&] {
            auto* sheet = topLayer<BottomSheet>(root);
            found = sheet ? qobject_cast<ReaderSheetFrame*>(sheet->content()) : nullptr;
            return found != nullptr;
        },
        5000);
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

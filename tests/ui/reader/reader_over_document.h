#pragma once

// The reader as its panels see it, over a parsed book and without a screen, for the tests and
// benchmarks of the panels.

#include <QList>
#include <QObject>
#include <memory>
#include <optional>

#include "core/model/book_document.h"
#include "library/book_record.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/paginator.h"
#include "reader/layout/text_highlight.h"
#include "settings/reader_settings.h"
#include "ui/reader/handle/excerpt.h"
#include "ui/reader/handle/reader_handle.h"

// What the panels call is recorded; goTo and returnBack keep a history as the screen does.
// With a font family the book is paginated for a 600 x 800 page in it, which gives chapters.
class ReaderOverDocument : public QObject, public ReaderHandle {
public:
    ReaderOverDocument(BookDocument document, const QString& pageFont) {
        BookRecord record;
        record.id = 1;
        record.title = QStringLiteral("Fixture book");
        m_book = record;
        m_document = std::move(document);
        if (!pageFont.isEmpty()) {
            const ReaderSettings settings =
                ReaderSettings::defaults().copyWith({.fontFamily = pageFont});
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
        return excerptOf(*m_document, position);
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

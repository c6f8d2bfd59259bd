#pragma once

#include <QList>
#include <memory>

#include "core/model/book_document.h"
#include "reader/layout/section_layout.h"

// Pages without fonts: every block starts a page, and a text block longer than `chars` is cut
// into pages of that many characters. Counts how often each section is laid out.
class FakeLayouter final : public SectionLayouter {
public:
    FakeLayouter(BookDocument document, int chars, std::shared_ptr<QList<int>> calls)
        : m_document(std::move(document)), m_chars(chars), m_calls(std::move(calls)) {}

    QList<PagePtr> paginate(int section, int start, int end) override {
        m_calls->append(section);
        QList<PagePtr> pages;
        const auto add = [&](ReadingPosition from, ReadingPosition to) {
            auto page = std::make_shared<PageSlice>();
            page->start = from;
            page->end = to;
            page->section = section;
            page->index = int(pages.size());
            pages.append(page);
        };
        for (int b = start; b < end; ++b) {
            const int length = int(m_document.blocks()[b]->text().size());
            int at = 0;
            for (; length - at > m_chars; at += m_chars) add({b, at}, {b, at + m_chars});
            add({b, at}, {b + 1, 0});
        }
        if (pages.isEmpty()) add({start, 0}, {end, 0});
        return pages;
    }

    // The range [from, to) of one long block, cut the same way.
    QList<PagePtr> paginatePiece(int section, int block, int from, int to) override {
        m_calls->append(section);
        QList<PagePtr> pages;
        const int length = int(m_document.blocks()[block]->text().size());
        for (int at = from; at < to; at += m_chars) {
            auto page = std::make_shared<PageSlice>();
            page->start = {block, at};
            page->end = at + m_chars < to ? ReadingPosition{block, at + m_chars}
                        : to < length     ? ReadingPosition{block, to}
                                          : ReadingPosition{block + 1, 0};
            page->section = section;
            page->index = int(pages.size());
            pages.append(page);
        }
        return pages;
    }

private:
    BookDocument m_document;
    int m_chars;
    std::shared_ptr<QList<int>> m_calls;
};

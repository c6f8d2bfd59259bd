#pragma once

#include <QList>
#include <memory>

#include "core/model/book_document.h"
#include "reader/layout/section_layout.h"

// Pages without fonts: every block starts a page, and a text block longer than `chars` is cut
// into pages of that many characters (a run may begin at any of them when `insideBlocks`).
// Counts how often each section is laid out.
class FakeLayouter final : public SectionLayouter {
public:
    FakeLayouter(BookDocument document, int chars, std::shared_ptr<QList<int>> calls,
                 bool insideBlocks = false)
        : m_document(std::move(document)),
          m_chars(chars),
          m_calls(std::move(calls)),
          m_insideBlocks(insideBlocks) {}

    QList<PagePtr> paginate(int section, int start, int end) override {
        return paginateFrom(section, {start, 0}, end);
    }
    QList<PagePtr> paginateFrom(int section, ReadingPosition from, int end) override {
        const int start = from.block;
        m_calls->append(section);
        QList<PagePtr> pages;
        const auto add = [&](ReadingPosition first, ReadingPosition last) {
            auto page = std::make_shared<PageSlice>();
            page->start = first;
            page->end = last;
            page->section = section;
            page->index = int(pages.size());
            pages.append(page);
        };
        for (int b = start; b < end; ++b) {
            const int length = int(m_document.blocks()[b]->text().size());
            int at = b == start ? from.offset : 0;
            for (; length - at > m_chars; at += m_chars) add({b, at}, {b, at + m_chars});
            add({b, at}, {b + 1, 0});
        }
        if (pages.isEmpty()) add({start, 0}, {end, 0});
        return pages;
    }

    bool resumesInsideBlocks() const override { return m_insideBlocks; }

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
    bool m_insideBlocks;
};

#pragma once

#include <optional>

class Paginator;
struct PageSlice;

// A page's number in the whole book and the book's page count, each exact or estimated from
// the characters per page of the sections counted so far.
struct BookPage {
    bool exactPage = false;
    bool exactTotal = false;
    // 1-based.
    int page = 1;
    // Never below `page`.
    int total = 1;

    bool operator==(const BookPage&) const = default;
};

// The page number the reader shows while it is an estimate. Estimates move while sections are
// counted, so the number shown moves only with the reader: a turn adds (or takes) the pages
// turned to the number shown before, and staying on the page keeps it; a forward turn never
// lowers it. The fresh number is shown once it is exact (a page is exact only when the page
// before it is, so a forward turn never lowers that either), and after `reset` (a jump, a new
// pagination). The total is the fresh one, never below the page. On the book's last page the
// number is the total, whatever the estimates: `pagesToEnd` tells how many pages after `page`
// are shown up to the book's last one (0: `page` is the last, 1: the right page of a spread is),
// none when the last page is not on screen.
class ShownPageNumber {
public:
    void reset() { m_last.reset(); }
    // The numbers to show for a page of `paginator` whose fresh numbers are `fresh`.
    BookPage show(const PageSlice& page, const BookPage& fresh, const Paginator& paginator,
                  std::optional<int> pagesToEnd = std::nullopt);

private:
    struct Shown {
        int section = 0;
        int index = 0;
        int page = 1;
    };
    std::optional<Shown> m_last;
};

#pragma once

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

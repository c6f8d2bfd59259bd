#pragma once

#include <QString>
#include <optional>

#include "reader/layout/page_numbers.h"

// The whole per cent of a progress value, rounded down and written with "%" and no space in
// every language: 0.57 gives "57%" (the product's floating error does not count), 0.999 "99%",
// only 1 gives "100%". A value outside 0 ... 1 is clamped, NaN counts as 0.
QString pagePercentText(double progress);

// The status bar's page information. Without a page number (scroll mode, no page shown yet) the
// per cent alone ("42%"); otherwise "p. {page} of {total} · {percent}" in the interface
// language, the page part being N, or N and N + 1 joined by "–" when a right page is shown, with
// "≈" right before the page part while its number is estimated and before the total likewise:
// "p. ≈11–12 of ≈340 · 3%".
QString pageInfoText(double progress, const std::optional<BookPage>& page, bool rightPageShown);

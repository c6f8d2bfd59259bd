#pragma once

#include <qcoro/qcorotask.h>

#include "ui/reader/panels/book_search_panel.h"

class ReaderHandle;
class QWidget;

// The reader's "Search": closes the menu and opens the sheet "Search in book" with a new
// search panel (an empty field that has the keys). Completes when the sheet has closed; no
// search outlives it.
QCoro::Task<> openSearch(QWidget* context, ReaderHandle& reader, SearchPanel::Options options = {});

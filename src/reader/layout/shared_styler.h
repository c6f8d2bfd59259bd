#pragma once

#include <memory>

#include "core/model/book_document.h"
#include "settings/reader_settings.h"

class BlockStyler;

// A styler for one book and its settings, shared by the views that show it.
std::shared_ptr<const BlockStyler> makeSharedStyler(BookDocument document, ReaderSettings settings,
                                                    double textScale);

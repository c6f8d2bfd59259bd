#pragma once

#include <memory>

#include "core/model/book_document.h"
#include "settings/reader_settings.h"

class BlockStyler;

// A styler for widget code that must not see the layout's text styles (they share the name
// TextStyle with the application theme's).
std::shared_ptr<const BlockStyler> makeSharedStyler(BookDocument document, ReaderSettings settings,
                                                    double textScale);

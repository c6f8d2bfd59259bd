#pragma once

#include <QString>
#include <exception>

// What the user is told when the PDF library does not open a document, in the language of
// L10n::current(): a password, no pages, or (for every other failure, time-outs included) a
// damaged file. The PDF screen and the import analysis say the same.
QString pdfOpenFailureText(const std::exception_ptr& error);

#pragma once

#include <QString>
#include <optional>

// Supported book formats, in this order; fb2zip is an FB2 file inside a ZIP archive.
enum class BookFormat { fb2, fb2zip, epub, txt, html, rtf, docx, pdf };

inline constexpr BookFormat kAllBookFormats[] = {
    BookFormat::fb2,  BookFormat::fb2zip, BookFormat::epub, BookFormat::txt,
    BookFormat::html, BookFormat::rtf,    BookFormat::docx, BookFormat::pdf};

// The stored name: "fb2", "fb2zip", ...
QString bookFormatName(BookFormat format);
// "BookFormat." followed by the name, as the diagnostic log writes it.
QString toString(BookFormat format);
std::optional<BookFormat> bookFormatFromName(const QString& name);

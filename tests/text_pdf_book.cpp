/*
 * Turns plain text into simple HTML and lets QTextDocument lay it out onto a PDF writer. Title and
 * paragraphs are escaped, so "<" or "&" in them prints as itself.
 */
#include "text_pdf_book.h"

#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

bool writeTextPdfBook(const QString& path, const QString& title, const QString& text,
                      const QString& creator) {
    QString html = QStringLiteral("<h1>%1</h1>").arg(title.toHtmlEscaped());
    for (const QString& block : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        if (const QString paragraph = block.simplified(); !paragraph.isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    {
        // The inner block destroys the writer before the size is read below, since the PDF is
        // completed only when its painting and writer are done.
        QPdfWriter pdf(path);
        pdf.setTitle(title);
        if (!creator.isEmpty()) pdf.setCreator(creator);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        pdf.setResolution(150);
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 11));
        document.setHtml(html);
        document.print(&pdf);
    }
    return QFileInfo(path).size() > 0;
}

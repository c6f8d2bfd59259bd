#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <string>

#include "formats/pdf/pdf_document.h"

// The failure of opening a PDF book; `message` is already in the interface language and is
// shown unchanged, without error details.
class PdfOpenException : public std::exception {
public:
    explicit PdfOpenException(QString message)
        : m_message(std::move(message)), m_what(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

// One entry of the flattened outline.
struct PdfOutlineItem {
    QString title;  // trimmed at both ends; never empty
    int page = 1;   // 1-based
    int depth = 0;  // 0 for the top level

    bool operator==(const PdfOutlineItem&) const = default;
};

// The open document of the book file at `path`. A missing file fails before the PDF library
// is touched; every failure is a PdfOpenException worded by L10n::current(). The document is
// shared: it closes when its last holder lets go. `firstPage` (1-based) is the page that will
// be shown first: the sizes around it are read at once, the others later.
QCoro::Task<std::shared_ptr<const PdfDocument>> openPdfFile(QString path, int firstPage = 1);

// The outline in document order, depth first. Never fails: an outline that cannot be read
// gives an empty list, never a part of one.
QCoro::Task<QList<PdfOutlineItem>> loadPdfOutline(std::shared_ptr<const PdfDocument> document);

// The entries of a tree: nodes with a page and a title that is not blank give one each; the
// children of every node follow it one level deeper, whether or not it gave an entry.
QList<PdfOutlineItem> flattenPdfOutline(const QList<PdfOutlineNode>& nodes, int depth = 0);

/*
 * Opens a PDF and reads its outline in coroutines that wait on futures from the PDF code without
 * blocking the caller. Opening turns failures into a PdfOpenException with text for the reader,
 * while a failed outline ends as an empty list. The two are separate steps: the outline reader
 * takes the document that opening returned.
 */
#include "ui/pdf/pdf_loader.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>

#include "formats/pdf/pdf_cover.h"
#include "formats/pdf/pdf_open_failure.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"

QCoro::Task<std::shared_ptr<const PdfDocument>> openPdfFile(QString path, int firstPage) {
    // isFile() is also false for a directory, so that is reported as a missing file too.
    if (!QFileInfo(path).isFile())
        throw PdfOpenException(msg::pdfFileNotFound(L10n::current(), path));
    try {
        QFuture<void> engine = ensurePdfEngine();
        co_await engine;
    } catch (...) {
        // A library that did not start in time makes the opening below fail with its reason.
    }
    std::shared_ptr<const PdfDocument> document;
    std::exception_ptr failure;
    try {
        QFuture<std::shared_ptr<const PdfDocument>> opening =
            PdfDocument::open(path, PdfDocument::kOpenLimit, firstPage);
        document = co_await opening;
    } catch (...) {
        // A document without pages was closed on its lane before this failure arrived.
        failure = std::current_exception();
    }
    if (failure) throw PdfOpenException(pdfOpenFailureText(failure));
    if (!document) throw PdfOpenException(L10n::current().text(msg::pdfDamaged));
    co_return document;
}

QCoro::Task<QList<PdfOutlineItem>> loadPdfOutline(std::shared_ptr<const PdfDocument> document) {
    QList<PdfOutlineItem> items;
    if (!document) co_return items;
    try {
        QFuture<QList<PdfOutlineNode>> reading = document->outline();
        const QList<PdfOutlineNode> nodes = co_await reading;
        items = flattenPdfOutline(nodes);
    } catch (...) {
        items.clear();
    }
    co_return items;
}

// A node without a page still adds depth: A on page 1 holding B without a page, which holds C on
// page 4, gives A at depth 0 and C at depth 2.
QList<PdfOutlineItem> flattenPdfOutline(const QList<PdfOutlineNode>& nodes, int depth) {
    QList<PdfOutlineItem> items;
    for (const PdfOutlineNode& node : nodes) {
        const QString title = trimText(node.title);
        if (node.page && !title.isEmpty()) items.append({title, *node.page, depth});
        items.append(flattenPdfOutline(node.children, depth + 1));
    }
    return items;
}

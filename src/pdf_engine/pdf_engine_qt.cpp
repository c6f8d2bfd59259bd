// The PDF library behind PdfEngine: QtPdf, which is PDFium. Built into a module of its own
// that the program opens at its first PDF (pdf_engine_on_demand.cpp), and into the shared
// library for the tests and tools (pdf_engine_linked.cpp).
#include <QEventLoop>
#include <QModelIndex>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QTimer>

#include "formats/pdf/pdf_engine.h"
#include "pdf_engine/pdf_engine_entry.h"

namespace {

PdfEngineError _error(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::None:
            return PdfEngineError::none;
        case QPdfDocument::Error::InvalidFileFormat:
            return PdfEngineError::invalidFileFormat;
        case QPdfDocument::Error::IncorrectPassword:
            return PdfEngineError::incorrectPassword;
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return PdfEngineError::unsupportedSecurityScheme;
        case QPdfDocument::Error::DataNotYetAvailable:
            return PdfEngineError::dataNotYetAvailable;
        case QPdfDocument::Error::FileNotFound:
            return PdfEngineError::fileNotFound;
        default:
            return PdfEngineError::other;
    }
}

void _walk(const QPdfBookmarkModel& model, const QModelIndex& parent, QList<PdfOutlineNode>& into) {
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        PdfOutlineNode node;
        node.title = index.data(int(QPdfBookmarkModel::Role::Title)).toString();
        bool ok = false;
        const int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt(&ok);
        if (ok && page >= 0) node.page = page + 1;
        _walk(model, index, node.children);
        into.append(std::move(node));
    }
}

class QtPdfDocument final : public PdfEngineDocument {
public:
    QtPdfDocument() : m_document(nullptr) {}
    ~QtPdfDocument() override { m_document.close(); }

    // Loading a local file or a buffer completes inside load(); should it not, wait for it
    // here, bounded, so that the lane's own time-out stays the one that counts.
    void awaitLoading(std::chrono::milliseconds limit) {
        if (m_document.status() != QPdfDocument::Status::Loading) return;
        QEventLoop loop;
        QObject::connect(&m_document, &QPdfDocument::statusChanged, &loop,
                         [&loop](QPdfDocument::Status s) {
                             if (s != QPdfDocument::Status::Loading) loop.quit();
                         });
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QPdfDocument& document() { return m_document; }

    bool ready() const override { return m_document.status() == QPdfDocument::Status::Ready; }
    PdfEngineError error() const override { return _error(m_document.error()); }
    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }

    QImage render(int page, QSize pixels, bool annotations) override {
        if (!annotations) return m_document.render(page, pixels);
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        return m_document.render(page, pixels, options);
    }

    QList<PdfOutlineNode> outline() const override {
        QPdfBookmarkModel model;
        model.setDocument(const_cast<QPdfDocument*>(&m_document));
        QList<PdfOutlineNode> nodes;
        _walk(model, QModelIndex(), nodes);
        return nodes;
    }

private:
    QPdfDocument m_document;
};

class QtPdfEngine final : public PdfEngine {
public:
    std::unique_ptr<PdfEngineDocument> load(const QString& path,
                                            std::chrono::milliseconds limit) override {
        auto document = std::make_unique<QtPdfDocument>();
        document->document().load(path);
        document->awaitLoading(limit);
        return document;
    }

    std::unique_ptr<PdfEngineDocument> load(QIODevice* device,
                                            std::chrono::milliseconds limit) override {
        auto document = std::make_unique<QtPdfDocument>();
        document->document().load(device);
        document->awaitLoading(limit);
        return document;
    }

    void start() override {
        // The library stays initialised while one document object exists; this one is never
        // destroyed, so later initialisations find it ready.
        static QPdfDocument* anchor = nullptr;
        if (!anchor) anchor = new QPdfDocument(nullptr);
    }
};

}  // namespace

extern "C" LUNOKA_PDF_ENGINE_ENTRY PdfEngine* lunoka_pdf_engine() {
    static QtPdfEngine engine;
    return &engine;
}

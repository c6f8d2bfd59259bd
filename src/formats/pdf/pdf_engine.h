#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <memory>

#include "formats/pdf/pdf_outline_node.h"

class QIODevice;

// Why the PDF library did not load a document.
enum class PdfEngineError {
    none,
    invalidFileFormat,
    incorrectPassword,
    unsupportedSecurityScheme,
    dataNotYetAvailable,
    fileNotFound,
    other,
};

// One document of the PDF library, loaded or not. Every call, its deletion too (which closes
// it), runs on the thread that loaded it: a PDF lane.
class PdfEngineDocument {
public:
    virtual ~PdfEngineDocument() = default;

    // Whether the document loaded; when not, why.
    virtual bool ready() const = 0;
    virtual PdfEngineError error() const = 0;
    virtual int pageCount() const = 0;
    // In points, as the library gives it (it may be empty or not finite).
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page at `pixels` on transparent paper, with its annotations or without them; null
    // when the library could not render it.
    virtual QImage render(int page, QSize pixels, bool annotations) = 0;
    // The outline tree in document order, pages 1-based.
    virtual QList<PdfOutlineNode> outline() const = 0;
};

// The PDF library: the only code that calls it lies behind this interface.
class PdfEngine {
public:
    // Loads the file, or what `device` reads (which must outlive the document), waiting at
    // most `limit` for a load the library finishes after its call returns.
    virtual std::unique_ptr<PdfEngineDocument> load(const QString& path,
                                                    std::chrono::milliseconds limit) = 0;
    virtual std::unique_ptr<PdfEngineDocument> load(QIODevice* device,
                                                    std::chrono::milliseconds limit) = 0;
    // Starts the library and keeps it started for the rest of the process.
    virtual void start() = 0;

protected:
    ~PdfEngine() = default;
};

// The PDF library. The program opens it at the first call (it is not loaded at start); the
// shared library, the tests and the tools have it linked. Null when it cannot be opened.
PdfEngine* pdfEngine();

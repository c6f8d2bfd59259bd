// MuPDF as the build's PDF library (LUNOKA_PDF_ENGINE=mupdf) and its SVG renderer.
#include "formats/pdf/pdf_engine.h"
#include "formats/picture/svg_renderer.h"
#include "pdf_engine/pdf_engine_entry.h"
#include "pdf_engine/pdf_engine_mupdf.h"

extern "C" LUNOKA_PDF_ENGINE_ENTRY PdfEngine* lunoka_pdf_engine() { return mupdfPdfEngine(); }

SvgRenderer* svgRenderer() { return mupdfSvgRenderer(); }

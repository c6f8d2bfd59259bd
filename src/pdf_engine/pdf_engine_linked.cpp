// The PDF library linked in: the shared library, the tests and the tools.
#include "formats/pdf/pdf_engine.h"
#include "pdf_engine/pdf_engine_entry.h"

PdfEngine* pdfEngine() { return lunoka_pdf_engine(); }

// A build without a PDF library: every PDF book fails to open with that reason.
#include "formats/pdf/pdf_engine.h"

PdfEngine* pdfEngine() { return nullptr; }

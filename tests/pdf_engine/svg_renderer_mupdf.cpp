// The SVG renderer of this program's copy of the picture reader: MuPDF's, as on Windows.
#include "formats/picture/svg_renderer.h"
#include "pdf_engine/pdf_engine_mupdf.h"

SvgRenderer* svgRenderer() { return mupdfSvgRenderer(); }

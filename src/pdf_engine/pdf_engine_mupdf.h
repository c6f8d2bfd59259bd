#pragma once

class PdfEngine;
class SvgRenderer;

// The PDF library behind PdfEngine where Qt has no QtPdf (Windows): MuPDF, which draws the
// books' SVG pictures there too. On Linux its tests use it beside QtPdf.
PdfEngine* mupdfPdfEngine();
SvgRenderer* mupdfSvgRenderer();

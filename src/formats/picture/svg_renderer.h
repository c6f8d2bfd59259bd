#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

// Draws SVG documents where Qt has no SVG image plugin (the Windows build, where the PDF
// library does it). Any thread.
class SvgRenderer {
public:
    // The size the document gives itself, in pixels; invalid when it cannot be read.
    virtual QSizeF size(const QByteArray& svg) = 0;
    // The document scaled to `pixels` on transparent ground; null when it cannot be drawn.
    virtual QImage render(const QByteArray& svg, QSize pixels) = 0;

protected:
    ~SvgRenderer() = default;
};

// The build's renderer, defined beside its PDF library; only builds without Qt's SVG plugin
// (LUNOKA_SVG_RENDERER) declare and use it.
SvgRenderer* svgRenderer();

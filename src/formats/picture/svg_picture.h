#pragma once

// SVG pictures of books (EPUB covers and title pages, pictures of any book), made safe to draw.
//
// Qt's SVG renderer reads the files an SVG names: `<image>` paths (relative to the working
// folder when the SVG comes from memory, or absolute), and style sheets of `xml-stylesheet`
// instructions. A book's SVG must not make the program read anything outside the book, so
// every SVG is drawn from a self-contained copy: only references inside the document ("#id")
// and embedded raster pictures (data: URIs) are left, and a picture the book itself holds may
// be put in as such a URI by the caller's reader.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// SVG documents above this size are not drawn.
inline constexpr qsizetype kMaxSvgBytes = qsizetype(32) << 20;
// The raster pictures inside one SVG may declare at most this many pixels together (about
// 256 MB once decoded); pictures past it are left out.
inline constexpr qint64 kMaxSvgEmbeddedPixels = 64'000'000;

// The bytes of a picture an SVG names by a relative reference (as written, for example
// "cover.jpg" or "../images/c.png"), or none. Only raster pictures are taken from it.
using SvgResourceReader = std::function<std::optional<QByteArray>(const QString& reference)>;

// Whether the bytes are an XML document whose root element is `svg` (any prefix).
bool isSvgPicture(const QByteArray& bytes);

// The size the root element declares in pixels: width and height in absolute units (px, pt,
// pc, mm, cm, in, em, ex; a number alone is px), one of them with the viewBox's proportions,
// or the viewBox's own size. None when it tells neither, or for bytes that are no SVG.
std::optional<QSizeF> svgDeclaredSize(const QByteArray& bytes);

// A copy of the SVG that draws the same without reading anything outside itself, written as
// UTF-8 without XML declaration:
// - processing instructions, comments and the document type declaration are dropped (entities
//   it declares stay expanded, within Qt's expansion limit), so no style sheet file is read;
// - "@import" rules are removed from style elements;
// - every "href" (any prefix) that is neither "#..." nor a data: URI of a PNG, JPEG, GIF, WebP
//   or BMP picture goes; an `image` element is put in as a data: URI from `resources` for a
//   relative reference to a raster picture, and left out with its content otherwise;
// - embedded pictures whose declared pixels pass kMaxSvgEmbeddedPixels together are left out.
// None for bytes that are not a well-formed SVG or are larger than kMaxSvgBytes.
std::optional<QByteArray> selfContainedSvg(const QByteArray& bytes,
                                           const SvgResourceReader& resources = {});

// The document with the rules of its style elements written onto the elements they select, as
// presentation attributes ("fill", "fill-opacity", ...), for a renderer that reads those but no
// style sheet (MuPDF's). Rules of simple selectors (an element name or "*", classes, an id, and
// lists of them) go by specificity, then order; an element's own "style" comes last and wins.
// Other selectors and at-rules are left out. The document as it is when it has no style, when
// it is not well formed, or when its rules times its elements pass four million.
QByteArray svgWithStylesAsAttributes(const QByteArray& svg);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/model/book_document.h"
#include "core/model/toc_entry.h"
#include "formats/html/html_blocks.h"

class HNode;
class ZipPack;
struct EpubPackage;

// Where a link inside an EPUB leads: an archive path and a fragment ("" for the start).
struct EpubTarget {
    QString path;
    QString fragment;
    // "path" or "path#fragment": the key of anchors and notes.
    QString key() const;
};

// The target of a link written in the document at `documentPath`; none for empty links and
// links with a URI scheme.
std::optional<EpubTarget> resolveEpubLink(const QString& documentPath, const QString& href);

// The semantic tokens of an element: its "epub:type" and "role" values, lower-cased, split.
QStringList epubTypes(const HNode& element);

// The table of contents: the navigation document and the NCX in the order the package version
// prefers, else the headings the writer met. Entries that lead to no anchor are left out.
// `navigation` is the root of the navigation document's tree when the caller holds it (its nav
// elements as parsed); without it the document is read from the archive.
QList<TocEntry> buildEpubToc(const ZipPack& zip, const EpubPackage& package,
                             const AnchorMap& anchors, const QList<HtmlHeading>& headings,
                             const HNode* navigation = nullptr);

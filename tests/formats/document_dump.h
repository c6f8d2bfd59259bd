/*
 * Turns a parsed book into a flat list of strings, so that two documents can be compared with a
 * plain list comparison. lines() sets the order, from metadata through blocks, contents, notes and
 * anchors to pictures, and calls the other functions for the parts: block() uses runs() for inline
 * text, and toc() calls itself for nested entries. The functions keep no state, and the output
 * list is the only thing toc() changes.
 */
#pragma once

#include <QCryptographicHash>
#include <QStringList>

#include "core/model/book_document.h"
#include "core/model/para_kind.h"

// A parsed book in lines: its metadata, every block with its kind, list place and runs (text,
// flags, link), the contents tree, the notes, the anchors and the pictures (key, size and a
// digest of the bytes). Two documents that a reader of them could tell apart give different
// lines; the lines name what differs.
namespace document_dump {

// A bold italic run Hi with a link to fn1 gives bi"Hi"->fn1, and runs are joined by a bar. The
// quotes make empty runs and spaces at the edges visible, and text split into two runs differs
// from the same text in one.
inline QString runs(const QList<Inline>& inlines) {
    QStringList out;
    for (const Inline& run : inlines) {
        QString flags;
        if (run.bold) flags += u'b';
        if (run.italic) flags += u'i';
        if (run.sup) flags += u'^';
        if (run.sub) flags += u'_';
        if (run.code) flags += u'c';
        out.append(flags + QLatin1Char('"') + run.text + QLatin1Char('"') +
                   (run.link ? QStringLiteral("->") + *run.link : QString()));
    }
    return out.join(u'|');
}

// Each type is tried in turn. A block of no known type still gives a line, "?", so the lines after
// it keep their places.
inline QString block(const BlockPtr& b) {
    if (const auto* p = blockAs<ParagraphBlock>(b))
        return QStringLiteral("P %1 list %2/%3: ")
                   .arg(toString(p->kind()))
                   .arg(p->list().level)
                   .arg(p->list().markerLength) +
               runs(p->inlines());
    if (const auto* h = blockAs<HeadingBlock>(b))
        return QStringLiteral("H%1: ").arg(h->level()) + runs(h->inlines());
    if (const auto* i = blockAs<ImageBlock>(b)) return QStringLiteral("IMG ") + i->imageKey();
    if (blockAs<BreakBlock>(b)) return QStringLiteral("BREAK");
    return QStringLiteral("?");
}

// Appends a parent before its children and indents by one space for each step down. The heading
// level is printed separately, so a wrong parent shows even when the levels agree.
inline void toc(const QList<TocEntry>& entries, const QString& indent, QStringList& out) {
    for (const TocEntry& e : entries) {
        out.append(indent + QStringLiteral("TOC %1 @%2 ").arg(e.level).arg(e.blockIndex) + e.title);
        toc(e.children, indent + u' ', out);
    }
}

// The digest stands in for the content, so a changed picture shows up without its bytes filling
// the output.
inline QString bytes(const QByteArray& data) {
    return QString::number(data.size()) + u' ' +
           QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

inline QStringList lines(const BookDocument& doc) {
    QStringList out;
    const BookMeta& m = doc.meta();
    out.append(QStringLiteral("TITLE ") + m.title);
    out.append(QStringLiteral("AUTHORS ") + m.authors.join(u'|'));
    // A dash marks a value that is absent, which keeps it apart from one that is present but
    // empty.
    out.append(QStringLiteral("SERIES ") + m.series.value_or(QStringLiteral("-")) + u' ' +
               (m.seriesIndex ? QString::number(*m.seriesIndex) : QStringLiteral("-")));
    out.append(QStringLiteral("ANNOTATION ") + m.annotation.value_or(QStringLiteral("-")));
    out.append(QStringLiteral("LANGUAGE ") + m.language.value_or(QStringLiteral("-")));
    out.append(QStringLiteral("GENRES ") + m.genres.join(u'|'));
    out.append(QStringLiteral("COVER ") + (m.cover ? bytes(*m.cover) : QStringLiteral("-")));
    for (const BlockPtr& b : doc.blocks()) out.append(block(b));
    toc(doc.toc(), QString(), out);
    // One line for each block of a note: a note of two blocks gives two lines with the same key.
    for (auto it = doc.notes().cbegin(); it != doc.notes().cend(); ++it)
        for (const BlockPtr& b : it.value())
            out.append(QStringLiteral("NOTE ") + it.key() + u' ' + block(b));
    for (auto it = doc.anchors().cbegin(); it != doc.anchors().cend(); ++it)
        out.append(QStringLiteral("ANCHOR %1 ").arg(it.value()) + it.key());
    for (auto it = doc.images().cbegin(); it != doc.images().cend(); ++it)
        out.append(QStringLiteral("IMAGE ") + it.key() + u' ' + bytes(it.value()));
    return out;
}

}  // namespace document_dump

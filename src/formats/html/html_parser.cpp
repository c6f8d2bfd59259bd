/*
 * Turns the bytes of one HTML file into a book: they are decoded and parsed to a tree, one pass
 * over the tree collects the metadata, and a block writer turns the tree into blocks, anchors and
 * headings. Reading the metadata alone takes the same parse and stops before the writer. Links are
 * checked only after the writer has finished, because a link may point forward to an anchor
 * recorded later in the text.
 */
#include "formats/html/html_parser.h"

#include "formats/book_parse_exception.h"
#include "formats/html/html_blocks.h"
#include "formats/html/html_tree.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "formats/zip/zip_pack.h"
#include "l10n/formats_messages.h"
#include "l10n/html_messages.h"
#include "l10n/l10n.h"

namespace {

// The tree travels with the metadata so that building a book needs a single parse.
struct Parsed {
    BookMeta meta;
    HtmlTree tree;
};

// Every run of white space as one space, then trimmed.
QString _clean(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar ch : text) {
        if (isTrimSpace(ch.unicode())) {
            // Only the first character of a run adds a space, so "  A \n B" becomes " A B" here
            // and "A B" after the trim.
            if (!inRun) out.append(u' ');
            inRun = true;
        } else {
            out.append(ch);
            inRun = false;
        }
    }
    return trimText(out);
}

Parsed _read(const QByteArray& bytes, const QString& fileName) {
    // Stops a file of zero bytes only; markup without any text gets past this check, so its
    // metadata can still be read.
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    HtmlTree tree = parseHtmlTree(decodeHtmlBytes(bytes));

    bool titleSeen = false;
    QString title;
    std::optional<QString> author;
    std::optional<QString> description;
    std::optional<QString> language;
    for (const HNode& node : tree.root().descendants()) {
        const QString& tag = node.tag();
        if (tag == u"title") {
            // The first title element counts even when it is empty; a later one never replaces it,
            // and the file name then serves as title.
            if (titleSeen) continue;
            titleSeen = true;
            title = _clean(node.plainText());
        } else if (tag == u"meta") {
            const QString* content = node.attr(u"content");
            if (!content) continue;
            const QString value = trimText(*content);
            // Blank values are passed over before anything is stored, so a later element of the
            // same name can still supply the value.
            if (value.isEmpty()) continue;
            const QString name = node.attrOr(u"name").toLower();
            if (name == u"author" && !author)
                author = value;
            else if (name == u"description" && !description)
                description = value;
        } else if (tag == u"html" && !language) {
            // An attribute that is present but empty still counts: it is stored, and xml:lang is
            // not consulted.
            if (const QString* lang = node.attr(u"lang"))
                language = *lang;
            else if (const QString* xmlLang = node.attr(u"xml:lang"))
                language = *xmlLang;
        }
    }

    BookMeta meta;
    meta.title = title.isEmpty() ? titleFromFileName(fileName) : title;
    if (author) meta.authors = QStringList{*author};
    meta.annotation = description;
    meta.language = language;
    return {std::move(meta), std::move(tree)};
}

// A link target with its percent escapes decoded, or as written when they are malformed.
QString _decode(const QString& target) { return safeDecode(target); }

Inline _unlink(const Inline& run) {
    Inline plain = run;
    plain.link.reset();
    return plain;
}

}  // namespace

BookDocument parseHtmlBook(const QByteArray& bytes, const QString& fileName) {
    Parsed parsed = _read(bytes, fileName);

    HtmlContext ctx;
    ctx.resolveLink = [](const QString& href) -> std::optional<QString> {
        // `ctx.path` stays empty, so element anchors have keys of the form "#id" and the target
        // must keep its "#": "#a%20b" becomes "#a b". A bare "#" names no element and gives no
        // link.
        if (href.size() > 1 && href.startsWith(u'#')) return _decode(href);
        return std::nullopt;
    };
    ctx.resolveImage = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    ctx.language = parsed.meta.language.value_or(QString());
    HtmlBlockWriter writer;
    writer.addDocument(parsed.tree, ctx);  // nothing reads the tree after the writer
    { const HtmlTree gone = std::move(parsed.tree); }
    if (writer.blocks().isEmpty()) throw BookParseException(L10n::current().text(msg::htmlNoText));

    TocCollector toc;
    for (const HtmlHeading& heading : writer.headings()) {
        if (!trimText(heading.title).isEmpty())
            toc.add(heading.title, heading.level, heading.blockIndex);
    }
    // Each block yields exactly one block, so the indexes held by the contents and the anchors
    // stay valid.
    QList<BlockPtr> blocks = dropDanglingLinks(writer.blocks(), writer.anchors(), NoteMap());
    // The count is taken here, before the blocks are moved into the book.
    AnchorMap anchors = clampAnchors(writer.anchors(), int(blocks.size()));
    return BookDocument(std::move(parsed.meta), std::move(blocks), toc.build(), NoteMap(),
                        std::move(anchors), ImageMap());
}

BookMeta readHtmlMeta(const QByteArray& bytes, const QString& fileName) {
    return _read(bytes, fileName).meta;
}

AnchorMap clampAnchors(const AnchorMap& anchors, int blockCount) {
    // Without blocks there is no last index to fall back on; clamping would give -1.
    if (blockCount <= 0) return {};
    AnchorMap out = anchors;
    for (auto it = out.begin(); it != out.end(); ++it) {
        // With 5 blocks, an anchor at index 5, behind the last block, moves to 4.
        if (it.value() >= blockCount) it.value() = blockCount - 1;
    }
    return out;
}

BlockPtr withoutDanglingLinks(const BlockPtr& block, const AnchorMap& anchors,
                              const NoteMap& notes) {
    // A run without a link passes; a linked one needs its exact target as a key in either map.
    const auto ok = [&](const std::optional<QString>& link) {
        return !link || anchors.contains(*link) || notes.contains(*link);
    };
    // The runs with unknown links made plain, or nothing when every link is known.
    const auto fix = [&](const QList<Inline>& runs) -> std::optional<QList<Inline>> {
        bool allOk = true;
        for (const Inline& run : runs) allOk = allOk && ok(run.link);
        if (allOk) return std::nullopt;
        QList<Inline> fixed;
        fixed.reserve(runs.size());
        // Only the failing runs lose their link; their other fields and the order of the runs
        // stay.
        for (const Inline& run : runs) fixed.append(ok(run.link) ? run : _unlink(run));
        return fixed;
    };
    // Blocks are immutable, so an unchanged one is shared rather than copied.
    if (const auto* heading = blockAs<HeadingBlock>(block)) {
        if (auto runs = fix(heading->inlines()))
            return makeHeading(heading->level(), std::move(*runs));
    } else if (const auto* para = blockAs<ParagraphBlock>(block)) {
        if (auto runs = fix(para->inlines()))
            return makeParagraph(std::move(*runs), para->kind(), para->list());
    }
    // Reached by blocks of other kinds too, whose links, if they hold any, are not examined.
    return block;
}

QList<BlockPtr> dropDanglingLinks(const QList<BlockPtr>& blocks, const AnchorMap& anchors,
                                  const NoteMap& notes) {
    QList<BlockPtr> out;
    out.reserve(blocks.size());
    for (const BlockPtr& block : blocks) out.append(withoutDanglingLinks(block, anchors, notes));
    return out;
}

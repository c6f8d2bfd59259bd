#include "formats/docx/docx_parser.h"

#include <QList>

#include "formats/docx/docx_package.h"
#include "formats/epub/zip_pack.h"
#include "formats/nesting_guard.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "l10n/docx_messages.h"
#include "l10n/l10n.h"

using namespace docx;

namespace {

struct _Run {
    bool bold = false;
    bool italic = false;
};

struct _HeadingMark {
    int blockIndex;
    int level;
    QString title;
};

Inline _copy(const Inline& run, const QString& text) {
    Inline out = run;
    out.text = text;
    return out;
}

Inline _plain(const QString& text) {
    Inline out;
    out.text = text;
    return out;
}

QString _trimStart(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isTrimSpace(text.at(i).unicode())) ++i;
    return text.mid(i);
}

QString _trimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isTrimSpace(text.at(end - 1).unicode())) --end;
    return text.left(end);
}

// Empty runs dropped, neighbours of one style merged, the paragraph's ends trimmed.
QList<Inline> _tidy(const QList<Inline>& inlines) {
    QList<Inline> out;
    for (const Inline& run : inlines) {
        if (run.text.isEmpty()) continue;
        if (!out.isEmpty() && sameStyle(out.back(), run))
            out.back().text += run.text;
        else
            out << run;
    }
    if (out.isEmpty()) return out;
    out.front() = _copy(out.front(), _trimStart(out.front().text));
    out.back() = _copy(out.back(), _trimEnd(out.back().text));
    out.removeIf([](const Inline& run) { return run.text.isEmpty(); });
    return out;
}

bool _isBreak(const BlockPtr& block) { return blockAs<BreakBlock>(block) != nullptr; }

class _Converter {
public:
    _Converter(const ZipPack& pack, StyleTable styles) : m_pack(pack), m_styles(std::move(styles)) {}

    void loadRels() {
        readRels(m_pack, QStringLiteral("word/_rels/document.xml.rels"), m_documentRels);
        readRels(m_pack, QStringLiteral("word/_rels/footnotes.xml.rels"), m_footnoteRels);
    }

    void loadFootnotes() {
        const auto bytes = m_pack.read(QStringLiteral("word/footnotes.xml"));
        if (!bytes) return;
        std::optional<XmlDocument> doc;
        try {
            doc.emplace(parseXml(*bytes));
        } catch (const XmlSyntaxError&) {
            return;  // a malformed notes part counts as absent
        }
        // Pictures in notes resolve against the notes' own relationships.
        m_rels = &m_footnoteRels;
        for (XmlElement note : doc->root().children()) {
            if (!hasLocalName(note, "footnote")) continue;
            const auto id = attr(note, "id");
            if (!id) continue;
            const auto type = attr(note, "type");
            if (type && *type != QLatin1String("normal")) continue;
            QList<BlockPtr> blocks;
            convertBody(note, blocks, false);
            while (!blocks.isEmpty() && _isBreak(blocks.back())) blocks.removeLast();
            if (!blocks.isEmpty()) m_notes.insert(QStringLiteral("fn") + *id, blocks);
        }
        m_rels = &m_documentRels;
    }

    void convertBody(const XmlElement& container, QList<BlockPtr>& target, bool top) {
        NestingGuard guard(m_depth);
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (name == QByteArrayView("p")) {
                paragraph(child, target, top);
            } else if (name == QByteArrayView("tbl")) {
                table(child, target);
            } else if (name == QByteArrayView("sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                if (!content.isNull()) convertBody(content, target, top);
            } else if (name == QByteArrayView("bookmarkStart")) {
                bookmark(child, target, top);
            }
        }
    }

    BookDocument finish(const BookMeta& meta) {
        const bool nothing = std::all_of(m_blocks.cbegin(), m_blocks.cend(), _isBreak);
        if (nothing) throw BookParseException(L10n::current().text(msg::docxNoText));
        while (_isBreak(m_blocks.back())) m_blocks.removeLast();
        TocCollector toc;
        for (const _HeadingMark& mark : m_headings) {
            const QString title = trimText(mark.title);
            if (!title.isEmpty()) toc.add(title, mark.level, mark.blockIndex);
        }
        AnchorMap anchors = m_anchors;
        const int last = int(m_blocks.size()) - 1;
        for (auto it = anchors.begin(); it != anchors.end(); ++it)
            if (it.value() > last) it.value() = last;
        return BookDocument(meta, m_blocks, toc.build(), m_notes, anchors, m_images);
    }

    QList<BlockPtr>& blocks() { return m_blocks; }

private:
    void paragraph(const XmlElement& p, QList<BlockPtr>& target, bool top) {
        const XmlElement props = kid(p, "pPr");
        const auto styleId = attr(kid(props, "pStyle"), "val");
        const auto ownOutline = intValue(attr(kid(props, "outlineLvl"), "val"));
        bool listItem = false;
        if (const XmlElement numPr = kid(props, "numPr"); !numPr.isNull()) {
            const XmlElement numId = kid(numPr, "numId");
            listItem = numId.isNull() || attr(numId, "val") != QStringLiteral("0");
        }
        const auto level = headingLevel(m_styles, styleId, ownOutline);
        const bool title = !level && isStyle(m_styles, styleId, {"title", "название"});
        const bool subtitle = isStyle(m_styles, styleId, {"subtitle", "подзаголовок"});
        const bool quotation = isStyle(m_styles, styleId,
                                       {"quote", "blocktext", "block text", "цитата",
                                        "intensequote"});
        _Run defaults;
        if (!level && !title && styleId) {
            const auto entry = m_styles.constFind(*styleId);
            if (entry != m_styles.constEnd()) defaults = {entry->bold, entry->italic};
        }
        QList<Inline> inlines;
        QList<BlockPtr> pending;
        collect(p, defaults, inlines, pending, target, top, std::nullopt);
        inlines = _tidy(inlines);
        if (listItem && !level && !inlines.isEmpty()) inlines.prepend(_plain(QStringLiteral("• ")));

        const QString text = inlinesText(inlines);
        if (!trimText(text).isEmpty()) {
            if (level || title) {
                if (level && top)
                    m_headings.push_back({int(target.size()), *level, foldWhiteSpace(text)});
                target << makeHeading(level.value_or(1), inlines);
            } else {
                const ParaKind kind = subtitle    ? ParaKind::subtitle
                                      : quotation ? ParaKind::cite
                                                  : ParaKind::normal;
                target << makeParagraph(inlines, kind);
            }
        } else if (pending.isEmpty() && !target.isEmpty() && !_isBreak(target.back())) {
            // A run of empty paragraphs between text is one scene break.
            target << makeBreak();
        }
        target << pending;
    }

    void table(const XmlElement& tbl, QList<BlockPtr>& target) {
        for (XmlElement row : tbl.children()) {
            if (!hasLocalName(row, "tr")) continue;
            QList<Inline> rowInlines;
            for (XmlElement cell : row.children()) {
                if (!hasLocalName(cell, "tc")) continue;
                QList<Inline> cellInlines;
                for (XmlElement p : cell.children()) {
                    if (!hasLocalName(p, "p")) continue;
                    QList<Inline> inlines;
                    QList<BlockPtr> pending;  // pictures in cells give no blocks
                    collect(p, {}, inlines, pending, target, false, std::nullopt);
                    inlines = _tidy(inlines);
                    if (inlines.isEmpty()) continue;
                    if (!cellInlines.isEmpty()) cellInlines << _plain(QStringLiteral(" "));
                    cellInlines << inlines;
                }
                if (cellInlines.isEmpty()) continue;
                if (!rowInlines.isEmpty()) rowInlines << _plain(QStringLiteral(" | "));
                rowInlines << cellInlines;
            }
            if (!rowInlines.isEmpty()) target << makeParagraph(rowInlines);
        }
    }

    void bookmark(const XmlElement& start, const QList<BlockPtr>& target, bool top) {
        if (!top) return;
        const auto name = attr(start, "name");
        if (!name || name->isEmpty() || name->startsWith(QLatin1String("_GoBack"))) return;
        const QString key = QStringLiteral("bm:") + *name;
        if (!m_anchors.contains(key)) m_anchors.insert(key, int(target.size()));
    }

    void collect(const XmlElement& container, const _Run& defaults, QList<Inline>& inlines,
                 QList<BlockPtr>& pending, const QList<BlockPtr>& target, bool top,
                 const std::optional<QString>& link) {
        NestingGuard guard(m_depth);
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (name == QByteArrayView("r")) {
                run(child, defaults, inlines, pending, top, link);
            } else if (name == QByteArrayView("hyperlink")) {
                const auto anchor = attr(child, "anchor");
                collect(child, defaults, inlines, pending, target, top,
                        anchor ? std::optional<QString>(QStringLiteral("bm:") + *anchor) : link);
            } else if (name == QByteArrayView("ins") || name == QByteArrayView("smartTag") ||
                       name == QByteArrayView("fldSimple") || name == QByteArrayView("bdo") ||
                       name == QByteArrayView("customXml") || name == QByteArrayView("dir")) {
                collect(child, defaults, inlines, pending, target, top, link);
            } else if (name == QByteArrayView("sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                if (!content.isNull())
                    collect(content, defaults, inlines, pending, target, top, link);
            } else if (name == QByteArrayView("bookmarkStart")) {
                bookmark(child, target, top);
            }
        }
    }

    void run(const XmlElement& r, const _Run& defaults, QList<Inline>& inlines,
             QList<BlockPtr>& pending, bool top, const std::optional<QString>& link) {
        const XmlElement props = kid(r, "rPr");
        if (flag(props, "vanish")) return;  // hidden text
        Inline style;
        style.bold = defaults.bold;
        style.italic = defaults.italic;
        style.link = link;
        if (!props.isNull()) {
            if (const auto charStyle = attr(kid(props, "rStyle"), "val")) {
                const auto entry = m_styles.constFind(*charStyle);
                if (entry != m_styles.constEnd()) {
                    style.bold = style.bold || entry->bold;
                    style.italic = style.italic || entry->italic;
                }
            }
            if (!kid(props, "b").isNull()) style.bold = flag(props, "b");
            if (!kid(props, "i").isNull()) style.italic = flag(props, "i");
            const auto align = attr(kid(props, "vertAlign"), "val");
            if (align == QStringLiteral("superscript")) style.sup = true;
            if (align == QStringLiteral("subscript")) style.sub = true;
        }
        QString buffer;
        const auto flush = [&] {
            if (buffer.isEmpty()) return;
            inlines << _copy(style, buffer);
            buffer.clear();
        };
        for (XmlElement child : r.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (name == QByteArrayView("t")) {
                buffer += child.text();
            } else if (name == QByteArrayView("tab")) {
                buffer += QLatin1Char(' ');
            } else if (name == QByteArrayView("noBreakHyphen")) {
                buffer += QLatin1Char('-');
            } else if (name == QByteArrayView("br") || name == QByteArrayView("cr")) {
                if (attr(child, "type") != QStringLiteral("page")) buffer += QLatin1Char('\n');
            } else if (name == QByteArrayView("footnoteReference")) {
                const auto id = attr(child, "id");
                if (!top || !id) continue;
                const QString key = QStringLiteral("fn") + *id;
                if (!m_notes.contains(key)) continue;
                flush();
                Inline ref;
                ref.text = QString::number(++m_noteNumber);
                ref.sup = true;
                ref.link = key;
                inlines << ref;
            } else if (name == QByteArrayView("drawing") || name == QByteArrayView("pict") ||
                       name == QByteArrayView("object")) {
                flush();
                pictures(child, pending);
            }
        }
        flush();
    }

    // Every descendant in document order, without recursion.
    void pictures(const XmlElement& root, QList<BlockPtr>& pending) {
        QList<XmlElement> stack;
        const auto pushChildren = [&stack](const XmlElement& e) {
            const qsizetype at = stack.size();
            for (XmlElement child : e.children()) stack.insert(at, child);
        };
        pushChildren(root);
        while (!stack.isEmpty()) {
            const XmlElement e = stack.takeLast();
            const QByteArrayView name = localName(e.qualifiedNameUtf8());
            if (name == QByteArrayView("blip")) {
                auto id = attr(e, "embed");
                if (!id) id = attr(e, "link");
                addImage(id, pending);
            } else if (name == QByteArrayView("imagedata")) {
                addImage(attr(e, "id"), pending);
            } else if (name == QByteArrayView("rect")) {
                if (attr(e, "hr") == QStringLiteral("t")) pending << makeBreak();
            }
            pushChildren(e);
        }
    }

    void addImage(const std::optional<QString>& relId, QList<BlockPtr>& pending) {
        if (!relId) return;
        const auto target = m_rels->constFind(*relId);
        if (target == m_rels->constEnd()) return;
        const QString lower = target->toLower();
        if (lower.endsWith(QLatin1String(".emf")) || lower.endsWith(QLatin1String(".wmf"))) return;
        const QString key = resolveZipPath(QStringLiteral("word"), safeDecode(*target));
        if (!m_images.contains(key)) {
            const auto bytes = m_pack.read(key);
            if (!bytes) return;
            m_images.insert(key, *bytes);
        }
        pending << makeImage(key);
    }

    const ZipPack& m_pack;
    StyleTable m_styles;
    QList<BlockPtr> m_blocks;
    AnchorMap m_anchors;
    NoteMap m_notes;
    ImageMap m_images;
    std::vector<_HeadingMark> m_headings;
    RelTable m_documentRels;
    RelTable m_footnoteRels;
    const RelTable* m_rels = &m_documentRels;
    int m_noteNumber = 0;
    int m_depth = 0;
};

BookDocument _parse(const ZipPack& pack, const QByteArray& documentBytes, const QString& fileName) {
    const BookMeta meta = readCore(pack, fileName);
    _Converter converter(pack, readStyles(pack));
    converter.loadRels();
    const XmlDocument doc = parseXml(documentBytes);
    const XmlElement body = kid(doc.root(), "body");
    if (body.isNull()) throw noBody();
    converter.loadFootnotes();
    converter.convertBody(body, converter.blocks(), true);
    return converter.finish(meta);
}

}  // namespace

BookDocument parseDocx(const QByteArray& bytes, const QString& fileName) {
    const ZipPack pack = ZipPack::open(bytes, QStringLiteral("DOCX"));
    const auto document = pack.read(QStringLiteral("word/document.xml"));
    if (!document) throw noBody();
    try {
        return _parse(pack, *document, fileName);
    } catch (const XmlSyntaxError&) {
        throw brokenXml();
    }
}

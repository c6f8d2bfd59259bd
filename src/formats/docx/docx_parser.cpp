/*
 * Converts the main part of a DOCX package into the blocks, contents, notes, anchors and images of
 * a book. The order of the steps matters: relationships come first, because pictures are resolved
 * through them, then the notes, because a reference in the body is shown only when its note is
 * already stored, then the body, and last the contents and anchors, which need the finished block
 * list. The Converter walks the XML by local element name, gathers the runs of a paragraph in a
 * Para and makes a block of them. checkDocx tests the same file without keeping a book, and
 * converts it in full only when its markup nests deeply.
 */
#include "formats/docx/docx_parser.h"

#include <QList>
#include <algorithm>

#include "formats/docx/docx_package.h"
#include "formats/markup_depth.h"
#include "formats/nesting_guard.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "formats/zip/zip_pack.h"
#include "l10n/docx_messages.h"
#include "l10n/l10n.h"

using namespace docx;

namespace {

// The emphasis a run starts from, before its character style and its own properties are applied.
struct Run {
    bool bold = false;
    bool italic = false;
};

// What a paragraph style makes of its paragraphs, worked out once per style id.
struct ParaStyle {
    std::optional<int> level;  // heading level without an outline level of the paragraph's own
    bool title = false;        // in the title set (a heading level wins over it)
    bool subtitle = false;
    bool quotation = false;
    Run defaults;  // the style's own bold and italic
};

// Where content stands. In the body, bookmarks become anchors and headings enter the
// contents; note references are shown in the body and in its tables and text boxes, never
// inside a note.
struct Scope {
    bool anchors = false;
    bool noteRefs = false;
    bool inCell = false;  // pictures and rules in table cells give no blocks
};

// Tables and text boxes make their own scope but carry noteRefs along, so a table inside a note
// shows no references either.
constexpr Scope kBody{true, true, false};
constexpr Scope kInNote{false, false, false};

// The inline content of one paragraph as it is collected.
struct Para {
    QList<Inline> inlines;
    QList<BlockPtr> pending;  // pictures, rules and text boxes, after the paragraph's block
    bool removed = false;     // deleted or moved-away content, or a deleted paragraph mark
};

// `blockIndex` stays right because blocks are only appended during the conversion, and finish
// removes none but trailing breaks.
struct HeadingMark {
    int blockIndex;
    int level;
    QString title;
};

// One kind of notes: the part, its elements, their keys and how references are numbered.
struct NoteKind {
    const char* part;
    const char* rels;
    const char* element;
    const char* reference;
    // Keeps the two kinds apart in the one note map: footnote 2 is stored as "fn2" and endnote 2
    // as "en2".
    const char* prefix;
    bool roman;  // endnotes are numbered i, ii, iii as Word numbers them
};

constexpr NoteKind kFootnotes{.part = "word/footnotes.xml",
                              .rels = "word/_rels/footnotes.xml.rels",
                              .element = "footnote",
                              .reference = "footnoteReference",
                              .prefix = "fn",
                              .roman = false};
constexpr NoteKind kEndnotes{.part = "word/endnotes.xml",
                             .rels = "word/_rels/endnotes.xml.rels",
                             .element = "endnote",
                             .reference = "endnoteReference",
                             .prefix = "en",
                             .roman = true};

// Style and link of `run` stay, only the text is replaced.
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

// Takes the largest value that still fits, so the table must run downwards and list pairs such as
// "iv" before their smaller parts: 14 gives "x", leaves 4, and ends as "xiv". Zero gives an empty
// text.
QString _roman(int n) {
    static const std::pair<int, const char*> kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& [value, digits] : kDigits) {
        while (n >= value) {
            out += QLatin1String(digits);
            n -= value;
        }
    }
    return out;
}

// Empty runs dropped, neighbours of one style merged, the paragraph's ends trimmed.
QList<Inline> _tidy(const QList<Inline>& inlines) {
    QList<Inline> out;
    for (const Inline& run : inlines) {
        if (run.text.isEmpty()) continue;
        appendRun(out, run);
    }
    if (out.isEmpty()) return out;
    // Only the outer ends are trimmed; spaces between runs separate words. A single run is both
    // front and back and is trimmed on both sides.
    out.front() = _copy(out.front(), trimStart(out.front().text));
    out.back() = _copy(out.back(), trimEnd(out.back().text));
    // Trimming may have emptied a run that held nothing but spaces.
    out.removeIf([](const Inline& run) { return run.text.isEmpty(); });
    return out;
}

bool _isBreak(const BlockPtr& block) { return blockAs<BreakBlock>(block) != nullptr; }

bool _is(QByteArrayView name, const char* wanted) { return name == QByteArrayView(wanted); }

// One object serves one document, since note counters, anchors and images carry over from call to
// call. The package is held by reference and must outlive it.
class Converter {
public:
    Converter(const ZipPack& pack, StyleTable styles) : m_pack(pack), m_styles(std::move(styles)) {}

    // Each part numbers its relationships by itself, so the same id can name one picture in the
    // body and another in the footnotes. Hence three tables.
    void loadRels() {
        readRels(m_pack, QStringLiteral("word/_rels/document.xml.rels"), m_documentRels);
        readRels(m_pack, QString::fromLatin1(kFootnotes.rels), m_footnoteRels);
        readRels(m_pack, QString::fromLatin1(kEndnotes.rels), m_endnoteRels);
    }

    void loadFootnotes() {
        loadNotes(kFootnotes, m_footnoteRels);
        loadNotes(kEndnotes, m_endnoteRels);
    }

    // With `owner`, the container's nodes are freed from it as they are converted.
    void convertBody(const XmlElement& container, QList<BlockPtr>& target, Scope scope,
                     XmlDocument* owner = nullptr) {
        // The guard works on the m_depth that the other recursive methods use too, so nesting
        // through tables, cells and text boxes adds up.
        NestingGuard guard(m_depth);
        for (XmlElement child = container.firstChild(), next; child; child = next) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "p")) {
                paragraph(child, target, scope);
            } else if (_is(name, "tbl")) {
                table(child, target, scope);
            } else if (_is(name, "sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                // A content control leaves no trace of its own: its paragraphs go to the same
                // list, under the same scope.
                if (!content.isNull()) convertBody(content, target, scope);
            } else if (_is(name, "bookmarkStart")) {
                bookmark(child, target, scope);
            }
            // The sibling has to be fetched before the drop, because `child` itself is among the
            // freed nodes. No element of a converted child may be kept beyond this point.
            next = child.nextSibling();
            if (owner) owner->dropChildren(container, next);
        }
    }

    BookDocument finish(const BookMeta& meta) {
        // Also true for an empty list. Past the throw at least one block is no break, so the loop
        // that strips trailing breaks stops before the list runs empty.
        const bool nothing = std::all_of(m_blocks.cbegin(), m_blocks.cend(), _isBreak);
        if (nothing) throw BookParseException(L10n::current().text(msg::docxNoText));
        while (_isBreak(m_blocks.back())) m_blocks.removeLast();
        TocCollector toc;
        for (const HeadingMark& mark : m_headings) {
            const QString title = trimText(mark.title);
            if (!title.isEmpty()) toc.add(title, mark.level, mark.blockIndex);
        }
        AnchorMap anchors = m_anchors;
        // A bookmark after the last paragraph, or before a stripped break, points past the end.
        // With ten blocks of which two trailing breaks go, `last` is 7, and anchors at 8, 9 or 10
        // are moved to 7.
        const int last = int(m_blocks.size()) - 1;
        for (auto it = anchors.begin(); it != anchors.end(); ++it)
            if (it.value() > last) it.value() = last;
        return BookDocument(meta, m_blocks, toc.build(), m_notes, anchors, m_images);
    }

    // The list that _parse gives to convertBody as its target; the indices of headings and anchors
    // count in it.
    QList<BlockPtr>& blocks() { return m_blocks; }

private:
    // Notes of one kind, stored under the kind's prefix and the note's id. Pictures in them
    // resolve against the part's own relationships.
    void loadNotes(const NoteKind& kind, const RelTable& rels) {
        auto bytes = m_pack.read(QString::fromLatin1(kind.part));
        if (!bytes) return;
        // Declared outside the try block, so the tree lives on while its notes are converted.
        std::optional<XmlDocument> doc;
        try {
            doc.emplace(parseXml(*std::move(bytes)));
        } catch (const XmlSyntaxError&) {
            return;  // a malformed notes part counts as absent
        }
        // addImage looks ids up through this pointer. It is switched only after the early returns
        // above and set back at the end, so the body always finds its own table.
        m_rels = &rels;
        for (XmlElement note : doc->root().children()) {
            if (!hasLocalName(note, kind.element)) continue;
            const auto id = attr(note, "id");
            if (!id) continue;
            const auto type = attr(note, "type");
            // Word keeps its separator lines in the same part, as notes with a type of their own.
            // A note without a type is a normal one.
            if (type && *type != QLatin1String("normal")) continue;
            QList<BlockPtr> blocks;
            convertBody(note, blocks, kInNote);
            while (!blocks.isEmpty() && _isBreak(blocks.back())) blocks.removeLast();
            // A note that came out empty is not stored, and references to it then vanish from the
            // text.
            if (!blocks.isEmpty()) m_notes.insert(QLatin1String(kind.prefix) + *id, blocks);
        }
        m_rels = &m_documentRels;
    }

    // Gives at most one text block or scene break, followed by the paragraph's pictures, rules and
    // text boxes. The properties are read first, as the style decides both the emphasis the runs
    // start from and the kind of block.
    void paragraph(const XmlElement& p, QList<BlockPtr>& target, Scope scope) {
        // One pass over the paragraph properties, each taken from its first element.
        std::optional<QString> styleId;
        std::optional<int> ownOutline;
        bool listItem = false;
        Para para;
        XmlElement numPr, mark;
        // The flags are needed beside the optionals: a first element without a usable "val" leaves
        // its optional empty, and a repeated element must not take its place.
        bool styleSeen = false, outlineSeen = false;
        for (XmlElement child : kid(p, "pPr").children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "pStyle") && !styleSeen) {
                styleSeen = true;
                styleId = attr(child, "val");
            } else if (_is(name, "outlineLvl") && !outlineSeen) {
                outlineSeen = true;
                ownOutline = intValue(attr(child, "val"));
            } else if (_is(name, "numPr") && numPr.isNull()) {
                numPr = child;
            } else if (_is(name, "rPr") && mark.isNull()) {
                mark = child;
            }
        }
        int listLevel = 1;
        if (!numPr.isNull()) {
            const XmlElement numId = kid(numPr, "numId");
            // A numId of 0 takes the paragraph out of any list. A numPr without a numId still
            // counts as a list item.
            listItem = numId.isNull() || attr(numId, "val") != QStringLiteral("0");
            // "ilvl" counts from 0; Word has nine levels.
            const XmlElement ilvl = kid(numPr, "ilvl");
            // An "ilvl" of 2 gives level 3, and 12 is held at 9. A value that is missing or no
            // number counts as 0 and gives level 1.
            if (!ilvl.isNull())
                listLevel = std::clamp(intValue(attr(ilvl, "val")).value_or(0), 0, 8) + 1;
        }
        // A deleted or moved-away paragraph mark joins the paragraph to the next one.
        if (!mark.isNull())
            para.removed = !kid(mark, "del").isNull() || !kid(mark, "moveFrom").isNull();
        // Must stay a copy. paraStyle returns a reference into a hash, and collect below may
        // convert a text box whose paragraphs insert further styles and move the entries.
        const ParaStyle style = paraStyle(styleId);
        // The stored level was worked out without an outline level, so a paragraph that brings its
        // own needs a fresh answer.
        const auto level = ownOutline ? headingLevel(m_styles, styleId, ownOutline) : style.level;
        const bool title = !level && style.title;
        // Headings and titles do not take over the bold or italic of their paragraph style;
        // emphasis set on the runs themselves still counts.
        const Run defaults = level || title ? Run{} : style.defaults;
        // Runs before this paragraph's block is appended, so a bookmark inside it records
        // target.size(), the index that block is about to take.
        collect(p, defaults, para, target, scope, std::nullopt);
        QList<Inline> inlines = _tidy(para.inlines);
        ListPlace list;
        // An empty item gets no bullet, so it is still treated as an empty paragraph below.
        if (listItem && !level && !inlines.isEmpty()) {
            inlines.prepend(_plain(QStringLiteral("• ")));
            list = {listLevel, 2};
        }

        const QString text = inlinesText(inlines);
        if (!trimText(text).isEmpty()) {
            if (level || title) {
                // The index is taken before the append and is therefore the heading's own.
                // Headings in notes and text boxes are made into blocks but stay out of the
                // contents, because their indices belong to another list.
                if (level && scope.anchors)
                    m_headings.push_back({int(target.size()), *level, oneLineTitle(text)});
                // A paragraph in a title style becomes a level 1 heading, without an entry in the
                // contents.
                target << makeHeading(level.value_or(1), std::move(inlines));
            } else {
                const ParaKind kind = style.subtitle    ? ParaKind::subtitle
                                      : style.quotation ? ParaKind::cite
                                                        : ParaKind::normal;
                target << makeParagraph(std::move(inlines), kind, list);
            }
        } else if (para.pending.isEmpty() && !para.removed && !target.isEmpty() &&
                   !_isBreak(target.back())) {
            // A run of empty paragraphs between text is one scene break; a paragraph that
            // tracked changes emptied is none.
            target << makeBreak();
        }
        // Comes last, so a picture in the middle of a sentence stands after the whole paragraph,
        // and the indices noted above still hit the text block.
        target << para.pending;
    }

    // Works a style out at its first use and keeps it. The returned reference holds only until
    // another style is inserted.
    const ParaStyle& paraStyle(const std::optional<QString>& styleId) {
        if (!styleId) return m_unstyled;
        auto it = m_paraStyles.constFind(*styleId);
        if (it != m_paraStyles.constEnd()) return *it;
        ParaStyle style;
        // No outline level is passed, so the stored answer depends on the style alone and fits
        // every paragraph that uses it.
        style.level = headingLevel(m_styles, styleId, std::nullopt);
        style.title = isStyle(m_styles, styleId, {"title", "название"});
        style.subtitle = isStyle(m_styles, styleId, {"subtitle", "подзаголовок"});
        style.quotation = isStyle(m_styles, styleId,
                                  {"quote", "blocktext", "block text", "цитата", "intensequote"});
        const auto entry = m_styles.constFind(*styleId);
        // Only what the style sets itself; emphasis from the styles it is based on is not
        // followed.
        if (entry != m_styles.constEnd()) style.defaults = {entry->bold, entry->italic};
        return *m_paraStyles.insert(*styleId, style);
    }

    // Each row one paragraph "cell | cell"; blocks of tables and text boxes inside a row's
    // cells follow that row's paragraph.
    void table(const XmlElement& tbl, QList<BlockPtr>& target, Scope scope) {
        // Anchors are off because cells collect into a separate list, whose positions are not
        // indices of the body's blocks.
        rows(tbl, target, {false, scope.noteRefs, true});
    }

    // Rows of a table, also inside content controls that hold rows.
    void rows(const XmlElement& container, QList<BlockPtr>& target, Scope scope) {
        NestingGuard guard(m_depth);
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "tr")) {
                QList<Inline> rowInlines;
                QList<BlockPtr> after;
                cells(child, rowInlines, after, scope);
                // A row without text gives no paragraph, but tables and text boxes found in its
                // cells still follow.
                if (!rowInlines.isEmpty()) target << makeParagraph(rowInlines);
                target << after;
            } else if (_is(name, "sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                if (!content.isNull()) rows(content, target, scope);
            }
        }
    }

    // Cells of a row, also inside content controls that hold cells.
    void cells(const XmlElement& container, QList<Inline>& rowInlines, QList<BlockPtr>& after,
               Scope scope) {
        NestingGuard guard(m_depth);
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "tc")) {
                QList<Inline> cellInlines;
                cellContent(child, cellInlines, after, scope);
                // Empty cells leave no separator: a row of "A", an empty cell and "C" becomes "A |
                // C", so the place in the row does not tell the column.
                if (cellInlines.isEmpty()) continue;
                if (!rowInlines.isEmpty()) rowInlines << _plain(QStringLiteral(" | "));
                rowInlines << cellInlines;
            } else if (_is(name, "sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                // The same `rowInlines` is passed on, so the separator is also set between a cell
                // before the control and the first one inside it.
                if (!content.isNull()) cells(content, rowInlines, after, scope);
            }
        }
    }

    // A cell's paragraphs joined by spaces; its nested tables and text boxes go to `after`.
    void cellContent(const XmlElement& container, QList<Inline>& cellInlines,
                     QList<BlockPtr>& after, Scope scope) {
        NestingGuard guard(m_depth);
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "p")) {
                Para para;
                // Empty defaults: paragraph styles are not looked at in cells, so headings,
                // bullets and the style's bold play no part here, while direct formatting of the
                // runs does.
                collect(child, {}, para, after, scope, std::nullopt);
                // Taken before the test for text, so a cell that holds only a text box does not
                // lose it.
                after << para.pending;
                const QList<Inline> inlines = _tidy(para.inlines);
                if (inlines.isEmpty()) continue;
                if (!cellInlines.isEmpty()) cellInlines << _plain(QStringLiteral(" "));
                cellInlines << inlines;
            } else if (_is(name, "tbl")) {
                table(child, after, scope);
            } else if (_is(name, "sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                if (!content.isNull()) cellContent(content, cellInlines, after, scope);
            }
        }
    }

    void bookmark(const XmlElement& start, const QList<BlockPtr>& target, Scope scope) {
        if (!scope.anchors) return;
        const auto name = attr(start, "name");
        // Word itself sets "_GoBack" at the place last edited, and it is no target for links.
        if (!name || name->isEmpty() || name->startsWith(QLatin1String("_GoBack"))) return;
        // The same prefix that collect sets before a hyperlink's anchor. Links find their target
        // only while both agree.
        const QString key = QStringLiteral("bm:") + *name;
        // The first bookmark of a name wins. Its index equals the list's size, so it means the
        // next block to be appended, and finish corrects it when none follows.
        if (!m_anchors.contains(key)) m_anchors.insert(key, int(target.size()));
    }

    // Gathers runs in document order, going through the elements that merely wrap them. `target`
    // is only read, for the position of bookmarks; blocks found on the way go to para.pending.
    void collect(const XmlElement& container, const Run& defaults, Para& para,
                 const QList<BlockPtr>& target, Scope scope, const std::optional<QString>& link) {
        NestingGuard guard(m_depth);
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "r")) {
                run(child, defaults, para, scope, link);
            } else if (_is(name, "hyperlink")) {
                // Only links to a place in the document are made. A hyperlink without an anchor,
                // such as one to a web address, keeps its text and passes on the link around it,
                // if there is one.
                const auto anchor = attr(child, "anchor");
                collect(child, defaults, para, target, scope,
                        anchor ? std::optional<QString>(QStringLiteral("bm:") + *anchor) : link);
            } else if (_is(name, "ins") || _is(name, "moveTo") || _is(name, "smartTag") ||
                       _is(name, "fldSimple") || _is(name, "bdo") || _is(name, "customXml") ||
                       _is(name, "dir")) {
                // Inserted and moved-in text is read like any other, so the book shows the
                // document with its tracked changes accepted.
                collect(child, defaults, para, target, scope, link);
            } else if (_is(name, "sdt")) {
                const XmlElement content = kid(child, "sdtContent");
                if (!content.isNull()) collect(content, defaults, para, target, scope, link);
            } else if (_is(name, "del") || _is(name, "moveFrom")) {
                para.removed = true;  // tracked changes: the text is gone from the document
            } else if (_is(name, "bookmarkStart")) {
                bookmark(child, target, scope);
            }
        }
    }

    // Emphasis is settled in three steps: the paragraph style's defaults, then the character
    // style, then the run's own settings. With a bold paragraph style, a run holding <w:b
    // w:val="0"/> ends up not bold.
    void run(const XmlElement& r, const Run& defaults, Para& para, Scope scope,
             const std::optional<QString>& link) {
        Inline style;
        style.bold = defaults.bold;
        style.italic = defaults.italic;
        style.link = link;
        const XmlElement props = kid(r, "rPr");
        if (!props.isNull()) {
            // One pass over the properties, each taken from its first element; a direct bold
            // or italic overrides the character style wherever it stands.
            std::optional<bool> bold, italic;
            bool charStyleSeen = false, alignSeen = false;
            for (XmlElement p : props.children()) {
                const QByteArrayView name = localName(p.qualifiedNameUtf8());
                if (_is(name, "vanish")) {
                    // Leaves before any content is read, so a note reference in hidden text uses
                    // up no number.
                    if (flag(props, "vanish")) return;  // hidden text
                } else if (_is(name, "rStyle") && !charStyleSeen) {
                    charStyleSeen = true;
                    if (const auto charStyle = attr(p, "val")) {
                        const auto entry = m_styles.constFind(*charStyle);
                        if (entry != m_styles.constEnd()) {
                            // A character style can add bold or italic here but not take them
                            // away; only a direct setting does that.
                            style.bold = style.bold || entry->bold;
                            style.italic = style.italic || entry->italic;
                        }
                    }
                } else if (_is(name, "b")) {
                    if (!bold) bold = flag(props, "b");
                } else if (_is(name, "i")) {
                    if (!italic) italic = flag(props, "i");
                } else if (_is(name, "vertAlign") && !alignSeen) {
                    alignSeen = true;
                    const auto align = attr(p, "val");
                    if (align == QStringLiteral("superscript")) style.sup = true;
                    if (align == QStringLiteral("subscript")) style.sub = true;
                }
            }
            // Waits until the loop is over, because an rStyle read after the "b" would otherwise
            // switch bold on again.
            if (bold) style.bold = *bold;
            if (italic) style.italic = *italic;
        }
        QString buffer;
        runContent(r, style, buffer, para, scope);
        // What is left in the buffer is the text after the last note reference or picture, or the
        // whole text of a run without either.
        if (!buffer.isEmpty()) para.inlines << _copy(style, buffer);
    }

    // The children of a run, or of the alternative of a run's alternate content that is read.
    void runContent(const XmlElement& container, const Inline& style, QString& buffer, Para& para,
                    Scope scope) {
        // Ends the text gathered so far, so that a reference lands in its place: "one", a footnote
        // reference and "two" in a single run give three inlines, "one", a raised number and
        // "two".
        const auto flush = [&] {
            if (buffer.isEmpty()) return;
            para.inlines << _copy(style, buffer);
            buffer.clear();
        };
        for (XmlElement child : container.children()) {
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (_is(name, "t")) {
                buffer += child.text();
            } else if (_is(name, "tab")) {
                buffer += QLatin1Char(' ');
            } else if (_is(name, "noBreakHyphen")) {
                buffer += QLatin1Char('-');
            } else if (_is(name, "br") || _is(name, "cr")) {
                // A page break leaves nothing in the text. Other breaks, also those without a
                // type, become a line feed.
                if (attr(child, "type") != QStringLiteral("page")) buffer += QLatin1Char('\n');
            } else if (_is(name, kFootnotes.reference) || _is(name, kEndnotes.reference)) {
                const NoteKind& kind = _is(name, kFootnotes.reference) ? kFootnotes : kEndnotes;
                const auto id = attr(child, "id");
                if (!scope.noteRefs || !id) continue;
                const QString key = QLatin1String(kind.prefix) + *id;
                // Passed over before the counter moves, so the numbers shown have no gaps: when
                // the second of three notes is missing, the remaining references read 1 and 2.
                if (!m_notes.contains(key)) continue;
                flush();
                Inline ref;
                // Counts references as they are met and ignores the notes' ids, so a second
                // reference to the same note gets a number of its own.
                ref.text = kind.roman ? _roman(++m_endnoteNumber) : QString::number(++m_noteNumber);
                ref.sup = true;
                ref.link = key;
                para.inlines << ref;
            } else if (_is(name, "drawing") || _is(name, "pict") || _is(name, "object")) {
                flush();
                pictures(child, para, scope);
            } else if (_is(name, "AlternateContent")) {
                // The same content in several forms: the first choice is read, never the fallback.
                const XmlElement choice = kid(child, "Choice");
                // Without a Choice the whole element is left out.
                if (!choice.isNull()) {
                    NestingGuard guard(m_depth);
                    // The buffer is shared with the outer call, so text before, inside and after
                    // the choice runs on in order.
                    runContent(choice, style, buffer, para, scope);
                }
            }
        }
    }

    // Pictures, rules and text boxes among the descendants, in document order, without
    // recursion: a text box's own content is converted as a body of its own.
    void pictures(const XmlElement& root, Para& para, Scope scope) {
        QList<XmlElement> stack;
        const auto pushChildren = [&stack](const XmlElement& e) {
            const qsizetype at = stack.size();
            // Inserting each child at the same place reverses them: a, b and c are stacked as c,
            // b, a, and takeLast then gives a first. That keeps document order.
            for (XmlElement child : e.children()) stack.insert(at, child);
        };
        pushChildren(root);
        while (!stack.isEmpty()) {
            const XmlElement e = stack.takeLast();
            const QByteArrayView name = localName(e.qualifiedNameUtf8());
            if (_is(name, "blip")) {
                auto id = attr(e, "embed");
                // A linked picture is used only when none is embedded, and it is found only if its
                // relationship is internal.
                if (!id) id = attr(e, "link");
                if (!scope.inCell) addImage(id, para.pending);
            } else if (_is(name, "imagedata")) {
                if (!scope.inCell) addImage(attr(e, "id"), para.pending);
            } else if (_is(name, "rect")) {
                if (!scope.inCell && attr(e, "hr") == QStringLiteral("t"))
                    para.pending << makeBreak();
            } else if (_is(name, "txbxContent")) {
                // The box gets a scope of its own. Anchors are off because para.pending is not the
                // body's list, and inCell is off, so a picture in a text box gives a block even
                // inside a table cell.
                convertBody(e, para.pending, {false, scope.noteRefs, false});
                // The box's descendants must not be stacked as well, or its pictures would be
                // added twice.
                continue;
            } else if (_is(name, "AlternateContent")) {
                const XmlElement choice = kid(e, "Choice");
                if (!choice.isNull()) pushChildren(choice);
                // Keeps the Fallback off the stack, which usually holds the same picture in an
                // older form and would repeat it.
                continue;
            }
            pushChildren(e);
        }
    }

    void addImage(const std::optional<QString>& relId, QList<BlockPtr>& pending) {
        if (!relId) return;
        const auto target = m_rels->constFind(*relId);
        // Ids of external targets end here too, because readRels leaves them out.
        if (target == m_rels->constEnd()) return;
        const QString lower = target->toLower();
        // Windows metafiles give no block and are not unpacked.
        if (lower.endsWith(QLatin1String(".emf")) || lower.endsWith(QLatin1String(".wmf"))) return;
        // Targets are written relative to the "word" folder, where the notes parts lie as well.
        // "media/image1.png" thus becomes "word/media/image1.png", the name of the entry in the
        // package.
        const QString key = resolveZipPath(QStringLiteral("word"), safeDecode(*target));
        // A picture used several times is unpacked and stored once, but gets a block at each
        // place.
        if (!m_images.contains(key)) {
            const auto bytes = m_pack.read(key);
            // A missing entry gives no block, so each image block has its bytes in m_images.
            if (!bytes) return;
            m_images.insert(key, *bytes);
        }
        pending << makeImage(key);
    }

    const ZipPack& m_pack;
    StyleTable m_styles;
    QHash<QString, ParaStyle> m_paraStyles;  // by style id
    ParaStyle m_unstyled;                    // paragraphs without a style: nothing special
    QList<BlockPtr> m_blocks;
    AnchorMap m_anchors;
    NoteMap m_notes;
    ImageMap m_images;
    std::vector<HeadingMark> m_headings;
    RelTable m_documentRels;
    RelTable m_footnoteRels;
    RelTable m_endnoteRels;
    // Points into this very object, so a copied Converter would go on reading the table of the
    // first one.
    const RelTable* m_rels = &m_documentRels;
    // The two kinds are counted separately, each through the whole document and its tables and
    // text boxes.
    int m_noteNumber = 0;
    int m_endnoteNumber = 0;
    int m_depth = 0;
};

BookDocument _parse(const ZipPack& pack, QByteArray documentBytes, const QString& fileName) {
    // A malformed core part fails the whole book here, unlike malformed styles, relationships or
    // notes, which are passed over.
    const BookMeta meta = readCore(pack, fileName);
    Converter converter(pack, readStyles(pack));
    converter.loadRels();
    XmlDocument doc = parseXml(std::move(documentBytes));
    const XmlElement body = kid(doc.root(), "body");
    if (body.isNull()) throw noBody();
    converter.loadFootnotes();
    // With the document as owner, converted paragraphs are freed as the walk goes on, so the full
    // tree and the full block list need not be in memory together.
    converter.convertBody(body, converter.blocks(), kBody, &doc);
    return converter.finish(meta);
}

}  // namespace

BookDocument parseDocx(const QByteArray& bytes, const QString& fileName) {
    const ZipPack pack = ZipPack::open(bytes, QStringLiteral("DOCX"));
    std::optional<QByteArray> document = pack.read(QStringLiteral("word/document.xml"));
    if (!document) throw noBody();
    try {
        // The bytes are moved along so that nobody else holds them and parseXml can work in place.
        // Syntax errors that get this far come from the document or the core part.
        return _parse(pack, *std::move(document), fileName);
    } catch (const XmlSyntaxError&) {
        throw brokenXml();
    }
}

// Reports a failure by the same exceptions as parseDocx and gives no result when the file passes.
void checkDocx(const QByteArray& bytes, const QString& fileName) {
    const ZipPack pack = ZipPack::open(bytes, QStringLiteral("DOCX"));
    // Kept and not moved away, since a deeply nested document is parsed a second time below.
    const auto document = pack.read(QStringLiteral("word/document.xml"));
    if (!document) throw noBody();
    // The small parts the converter reads whole: no larger than an entry may unpack to, by
    // what they really unpack to.
    for (const char* part :
         {"word/styles.xml", "word/_rels/document.xml.rels", kFootnotes.rels, kEndnotes.rels})
        (void)pack.measure(QString::fromLatin1(part));
    try {
        bool deep = false;
        {
            // The inner block frees this tree before a full conversion builds its own.
            const XmlDocument doc = parseXml(*document);
            const XmlElement body = kid(doc.root(), "body");
            if (body.isNull()) throw noBody();
            deep = nestsDeeperThan(body, kMaxMarkupDepth);
        }
        for (const NoteKind* kind : {&kFootnotes, &kEndnotes}) {
            const auto notes = pack.read(QString::fromLatin1(kind->part));
            // Once deep nesting is known the conversion runs anyway, so the remaining notes need
            // no walk.
            if (!notes || deep) continue;
            try {
                deep = nestsDeeperThan(parseXml(*notes).root(), kMaxMarkupDepth);
            } catch (const XmlSyntaxError&) {
                // A malformed notes part counts as absent.
            }
        }
        // Run only for the exceptions it may raise; the book it builds is dropped.
        if (deep) (void)_parse(pack, *document, fileName);
    } catch (const XmlSyntaxError&) {
        throw brokenXml();
    }
}

#include "formats/fb2/fb2_parser.h"

#include <QHash>
#include <algorithm>

#include "formats/fb2/fb2_binary.h"
#include "formats/fb2/fb2_inlines.h"
#include "formats/fb2/fb2_meta.h"
#include "formats/fb2/fb2_xml.h"
#include "formats/inline_picture.h"
#include "formats/markup_depth.h"
#include "formats/nesting_guard.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"

namespace {

using namespace fb2;

// Converts the bodies of one document; blocks go to the book or, while a note is read, to
// that note's own list.
class Fb2Builder {
public:
    // `doc` holds the bodies; each part of them is freed once converted.
    Fb2Builder(XmlDocument& doc, BinaryLookup binaryText)
        : m_doc(doc), m_binaryText(std::move(binaryText)) {}

    void mainBody(const XmlElement& body) {
        for (XmlElement e = body.firstChild(); e;) {
            const QString n = name(e);
            if (n == u"title") {
                if (BlockPtr heading = _headingFrom(e, 1)) m_blocks.append(std::move(heading));
            } else if (n == u"section") {
                _section(e, 1);
            } else {
                _block(e, ParaKind::normal);
            }
            e = _done(body, e);
        }
    }

    void notesBody(const XmlElement& body) {
        m_collectAnchors = false;
        for (XmlElement e = body.firstChild(); e;) {
            if (name(e) == u"section") _note(e);
            e = _done(body, e);
        }
        m_collectAnchors = true;
    }

    BookDocument document(BookMeta meta) const {
        return BookDocument(std::move(meta), m_blocks, m_toc.build(), m_notes, _clampedAnchors(),
                            m_images);
    }

private:
    // Frees the body's nodes up to the element after `converted` and gives that element.
    XmlElement _done(const XmlElement& body, const XmlElement& converted) {
        const XmlElement next = converted.nextSibling();
        m_doc.dropChildren(body, next);
        return next;
    }

    // An anchor never points past the last block; a book without blocks has none.
    AnchorMap _clampedAnchors() const {
        const int n = int(m_blocks.size());
        if (n == 0) return {};
        AnchorMap result = m_anchors;
        for (auto it = result.begin(); it != result.end(); ++it)
            it.value() = std::min(it.value(), n - 1);
        return result;
    }

    void _section(const XmlElement& section, int depth) {
        const NestingGuard guard(m_depth);
        _anchor(section);
        for (XmlElement e : section.children()) {
            const QString n = name(e);
            if (n == u"title") {
                BlockPtr heading = _headingFrom(e, depth);
                if (!heading) continue;
                const QString title = oneLineTitle(heading->text());
                // Headings inside notes have no place in the book's contents.
                if (!title.isEmpty() && m_collectAnchors)
                    m_toc.add(title, std::clamp(depth, 1, 6), int(m_blocks.size()));
                m_blocks.append(std::move(heading));
            } else if (n == u"section") {
                _section(e, depth + 1);
            } else if (n == u"annotation") {
                for (XmlElement a : e.children()) _block(a, ParaKind::normal);
            } else {
                _block(e, ParaKind::normal);
            }
        }
    }

    void _block(const XmlElement& element, ParaKind kind) {
        const NestingGuard guard(m_depth);
        _anchor(element);
        const QString n = name(element);
        if (n == u"p") {
            _para(element, kind);
        } else if (n == u"subtitle") {
            _para(element, ParaKind::subtitle);
        } else if (n == u"text-author") {
            _para(element, ParaKind::textAuthor);
        } else if (n == u"v") {
            _para(element, ParaKind::poem);
        } else if (n == u"empty-line") {
            _break();
        } else if (n == u"image") {
            _image(element);
        } else if (n == u"poem") {
            _poem(element);
        } else if (n == u"cite") {
            for (XmlElement e : element.children()) _block(e, ParaKind::cite);
        } else if (n == u"epigraph") {
            for (XmlElement e : element.children()) _block(e, ParaKind::epigraph);
        } else if (n == u"table") {
            _table(element);
        } else if (n == u"section") {
            _section(element, 1);
        }
    }

    // A scene break separates text: a run of empty lines gives one, and none stands before
    // the first block of the body or of a note.
    void _break() {
        if (!m_blocks.isEmpty() && !blockAs<BreakBlock>(m_blocks.last()))
            m_blocks.append(makeBreak());
    }

    void _para(const XmlElement& element, ParaKind kind) {
        QList<Inline> runs = inlines(
            element, m_depth, [this](const XmlElement& image) { return _linePicture(image); });
        if (runs.isEmpty()) return;
        // Pictures with nothing beside them stand on lines of their own, centred.
        const bool onlyPictures = std::all_of(runs.cbegin(), runs.cend(), [](const Inline& run) {
            return run.image || run.text.trimmed().isEmpty();
        });
        if (onlyPictures) {
            for (const Inline& run : runs)
                if (run.image) m_blocks.append(makeImage(*run.image));
            return;
        }
        m_blocks.append(makeParagraph(std::move(runs), kind));
    }

    // The key of a picture inside a paragraph that is small enough to stand in its line;
    // other pictures inside paragraphs are left out, and their bytes are not kept.
    std::optional<QString> _linePicture(const XmlElement& element) {
        const std::optional<QString> reference = href(element);
        if (!reference || !reference->startsWith(u'#')) return std::nullopt;
        const QString id = reference->mid(1);
        auto known = m_linePictures.constFind(id);
        if (known == m_linePictures.cend()) {
            bool small = false;
            if (const auto stored = m_images.constFind(id); stored != m_images.cend()) {
                small = isInlinePicture(*stored);
            } else if (const std::optional<QString> text = m_binaryText(id)) {
                std::optional<QByteArray> bytes = decodeBase64(*text);
                small = bytes && isInlinePicture(*bytes);
                if (small) m_images.insert(id, std::move(*bytes));
            }
            known = m_linePictures.insert(id, small);
        }
        return *known ? std::optional<QString>(id) : std::nullopt;
    }

    void _poem(const XmlElement& poem) {
        int stanzas = 0;
        for (XmlElement e : poem.children()) {
            const QString n = name(e);
            if (n == u"title") {
                _para(e, ParaKind::subtitle);
            } else if (n == u"epigraph") {
                _block(e, ParaKind::normal);
            } else if (n == u"stanza") {
                if (stanzas > 0) _break();
                for (XmlElement line : e.children()) _block(line, ParaKind::poem);
                ++stanzas;
            } else if (n == u"text-author") {
                _para(e, ParaKind::textAuthor);
            } else if (n == u"date") {
                _para(e, ParaKind::poem);
            }
        }
    }

    // Every row below the table, nested tables' rows included, as "cell | cell".
    void _table(const XmlElement& table) {
        QList<XmlElement> pending;  // depth-first, document order, without recursion
        for (XmlElement e : table.children()) pending.append(e);
        std::reverse(pending.begin(), pending.end());
        while (!pending.isEmpty()) {
            const XmlElement e = pending.takeLast();
            if (name(e) == u"tr") {
                QStringList cells;
                for (XmlElement cell : e.children()) {
                    const QString text = cleanText(cell);
                    if (!text.isEmpty()) cells.append(text);
                }
                const QString row = cells.join(QStringLiteral(" | "));
                if (!row.isEmpty()) m_blocks.append(makeParagraph({Inline{row}}, ParaKind::normal));
            }
            const qsizetype at = pending.size();
            for (XmlElement c : e.children()) pending.append(c);
            std::reverse(pending.begin() + at, pending.end());
        }
    }

    void _image(const XmlElement& element) {
        if (const std::optional<QString> id = _load(element)) m_blocks.append(makeImage(*id));
    }

    // The image key of a picture element whose bytes the book holds, read into the images
    // once.
    std::optional<QString> _load(const XmlElement& element) {
        const std::optional<QString> reference = href(element);
        if (!reference || !reference->startsWith(u'#')) return std::nullopt;
        const QString id = reference->mid(1);
        if (!m_images.contains(id)) {
            const std::optional<QString> text = m_binaryText(id);
            std::optional<QByteArray> bytes = text ? decodeBase64(*text) : std::nullopt;
            if (!bytes) return std::nullopt;
            m_images.insert(id, std::move(*bytes));
        }
        return id;
    }

    // The title's paragraphs (empty lines left out), each on a line of its own: joined by line
    // breaks, one character each like the space of a one-line title; null when empty.
    BlockPtr _headingFrom(const XmlElement& title, int level) {
        QList<Inline> runs;
        for (XmlElement e : title.children()) {
            if (name(e) == u"empty-line") continue;
            const QList<Inline> r = inlines(e, m_depth);
            if (r.isEmpty()) continue;
            if (!runs.isEmpty()) runs.append(Inline{QStringLiteral("\n")});
            runs.append(r);
        }
        if (runs.isEmpty()) return nullptr;
        return makeHeading(std::clamp(level, 1, 6), std::move(runs));
    }

    void _anchor(const XmlElement& element) {
        if (!m_collectAnchors) return;
        const std::optional<QString> id = element.attribute("id");
        if (id && !m_anchors.contains(*id)) m_anchors.insert(*id, int(m_blocks.size()));
    }

    // One note section: its own blocks, without its title; nested sections are notes of
    // their own.
    void _note(const XmlElement& section) {
        const NestingGuard guard(m_depth);
        const std::optional<QString> id = section.attribute("id");
        QList<BlockPtr> kept;
        kept.swap(m_blocks);
        for (XmlElement e : section.children()) {
            const QString n = name(e);
            if (n == u"title") continue;
            if (n == u"section") {
                _note(e);
            } else {
                _block(e, ParaKind::normal);
            }
        }
        QList<BlockPtr> collected;
        collected.swap(m_blocks);
        m_blocks.swap(kept);
        if (id && !collected.isEmpty()) m_notes.insert(*id, std::move(collected));
    }

    XmlDocument& m_doc;
    BinaryLookup m_binaryText;
    QList<BlockPtr> m_blocks;
    TocCollector m_toc;
    NoteMap m_notes;
    AnchorMap m_anchors;
    ImageMap m_images;
    QHash<QString, bool> m_linePictures;
    bool m_collectAnchors = true;
    int m_depth = 0;
};

}  // namespace

BookDocument parseFb2(QByteArray bytes, const QString& fileName) {
    XmlDocument doc = parseRootBytes(std::move(bytes));
    const XmlElement root = doc.root();
    const QHash<QString, XmlElement> binaries = binaryTable(root);
    const BinaryLookup binaryText = [&binaries](const QString& id) -> std::optional<QString> {
        const auto it = binaries.constFind(id);
        if (it == binaries.constEnd()) return std::nullopt;
        return it.value().text();
    };
    BookMeta meta = parseMeta(child(root, u"description"), binaryText, fileName);

    Fb2Builder builder(doc, binaryText);
    bool first = true;
    for (XmlElement e : root.children()) {
        if (name(e) != u"body") continue;
        if (first) {
            builder.mainBody(e);
        } else {
            builder.notesBody(e);
        }
        first = false;
    }
    return builder.document(std::move(meta));
}

void checkFb2(const QByteArray& bytes, const QString& fileName) {
    const XmlDocument doc = parseRootBytes(bytes);
    if (nestsDeeperThan(doc.root(), kMaxMarkupDepth)) (void)parseFb2(bytes, fileName);
}

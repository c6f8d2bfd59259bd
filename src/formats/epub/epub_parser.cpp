#include "formats/epub/epub_parser.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "formats/book_parse_exception.h"
#include "formats/epub/epub_package.h"
#include "formats/epub/epub_toc.h"
#include "formats/html/html_blocks.h"
#include "formats/html/html_parser.h"
#include "formats/html/html_tree.h"
#include "formats/nesting_guard.h"
#include "formats/text_util.h"
#include "formats/xml_document.h"
#include "l10n/epub_messages.h"
#include "l10n/l10n.h"

namespace {

struct _SpineDoc {
    EpubItem item;
    HtmlTree tree;
};

bool _isHtmlItem(const EpubItem& item) {
    const QString type = item.mediaType.toLower();
    if (type.contains(QLatin1String("html")) || type == u"text/xml") return true;
    const QString path = item.path.toLower();
    return path.endsWith(QLatin1String(".xhtml")) || path.endsWith(QLatin1String(".html")) ||
           path.endsWith(QLatin1String(".htm"));
}

bool _mayBeInMark(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'[' || c == u']' || c == u'(' || c == u')' || c == u'*' ||
           c == u'\u2020' || c == u'\u2021' || isTrimSpace(c);
}

// Whether the element's trimmed plain text is a note mark: "12", "[3]", "(4)", "*", "†".
bool _looksLikeNoteMark(const HNode& element) {
    static const QRegularExpression re(
        QStringLiteral("^[\\[\\(]?[0-9]{1,3}[\\]\\)]?\\z|^[*\u2020\u2021]+\\z"));
    QString text;
    for (const HNode* n = element.firstChild(); n;) {
        if (n->isText()) {
            // Any other character rules the mark out: stop before reading further.
            for (const QChar c : n->text())
                if (!_mayBeInMark(c.unicode())) return false;
            text += n->text();
        }
        if (n->firstChild()) {
            n = n->firstChild();
            continue;
        }
        while (n != &element && !n->nextSibling()) n = n->parent();
        n = n == &element ? nullptr : n->nextSibling();
    }
    return re.match(trimText(text)).hasMatch();
}

// Visits every element below `root` in document order, with whether a "sup" encloses it.
template <typename Visit>
void _walkElements(const HNode& root, Visit&& visit) {
    const HNode* node = root.firstChild();
    int sups = 0;
    while (node) {
        if (node->isElement()) {
            visit(*node, sups > 0);
            if (node->firstChild()) {
                if (node->tag() == u"sup") ++sups;
                node = node->firstChild();
                continue;
            }
        }
        while (node != &root && !node->nextSibling()) {
            node = node->parent();
            if (node != &root && node->tag() == u"sup") --sups;
        }
        node = node == &root ? nullptr : node->nextSibling();
    }
}

// Fails as ZipPack would once the documents together record more than the archive limit.
void _checkRecordedTotal(const ZipPack& zip, const std::vector<EpubItem>& items, qint64 limit) {
    qint64 total = 0;
    for (const EpubItem& item : items) {
        const std::optional<ZipPack::Recorded> recorded = zip.recorded(item.path);
        if (!recorded) continue;
        if (recorded->size > limit - total) throw ZipPack::tooBigInArchive(recorded->name);
        total += recorded->size;
    }
}

class _Parser {
public:
    _Parser(const ZipPack& zip, const QString& fileName) : m_zip(zip), m_fileName(fileName) {}

    BookDocument run(const ZipLimits& limits);

private:
    std::optional<QString> _link(const QString& docPath, const QString& href) const {
        const std::optional<EpubTarget> target = resolveEpubLink(docPath, href);
        return target ? std::optional<QString>(target->key()) : std::nullopt;
    }
    std::optional<QString> _image(const QString& docPath, const QString& reference);
    const HNode* _element(const EpubTarget& target) const;
    void _addNote(const QString& docPath, const HNode& element);
    void _indexIds(const _SpineDoc& doc);
    void _findNotes();
    NoteMap _convertNotes();
    HtmlContext _context(const QString& docPath);

    const ZipPack& m_zip;
    const QString& m_fileName;
    std::vector<_SpineDoc> m_docs;
    QHash<QString, QHash<QString, const HNode*>> m_ids;  // document path -> id -> first element
    QList<std::pair<QString, QString>> m_noteOrder;      // (key, document path) as registered
    QHash<QString, const HNode*> m_noteNodes;
    QSet<const HNode*> m_noteSet;
    QSet<const HNode*> m_containers;
    ImageMap m_images;
    QSet<QString> m_missingImages;
};

std::optional<QString> _Parser::_image(const QString& docPath, const QString& reference) {
    if (reference.startsWith(QLatin1String("data:"))) return std::nullopt;
    QString ref = reference;
    const qsizetype hash = ref.indexOf(u'#');
    if (hash >= 0) ref.truncate(hash);
    const qsizetype query = ref.indexOf(u'?');
    if (query >= 0) ref.truncate(query);
    const QString key = resolveZipPath(zipDir(docPath), safeDecode(ref));
    if (m_images.contains(key)) return key;
    if (m_missingImages.contains(key)) return std::nullopt;
    std::optional<QByteArray> bytes = m_zip.read(key);
    if (!bytes) {
        m_missingImages.insert(key);
        return std::nullopt;
    }
    m_images.insert(key, std::move(*bytes));
    return key;
}

const HNode* _Parser::_element(const EpubTarget& target) const {
    if (target.fragment.isEmpty()) return nullptr;
    const auto doc = m_ids.constFind(target.path);
    if (doc == m_ids.cend()) return nullptr;
    const HNode* found = doc->value(target.fragment);
    if (!found || found->tag() == u"body" || found->tag() == u"html") return nullptr;
    return found;
}

void _Parser::_addNote(const QString& docPath, const HNode& element) {
    const QString* id = element.attr(u"id");
    if (!id || id->isEmpty()) return;
    const QString key = docPath + u'#' + *id;
    if (!m_noteNodes.contains(key)) {
        m_noteNodes.insert(key, &element);
        m_noteOrder.append({key, docPath});
    }
    m_noteSet.insert(&element);
}

// The note search looks at ancestors and subtrees, so a tree deeper than the markup limit
// is refused here as the writer would refuse it, before that search could turn quadratic.
void _Parser::_indexIds(const _SpineDoc& doc) {
    QHash<QString, const HNode*>& ids = m_ids[doc.item.path];
    const HNode* root = &doc.tree.root();
    const HNode* node = root->firstChild();
    int depth = 1;
    while (node) {
        if (node->isElement()) {
            if (depth > kMaxMarkupDepth) throw NestingTooDeepError();
            const QString* id = node->attr(u"id");
            if (id && !id->isEmpty() && !ids.contains(*id)) ids.insert(*id, node);
            if (node->firstChild()) {
                node = node->firstChild();
                ++depth;
                continue;
            }
        }
        while (node != root && !node->nextSibling()) {
            node = node->parent();
            --depth;
        }
        node = node == root ? nullptr : node->nextSibling();
    }
}

void _Parser::_findNotes() {
    static const QSet<QString> singles{
        QStringLiteral("footnote"),     QStringLiteral("endnote"),     QStringLiteral("rearnote"),
        QStringLiteral("doc-footnote"), QStringLiteral("doc-endnote"), QStringLiteral("doc-rearnote")};
    static const QSet<QString> containers{
        QStringLiteral("footnotes"),     QStringLiteral("endnotes"),     QStringLiteral("rearnotes"),
        QStringLiteral("doc-footnotes"), QStringLiteral("doc-endnotes"), QStringLiteral("doc-rearnotes")};
    for (const _SpineDoc& doc : m_docs) {
        const QString& path = doc.item.path;
        const HNode& root = doc.tree.root();
        // Elements with an li or aside below them, found bottom-up once.
        QSet<const HNode*> withItems;
        for (const HNode& e : root.descendants()) {
            if (e.tag() != u"li" && e.tag() != u"aside") continue;
            for (const HNode* p = e.parent(); p && !p->isRoot() && !withItems.contains(p); p = p->parent())
                withItems.insert(p);
        }
        // Last element of the container whose li and aside items were taken: a container
        // inside it has no item that is not registered already.
        const HNode* coverEnd = nullptr;
        _walkElements(root, [&](const HNode& e, bool underSup) {
            const bool covered = coverEnd != nullptr;
            if (&e == coverEnd) coverEnd = nullptr;
            bool single = false, container = false, noteRef = false;
            for (const QString& token : epubTypes(e)) {
                single = single || singles.contains(token);
                container = container || containers.contains(token);
                noteRef = noteRef || token == u"noteref" || token == u"doc-noteref";
            }
            if (single) _addNote(path, e);
            if (container) {
                m_containers.insert(&e);
                if (!withItems.contains(&e)) {
                    for (const HNode& c : e.children())
                        if (c.isElement()) _addNote(path, c);
                } else if (!covered) {
                    const HNode* last = &e;
                    for (const HNode& d : e.descendants()) {
                        last = &d;
                        if (&d != &e && (d.tag() == u"li" || d.tag() == u"aside")) _addNote(path, d);
                    }
                    coverEnd = last;
                }
            }
            if (e.tag() != u"a") return;
            const QString* href = e.attr(u"href");
            if (!href) return;
            const std::optional<EpubTarget> target = resolveEpubLink(path, *href);
            const HNode* marked = target ? _element(*target) : nullptr;
            if (!marked) return;
            if (noteRef || marked->tag() == u"aside" ||
                (target->path != path && (underSup || _looksLikeNoteMark(e))))
                _addNote(target->path, *marked);
        });
    }
}

HtmlContext _Parser::_context(const QString& docPath) {
    HtmlContext ctx;
    ctx.path = docPath;
    ctx.resolveLink = [this, docPath](const QString& href) { return _link(docPath, href); };
    ctx.resolveImage = [this, docPath](const QString& src) { return _image(docPath, src); };
    return ctx;
}

NoteMap _Parser::_convertNotes() {
    NoteMap notes;
    for (const auto& [key, docPath] : std::as_const(m_noteOrder)) {
        HtmlContext ctx = _context(docPath);
        ctx.skip = [](const HNode& n) {
            if (n.tag() != u"a") return false;
            const QStringList types = epubTypes(n);
            return types.contains(u"backlink") || types.contains(u"doc-backlink") ||
                   n.attrOr(u"class").contains(QLatin1String("footnote-back"));
        };
        QList<BlockPtr> blocks = HtmlBlockWriter::convertFragment(*m_noteNodes.value(key), ctx);
        if (!blocks.isEmpty()) notes.insert(key, std::move(blocks));
    }
    return notes;
}

BookDocument _Parser::run(const ZipLimits& limits) {
    const EpubPackage package = openEpubPackage(m_zip, m_fileName);

    std::vector<EpubItem> htmlItems;
    for (const EpubItem& item : package.spine)
        if (_isHtmlItem(item)) htmlItems.push_back(item);
    // Refuse an archive whose documents together unpack to too much before holding any of them.
    _checkRecordedTotal(m_zip, htmlItems, limits.totalBytes);

    for (const EpubItem& item : htmlItems) {
        std::optional<QByteArray> content = m_zip.read(item.path);
        if (!content) continue;
        HtmlTree tree = parseHtmlTree(decodeHtmlBytes(*content));
        content.reset();
        m_docs.push_back({item, std::move(tree)});
    }
    if (m_docs.empty()) throw BookParseException(L10n::current().text(msg::epubNoChapters));

    for (const _SpineDoc& doc : m_docs) _indexIds(doc);
    _findNotes();

    HtmlBlockWriter writer;
    for (const _SpineDoc& doc : m_docs) {
        HtmlContext ctx = _context(doc.item.path);
        ctx.skip = [this](const HNode& n) { return m_noteSet.contains(&n) || m_containers.contains(&n); };
        writer.addDocument(doc.tree.root(), ctx);
    }
    if (writer.blocks().isEmpty()) throw BookParseException(L10n::current().text(msg::epubNoText));

    const NoteMap notes = _convertNotes();
    const AnchorMap anchors = clampAnchors(writer.anchors(), int(writer.blocks().size()));
    QList<TocEntry> toc = buildEpubToc(m_zip, package, anchors, writer.headings());
    QList<BlockPtr> blocks = dropDanglingLinks(writer.blocks(), anchors, notes);
    return BookDocument(package.meta, std::move(blocks), std::move(toc), notes, anchors, m_images);
}

}  // namespace

BookDocument parseEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits) {
    const ZipPack zip = ZipPack::open(bytes, QStringLiteral("EPUB"), limits);
    try {
        return _Parser(zip, fileName).run(limits);
    } catch (const XmlSyntaxError&) {
        throw BookParseException(L10n::current().text(msg::epubMarkupBroken));
    }
}

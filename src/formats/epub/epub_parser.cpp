#include "formats/epub/epub_parser.h"

#include <zip.h>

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

bool _looksLikeNoteMark(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^[\\[\\(]?[0-9]{1,3}[\\]\\)]?\\z|^[*\u2020\u2021]+\\z"));
    return re.match(trimText(text)).hasMatch();
}

bool _hasSupAncestor(const HNode& element) {
    for (const HNode* p = element.parent(); p; p = p->parent())
        if (p->tag() == u"sup") return true;
    return false;
}

// Recorded uncompressed sizes by normalised entry name, as the archive's directory gives them.
class _RecordedSizes {
public:
    explicit _RecordedSizes(const QByteArray& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source =
            zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        zip_error_fini(&error);
        if (!archive) {
            if (source) zip_source_free(source);
            return;
        }
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_SIZE) || !st.name)
                continue;
            const QString recorded = QString::fromUtf8(st.name);
            QString name = recorded;
            name.replace(u'\\', u'/');
            while (name.startsWith(u'/')) name.remove(0, 1);
            const _Size size{recorded, qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX / 4)))};
            if (!m_exact.contains(name)) m_exact.insert(name, size);
            const QString lower = name.toLower();
            if (!m_lower.contains(lower)) m_lower.insert(lower, size);
        }
        zip_discard(archive);
    }

    // Fails as ZipPack would once the documents together pass the archive limit.
    void checkTotal(const std::vector<EpubItem>& items, qint64 limit) const {
        qint64 total = 0;
        for (const EpubItem& item : items) {
            const _Size* size = _find(item.path);
            if (!size) continue;
            total += size->bytes;
            if (total > limit) throw ZipPack::tooBigInArchive(size->name);
        }
    }

private:
    struct _Size {
        QString name;
        qint64 bytes = 0;
    };
    const _Size* _find(const QString& path) const {
        auto it = m_exact.constFind(path);
        if (it != m_exact.cend()) return &*it;
        it = m_lower.constFind(path.toLower());
        return it != m_lower.cend() ? &*it : nullptr;
    }

    QHash<QString, _Size> m_exact;
    QHash<QString, _Size> m_lower;
};

class _Parser {
public:
    _Parser(const ZipPack& zip, const QString& fileName) : m_zip(zip), m_fileName(fileName) {}

    BookDocument run(const QByteArray& bytes, const ZipLimits& limits);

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
        for (const HNode& e : doc.tree.root().descendants()) {
            if (e.isRoot()) continue;
            bool single = false, container = false, noteRef = false;
            for (const QString& token : epubTypes(e)) {
                single = single || singles.contains(token);
                container = container || containers.contains(token);
                noteRef = noteRef || token == u"noteref" || token == u"doc-noteref";
            }
            if (single) _addNote(path, e);
            if (container) {
                m_containers.insert(&e);
                QList<const HNode*> items;
                for (const HNode& d : e.descendants())
                    if (&d != &e && (d.tag() == u"li" || d.tag() == u"aside")) items.append(&d);
                if (items.isEmpty())
                    for (const HNode& c : e.children())
                        if (c.isElement()) items.append(&c);
                for (const HNode* item : std::as_const(items)) _addNote(path, *item);
            }
            if (e.tag() != u"a") continue;
            const QString* href = e.attr(u"href");
            if (!href) continue;
            const std::optional<EpubTarget> target = resolveEpubLink(path, *href);
            const HNode* marked = target ? _element(*target) : nullptr;
            if (!marked) continue;
            if (noteRef || marked->tag() == u"aside" ||
                (target->path != path && (_looksLikeNoteMark(e.plainText()) || _hasSupAncestor(e))))
                _addNote(target->path, *marked);
        }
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

BookDocument _Parser::run(const QByteArray& bytes, const ZipLimits& limits) {
    const EpubPackage package = openEpubPackage(m_zip, m_fileName);

    std::vector<EpubItem> htmlItems;
    for (const EpubItem& item : package.spine)
        if (_isHtmlItem(item)) htmlItems.push_back(item);
    // Refuse an archive whose documents together unpack to too much before holding any of them.
    _RecordedSizes(bytes).checkTotal(htmlItems, limits.totalBytes);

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
        return _Parser(zip, fileName).run(bytes, limits);
    } catch (const XmlSyntaxError&) {
        throw BookParseException(L10n::current().text(msg::epubMarkupBroken));
    }
}

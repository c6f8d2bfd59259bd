#include "formats/epub/epub_parser.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/book_parse_exception.h"
#include "formats/epub/epub_package.h"
#include "formats/epub/epub_toc.h"
#include "formats/html/html_blocks.h"
#include "formats/html/html_parser.h"
#include "formats/html/html_tree.h"
#include "formats/inline_picture.h"
#include "formats/parse_pool.h"
#include "formats/text_util.h"
#include "formats/xml_document.h"
#include "l10n/epub_messages.h"
#include "l10n/l10n.h"

namespace {

// An element found by its id, with its place in its document's element order.
struct Indexed {
    const HNode* node = nullptr;
    int order = 0;
};

struct SpineDoc {
    EpubItem item;
    HtmlTree tree;
    QHash<QString, Indexed> ids;   // id -> first element; moved to the parser's index
    QSet<const HNode*> withItems;  // elements with an li or aside below them
    bool plainLinks = false;       // holds an a with an href that is no note reference
};

bool _isHtmlItem(const EpubItem& item) {
    const QString type = item.mediaType.toLower();
    if (type.contains(QLatin1String("html")) || type == u"text/xml") return true;
    const QString path = item.path.toLower();
    return path.endsWith(QLatin1String(".xhtml")) || path.endsWith(QLatin1String(".html")) ||
           path.endsWith(QLatin1String(".htm"));
}

bool _mayBeInMark(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'[' || c == u']' || c == u'(' || c == u')' ||
           c == u'*' || c == u'\u2020' || c == u'\u2021' || isTrimSpace(c);
}

// Whether the element's trimmed plain text is a note mark: "12", "[3]", "(4)", "*", "†".
// A mark is a few characters in a few nodes; a bigger subtree is none, which also keeps the
// test cheap on links that enclose the rest of a document.
bool _looksLikeNoteMark(const HNode& element) {
    static const QRegularExpression re(
        QStringLiteral("^[\\[\\(]?[0-9]{1,3}[\\]\\)]?\\z|^[*\u2020\u2021]+\\z"));
    constexpr int kMaxNodes = 64;
    QString text;
    int visited = 0;
    for (const HNode* n = element.firstChild(); n;) {
        if (++visited > kMaxNodes) return false;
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

// Visits every node below `root` in document order: `enter` for an element before its
// children, `leave` after them, `text` for a text node. Iterative, so any depth is walked.
template <typename Enter, typename Leave, typename Text>
void _walkNodes(const HNode& root, Enter&& enter, Leave&& leave, Text&& text) {
    const HNode* node = root.firstChild();
    while (node) {
        if (node->isElement()) {
            enter(*node);
            if (node->firstChild()) {
                node = node->firstChild();
                continue;
            }
            leave(*node);
        } else {
            text(*node);
        }
        while (!node->nextSibling()) {
            node = node->parent();
            if (node == &root) return;
            leave(*node);
        }
        node = node->nextSibling();
    }
}

template <typename Enter>
void _walkElements(const HNode& root, Enter&& enter) {
    _walkNodes(
        root, std::forward<Enter>(enter), [](const HNode&) {}, [](const HNode&) {});
}

enum TagFlag : unsigned {
    kTextBlock = 1,   // holds lines of text of its own; a link stands in the nearest one
    kHeading = 2,     // h1 to h6
    kSectioning = 4,  // section, article, nav, aside, header, footer, main
    kPlainBlock = 8,  // p, li, div, dd: a plain link may make a note of one in a later document
    kNoteItem = 16,   // li and aside: the items of a note container
};

unsigned _tagFlags(const QString& tag) {
    using Table = std::unordered_map<std::u16string_view, unsigned, NameHash>;
    static const Table table = [] {
        Table t;
        for (const char16_t* name :
             {u"p",       u"div",    u"li",         u"dd",      u"dt",     u"td",
              u"th",      u"tr",     u"blockquote", u"pre",     u"aside",  u"section",
              u"article", u"header", u"footer",     u"main",    u"figure", u"figcaption",
              u"caption", u"nav",    u"body",       u"address", u"center", u"table",
              u"ul",      u"ol",     u"dl"})
            t[name] |= kTextBlock;
        for (const char16_t* name : {u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"})
            t[name] |= kTextBlock | kHeading;
        for (const char16_t* name :
             {u"section", u"article", u"nav", u"aside", u"header", u"footer", u"main"})
            t[name] |= kSectioning;
        for (const char16_t* name : {u"p", u"li", u"div", u"dd"}) t[name] |= kPlainBlock;
        for (const char16_t* name : {u"li", u"aside"}) t[name] |= kNoteItem;
        return t;
    }();
    const auto found =
        table.find(std::u16string_view(QStringView(tag).utf16(), size_t(tag.size())));
    return found == table.end() ? 0 : found->second;
}

bool _hasVisibleText(const QString& text) {
    for (const QChar c : text)
        if (!isTrimSpace(c.unicode())) return true;
    return false;
}

// Whether the element carries semantic tokens at all (see epubTypes).
bool _hasTypes(const HNode& e) { return e.hasAttr(u"epub:type") || e.hasAttr(u"role"); }

bool _isNoteRef(const QStringList& types) {
    return types.contains(u"noteref") || types.contains(u"doc-noteref");
}

// What the documents together record to unpack to; fails as ZipPack would once that is more
// than the archive limit.
qint64 _checkRecordedTotal(const ZipPack& zip, const std::vector<EpubItem>& items, qint64 limit) {
    qint64 total = 0;
    for (const EpubItem& item : items) {
        const std::optional<ZipPack::Recorded> recorded = zip.recorded(item.path);
        if (!recorded) continue;
        if (recorded->size > limit - total) throw ZipPack::archiveTooBig();
        total += recorded->size;
    }
    return total;
}

// Documents that together unpack to less than this are read on one thread: for them the
// helpers' start costs more than it saves.
constexpr qint64 kParallelBytes = 256 * 1024;

class Parser {
public:
    Parser(const ZipPack& zip, const QString& fileName) : m_zip(zip), m_fileName(fileName) {}

    BookDocument run(const ZipLimits& limits, int threads);

private:
    std::optional<QString> _link(const QString& docPath, const QString& href) const {
        const std::optional<EpubTarget> target = resolveEpubLink(docPath, href);
        return target ? std::optional<QString>(target->key()) : std::nullopt;
    }
    std::optional<QString> _image(const QString& docPath, const QString& reference);
    const Indexed* _element(const EpubTarget& target) const;
    void _addNote(const QString& docPath, const HNode& element);
    static void _indexIds(SpineDoc& doc);
    // What the markup marks in one document, in document order: notes (a document path and an
    // element) and note containers (a null path).
    using Marks = std::vector<std::pair<const QString*, const HNode*>>;
    Marks _findMarkedNotes(const SpineDoc& doc) const;
    void _findLinkedNotes(const SpineDoc& doc, int spineIndex);
    bool _mayBeNote(const HNode& link, const QString& linkPath, const QString& targetPath,
                    const HNode& target) const;
    NoteMap _convertNotes(int threads);
    static QList<BlockPtr> _dropDanglingLinks(const QList<BlockPtr>& blocks,
                                              const AnchorMap& anchors, const NoteMap& notes,
                                              int threads);
    HtmlContext _context(const QString& docPath);

    const ZipPack& m_zip;
    const QString& m_fileName;
    QString m_language;
    std::vector<SpineDoc> m_docs;
    QHash<QString, QHash<QString, Indexed>> m_ids;   // document path -> id -> first element
    QHash<QString, int> m_spineIndex;                // document path -> first place in the spine
    QList<std::pair<QString, QString>> m_noteOrder;  // (key, document path) as registered
    QHash<QString, const HNode*> m_noteNodes;
    QSet<const HNode*> m_noteSet;
    QSet<const HNode*> m_containers;
    std::mutex m_imagesMutex;  // documents and notes are written side by side
    ImageMap m_images;
    QSet<QString> m_missingImages;
    // Whether each picture is small enough to stand in a line, by image key.
    QHash<QString, bool> m_inlinePictures;
};

std::optional<QString> Parser::_image(const QString& docPath, const QString& reference) {
    if (reference.startsWith(QLatin1String("data:"))) return std::nullopt;
    const QString key = epubPicturePath(docPath, reference);
    const std::lock_guard lock(m_imagesMutex);
    if (m_images.contains(key)) return key;
    if (m_missingImages.contains(key)) return std::nullopt;
    std::optional<QByteArray> bytes = readEpubPicture(m_zip, key);
    if (!bytes) {
        m_missingImages.insert(key);
        return std::nullopt;
    }
    m_images.insert(key, std::move(*bytes));
    return key;
}

const Indexed* Parser::_element(const EpubTarget& target) const {
    if (target.fragment.isEmpty()) return nullptr;
    const auto doc = m_ids.constFind(target.path);
    if (doc == m_ids.cend()) return nullptr;
    const auto found = doc->constFind(target.fragment);
    if (found == doc->cend()) return nullptr;
    const QString& tag = found->node->tag();
    if (tag == u"body" || tag == u"html") return nullptr;
    return &*found;
}

void Parser::_addNote(const QString& docPath, const HNode& element) {
    const QString* id = element.attr(u"id");
    if (!id || id->isEmpty()) return;
    const QString key = docPath + u'#' + *id;
    if (!m_noteNodes.contains(key)) {
        m_noteNodes.insert(key, &element);
        m_noteOrder.append({key, docPath});
    }
    m_noteSet.insert(&element);
}

// One walk over a document: the id index, the note container candidates and whether any
// plain link stands in it.
void Parser::_indexIds(SpineDoc& doc) {
    QHash<QString, Indexed>& ids = doc.ids;
    int order = 0;
    _walkElements(doc.tree.root(), [&](const HNode& e) {
        ++order;
        if (const QString* id = e.attr(u"id"); id && !id->isEmpty() && !ids.contains(*id))
            ids.insert(*id, Indexed{&e, order});
        if (_tagFlags(e.tag()) & kNoteItem) {
            for (const HNode* p = e.parent(); p && !p->isRoot() && !doc.withItems.contains(p);
                 p = p->parent())
                doc.withItems.insert(p);
        }
        if (!doc.plainLinks && e.tag() == u"a" && e.hasAttr(u"href"))
            doc.plainLinks = !_hasTypes(e) || !_isNoteRef(epubTypes(e));
    });
}

// Notes the markup names: single notes, note containers and the targets of note references.
Parser::Marks Parser::_findMarkedNotes(const SpineDoc& doc) const {
    static const QSet<QString> singles{
        QStringLiteral("footnote"),    QStringLiteral("endnote"),
        QStringLiteral("rearnote"),    QStringLiteral("doc-footnote"),
        QStringLiteral("doc-endnote"), QStringLiteral("doc-rearnote")};
    static const QSet<QString> containers{
        QStringLiteral("footnotes"),    QStringLiteral("endnotes"),
        QStringLiteral("rearnotes"),    QStringLiteral("doc-footnotes"),
        QStringLiteral("doc-endnotes"), QStringLiteral("doc-rearnotes")};
    const QString& path = doc.item.path;
    const HNode& root = doc.tree.root();
    const QSet<const HNode*>& withItems = doc.withItems;
    // Last element of the container whose li and aside items were taken: a container
    // inside it has no item that is not registered already.
    const HNode* coverEnd = nullptr;
    Marks marks;
    const auto addNote = [&marks](const QString& notePath, const HNode& element) {
        marks.emplace_back(&notePath, &element);
    };
    _walkElements(root, [&](const HNode& e) {
        const bool covered = coverEnd != nullptr;
        if (&e == coverEnd) coverEnd = nullptr;
        if (!_hasTypes(e)) return;
        bool single = false, container = false, noteRef = false;
        for (const QString& token : epubTypes(e)) {
            single = single || singles.contains(token);
            container = container || containers.contains(token);
            noteRef = noteRef || token == u"noteref" || token == u"doc-noteref";
        }
        if (single) addNote(path, e);
        if (container) {
            marks.emplace_back(nullptr, &e);
            if (!withItems.contains(&e)) {
                for (const HNode& c : e.children())
                    if (c.isElement()) addNote(path, c);
            } else if (!covered) {
                const HNode* last = &e;
                for (const HNode& d : e.descendants()) {
                    last = &d;
                    if (&d != &e && (d.tag() == u"li" || d.tag() == u"aside")) addNote(path, d);
                }
                coverEnd = last;
            }
        }
        if (!noteRef || e.tag() != u"a") return;
        const QString* href = e.attr(u"href");
        if (!href) return;
        const std::optional<EpubTarget> target = resolveEpubLink(path, *href);
        const Indexed* marked = target ? _element(*target) : nullptr;
        if (!marked) return;
        // The path of the document the note stands in, as the index holds it.
        addNote(m_ids.constFind(target->path).key(), *marked->node);
    });
    return marks;
}

// Whether the content of a plain link's target reads like a note and not like main text:
// no heading, no sectioning element, no more than a note's worth of markup, and no link
// into the linking document but one that leads back to the link itself (the note's own
// back-link). A target holding such a link is the reference itself, or a chapter that links
// back to the contents.
bool Parser::_mayBeNote(const HNode& link, const QString& linkPath, const QString& targetPath,
                        const HNode& target) const {
    constexpr int kMaxNoteElements = 1000;
    constexpr int kAroundLink = 8;  // elements around the link whose id a back-link may name
    const QString* linkName = link.attr(u"name");
    const auto leadsToLink = [&](const EpubTarget& back) {
        if (back.fragment.isEmpty()) return false;
        if (linkName && *linkName == back.fragment) return true;
        const auto doc = m_ids.constFind(linkPath);
        const auto found = doc == m_ids.cend() ? nullptr : doc->value(back.fragment).node;
        int steps = 0;
        for (const HNode* n = &link; n && !n->isRoot() && steps <= kAroundLink;
             n = n->parent(), ++steps)
            if (n == found) return true;
        return false;
    };
    bool ok = true;
    int elements = 0;
    for (const HNode& d : target.descendants()) {
        if (&d == &target) continue;
        if (++elements > kMaxNoteElements || (_tagFlags(d.tag()) & (kHeading | kSectioning)))
            return false;
        if (d.tag() != u"a") continue;
        const QString* href = d.attr(u"href");
        const std::optional<EpubTarget> back =
            href ? resolveEpubLink(targetPath, *href) : std::nullopt;
        if (back && back->path == linkPath && !leadsToLink(*back)) ok = false;
    }
    return ok;
}

// Notes made by the look of plain links. Only a link that looks like a note mark (digits,
// "[2]", "*", or inside a sup) makes a note, and only of a target that lies ahead in the
// reading order: a p, li, div or dd in a later document, or an aside later in the same or a
// later document. These make none: a link inside a note, a note container, a nav element or
// the navigation document; a back-link by its markup; a link that opens its line of text
// (nothing but white space before it in the nearest block), as a note's own number or a
// line of a contents page does; and a link whose target `_mayBeNote` turns down.
void Parser::_findLinkedNotes(const SpineDoc& doc, int spineIndex) {
    const QString& path = doc.item.path;
    int sups = 0;
    int taken = 0;
    int order = 0;
    std::vector<bool> counted;    // per open element: whether it raised `taken`
    std::vector<bool> blockText;  // per open text block: whether text stands in it yet
    const auto consider = [&](const HNode& e) {
        const QString* href = e.attr(u"href");
        if (!href || blockText.empty() || !blockText.back()) return;
        const QStringList types = epubTypes(e);
        for (const QString& token : types)
            if (token == u"noteref" || token == u"doc-noteref" || token == u"backlink" ||
                token == u"doc-backlink")
                return;
        if (e.attrOr(u"class").contains(QLatin1String("footnote-back"))) return;
        const std::optional<EpubTarget> target = resolveEpubLink(path, *href);
        const Indexed* found = target ? _element(*target) : nullptr;
        if (!found) return;
        const QString& tag = found->node->tag();
        const bool laterDocument = m_spineIndex.value(target->path, -1) > spineIndex;
        const bool ahead = laterDocument || (target->path == path && found->order > order);
        if (!(tag == u"aside" ? ahead : (_tagFlags(tag) & kPlainBlock) && laterDocument)) return;
        if (!(sups > 0 || _looksLikeNoteMark(e))) return;
        if (_mayBeNote(e, path, target->path, *found->node)) _addNote(target->path, *found->node);
    };
    _walkNodes(
        doc.tree.root(),
        [&](const HNode& e) {
            ++order;
            const QString& tag = e.tag();
            // Notes have ids and containers semantic tokens: only those need the look-ups.
            const bool isTaken = tag == u"nav" || (e.hasAttr(u"id") && m_noteSet.contains(&e)) ||
                                 (_hasTypes(e) && m_containers.contains(&e));
            counted.push_back(isTaken);
            taken += isTaken;
            if (tag == u"sup") ++sups;
            if (taken == 0 && tag == u"a") consider(e);
            if (_tagFlags(tag) & kTextBlock) blockText.push_back(false);
        },
        [&](const HNode& e) {
            taken -= counted.back();
            counted.pop_back();
            const QString& tag = e.tag();
            if (tag == u"sup") --sups;
            if (_tagFlags(tag) & kTextBlock) {
                const bool hadText = blockText.back();
                blockText.pop_back();
                if (hadText && !blockText.empty()) blockText.back() = true;
            }
        },
        [&](const HNode& t) {
            if (!blockText.empty() && !blockText.back() && _hasVisibleText(t.text()))
                blockText.back() = true;
        });
}

HtmlContext Parser::_context(const QString& docPath) {
    HtmlContext ctx;
    ctx.path = docPath;
    ctx.resolveLink = [this, docPath](const QString& href) { return _link(docPath, href); };
    ctx.resolveImage = [this, docPath](const QString& src) { return _image(docPath, src); };
    ctx.inlinePicture = [this](const QString& key) {
        QByteArray bytes;
        {
            const std::lock_guard lock(m_imagesMutex);
            const auto known = m_inlinePictures.constFind(key);
            if (known != m_inlinePictures.cend()) return *known;
            bytes = m_images.value(key);
        }
        // The picture's size is read outside the lock; any thread reads the same answer.
        const bool inlined = isInlinePicture(bytes);
        const std::lock_guard lock(m_imagesMutex);
        m_inlinePictures.insert(key, inlined);
        return inlined;
    };
    ctx.language = m_language;
    return ctx;
}

NoteMap Parser::_convertNotes(int threads) {
    std::vector<QList<BlockPtr>> converted(size_t(m_noteOrder.size()));
    parallelFor(m_noteOrder.size(), threads, [&](qsizetype i) {
        const auto& [key, docPath] = m_noteOrder.at(i);
        HtmlContext ctx = _context(docPath);
        ctx.skip = [](const HNode& n) {
            if (n.tag() != u"a") return false;
            const QStringList types = epubTypes(n);
            return types.contains(u"backlink") || types.contains(u"doc-backlink") ||
                   n.attrOr(u"class").contains(QLatin1String("footnote-back"));
        };
        converted[size_t(i)] = HtmlBlockWriter::convertFragment(*m_noteNodes.value(key), ctx);
    });
    NoteMap notes;
    for (qsizetype i = 0; i < m_noteOrder.size(); ++i)
        if (!converted[size_t(i)].isEmpty())
            notes.insert(m_noteOrder.at(i).first, std::move(converted[size_t(i)]));
    return notes;
}

BookDocument Parser::run(const ZipLimits& limits, int threads) {
    const EpubPackage package = openEpubPackage(m_zip, m_fileName, EpubCover::skip);
    m_language = package.meta.language.value_or(QString());

    std::vector<EpubItem> htmlItems;
    for (const EpubItem& item : package.spine)
        if (_isHtmlItem(item)) htmlItems.push_back(item);
    // Refuse an archive whose documents together unpack to too much before holding any of them.
    const qint64 recorded = _checkRecordedTotal(m_zip, htmlItems, limits.totalBytes);
    if (threads <= 0) threads = recorded < kParallelBytes ? 1 : parseThreads();

    // The documents are unpacked, decoded, built into trees and indexed side by side; each
    // step of a document depends on that document alone.
    std::vector<std::optional<SpineDoc>> read(htmlItems.size());
    parallelFor(qsizetype(htmlItems.size()), threads, [&](qsizetype i) {
        std::optional<QByteArray> content = m_zip.read(htmlItems[size_t(i)].path);
        if (!content) return;
        HtmlTree tree = parseHtmlTree(decodeHtmlBytes(*content));
        content.reset();
        SpineDoc doc{htmlItems[size_t(i)], std::move(tree), {}, {}, false};
        _indexIds(doc);
        read[size_t(i)] = std::move(doc);
    });
    for (std::optional<SpineDoc>& doc : read)
        if (doc) m_docs.push_back(std::move(*doc));
    read.clear();
    if (m_docs.empty()) throw BookParseException(L10n::current().text(msg::epubNoChapters));

    // A document the spine lists twice keeps the index of its first place.
    for (size_t i = 0; i < m_docs.size(); ++i) {
        SpineDoc& doc = m_docs[i];
        if (!m_spineIndex.contains(doc.item.path)) m_spineIndex.insert(doc.item.path, int(i));
        const auto known = m_ids.find(doc.item.path);
        if (known == m_ids.end()) {
            m_ids.insert(doc.item.path, std::move(doc.ids));
            continue;
        }
        for (auto it = doc.ids.cbegin(); it != doc.ids.cend(); ++it)
            if (!known->contains(it.key())) known->insert(it.key(), it.value());
        doc.ids.clear();
    }
    // The notes the markup marks are found side by side, and registered in spine order.
    std::vector<Marks> marks(m_docs.size());
    parallelFor(qsizetype(m_docs.size()), threads,
                [&](qsizetype i) { marks[size_t(i)] = _findMarkedNotes(m_docs[size_t(i)]); });
    for (const Marks& found : marks) {
        for (const auto& [notePath, element] : found) {
            if (notePath)
                _addNote(*notePath, *element);
            else
                m_containers.insert(element);
        }
    }
    marks.clear();
    const EpubItem* nav = package.navigationItem();
    for (size_t i = 0; i < m_docs.size(); ++i) {
        const SpineDoc& doc = m_docs[i];
        if (doc.plainLinks && (!nav || doc.item.path != nav->path)) _findLinkedNotes(doc, int(i));
    }

    // Each document is written by a writer of its own, side by side, and the writers' blocks
    // are joined in spine order: a writer carries nothing from one document to the next. The
    // writers take the texts out of the trees, and a tree that holds no note and is not the
    // navigation document goes as soon as it is written.
    QSet<QString> kept;
    for (const auto& [key, docPath] : std::as_const(m_noteOrder)) kept.insert(docPath);
    if (nav) kept.insert(nav->path);
    std::vector<HtmlBlockWriter> writers(m_docs.size());
    parallelFor(qsizetype(m_docs.size()), threads, [&](qsizetype i) {
        SpineDoc& doc = m_docs[size_t(i)];
        HtmlContext ctx = _context(doc.item.path);
        // Notes have ids and containers semantic tokens: only those need the look-ups.
        ctx.skip = [this](const HNode& n) {
            return (n.hasAttr(u"id") && m_noteSet.contains(&n)) ||
                   (_hasTypes(n) && m_containers.contains(&n));
        };
        writers[size_t(i)].addDocument(doc.tree, ctx);
        if (!kept.contains(doc.item.path)) {
            const HtmlTree gone = std::move(doc.tree);
        }
    });
    std::optional<HtmlBlockWriter> writer(std::in_place);
    for (HtmlBlockWriter& part : writers) writer->append(std::move(part));
    writers.clear();
    if (writer->blocks().isEmpty()) throw BookParseException(L10n::current().text(msg::epubNoText));

    const NoteMap notes = _convertNotes(threads);
    const AnchorMap anchors = clampAnchors(writer->anchors(), int(writer->blocks().size()));
    QList<BlockPtr> blocks = _dropDanglingLinks(writer->blocks(), anchors, notes, threads);
    const QList<HtmlHeading> headings = writer->headings();
    writer.reset();

    // The trees left go side by side too (freeing their nodes is a good part of the work), but
    // the navigation document's, which gives the contents. A version-3 book reads its contents
    // from the navigation document first: one outside the spine is read and built meanwhile,
    // once most trees are gone, as they were when the contents built it, and its failure is
    // raised where the contents would have read it.
    const auto isNav = [&](const SpineDoc& doc) { return nav && doc.item.path == nav->path; };
    const bool navOutside = nav && package.version.startsWith(u'3') &&
                            std::none_of(m_docs.cbegin(), m_docs.cend(), isNav);
    const qsizetype count = qsizetype(m_docs.size());
    std::optional<HtmlTree> navTree;
    std::exception_ptr navFailure;
    parallelFor(count + (navOutside ? 1 : 0), threads, [&](qsizetype i) {
        if (i < count) {
            if (!isNav(m_docs[size_t(i)])) {
                const HtmlTree gone = std::move(m_docs[size_t(i)].tree);
            }
            return;
        }
        try {
            if (const std::optional<QByteArray> bytes = m_zip.read(nav->path))
                navTree.emplace(parseHtmlTree(decodeHtmlBytes(*bytes)));
        } catch (...) {
            navFailure = std::current_exception();
        }
    });
    if (navFailure) std::rethrow_exception(navFailure);
    const HNode* navigation = navTree ? &navTree->root() : nullptr;
    for (const SpineDoc& doc : m_docs)
        if (isNav(doc) && !navigation) navigation = &doc.tree.root();
    QList<TocEntry> toc = buildEpubToc(m_zip, package, anchors, headings, navigation);
    navTree.reset();
    for (SpineDoc& doc : m_docs) {
        if (isNav(doc)) {
            const HtmlTree gone = std::move(doc.tree);
        }
    }
    return BookDocument(package.meta, std::move(blocks), std::move(toc), notes, anchors, m_images);
}

QList<BlockPtr> Parser::_dropDanglingLinks(const QList<BlockPtr>& blocks, const AnchorMap& anchors,
                                           const NoteMap& notes, int threads) {
    // Each block on its own: pieces are done side by side, each into its own places.
    constexpr qsizetype kPiece = 1024;
    const qsizetype pieces = (blocks.size() + kPiece - 1) / kPiece;
    if (pieces <= 1) return dropDanglingLinks(blocks, anchors, notes);
    QList<BlockPtr> out(blocks.size());
    BlockPtr* const places = out.data();
    parallelFor(pieces, threads, [&](qsizetype piece) {
        const qsizetype end = std::min(blocks.size(), (piece + 1) * kPiece);
        for (qsizetype i = piece * kPiece; i < end; ++i)
            places[i] = withoutDanglingLinks(blocks[i], anchors, notes);
    });
    return out;
}

}  // namespace

BookDocument parseEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits,
                       int threads) {
    const ZipPack zip = ZipPack::open(bytes, QStringLiteral("EPUB"), limits);
    try {
        return Parser(zip, fileName).run(limits, threads);
    } catch (const XmlSyntaxError&) {
        throw BookParseException(L10n::current().text(msg::epubMarkupBroken));
    }
}

void checkEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits) {
    const ZipPack zip = ZipPack::open(bytes, QStringLiteral("EPUB"), limits);
    try {
        const EpubPackage package = openEpubPackage(zip, fileName, EpubCover::skip);
        std::vector<EpubItem> htmlItems;
        for (const EpubItem& item : package.spine)
            if (_isHtmlItem(item)) htmlItems.push_back(item);
        const qint64 recorded = _checkRecordedTotal(zip, htmlItems, limits.totalBytes);
        // The documents are unpacked as the reader unpacks them, side by side, only counted:
        // what their headers record may lie. A missing, damaged or empty one is skipped, as
        // there.
        std::atomic<bool> readable = false;
        parallelFor(qsizetype(htmlItems.size()), recorded < kParallelBytes ? 1 : parseThreads(),
                    [&](qsizetype i) {
                        if (zip.measure(htmlItems[size_t(i)].path)) readable = true;
                    });
        if (!readable) throw BookParseException(L10n::current().text(msg::epubNoChapters));
    } catch (const XmlSyntaxError&) {
        throw BookParseException(L10n::current().text(msg::epubMarkupBroken));
    }
}

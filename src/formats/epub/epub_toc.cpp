/*
 * Builds a book's contents from link lists. Navigation list items or NCX points become flat raw
 * entries with a nesting level; each link is resolved to an archive path and fragment, then looked
 * up in the anchor map for a position in the book. The two sources are tried in an order set by
 * the package version, and headings serve only when neither yields an entry. The anchor map must
 * be filled beforehand, with keys in the form EpubTarget::key gives.
 */
#include "formats/epub/epub_toc.h"

#include <optional>

#include "formats/epub/epub_package.h"
#include "formats/html/html_tree.h"
#include "formats/nesting_guard.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "formats/xml_document.h"
#include "formats/zip/zip_pack.h"

namespace {

// One entry as the navigation file writes it.
struct RawEntry {
    int level = 1;
    QString src;
    QString title;
};

// Appends an item before walking its sublists, so `out` stays in reading order. `level` is the
// level of the contents entry, while `depth` is the guard's counter, shared by the whole
// recursion.
void _walkNavList(const HNode& list, int level, int& depth, QList<RawEntry>& out) {
    const NestingGuard guard(depth);
    for (const HNode& li : list.children()) {
        if (li.tag() != u"li") continue;
        // Only the first direct link or span counts as the label. An item whose label has no href
        // adds no entry, yet its sublists still go one level down: a plain "Part I" over a linked
        // "Chapter 1" leaves just "Chapter 1", at level 2.
        const HNode* label = nullptr;
        for (const HNode& c : li.children()) {
            if (c.tag() == u"a" || c.tag() == u"span") {
                label = &c;
                break;
            }
        }
        if (label) {
            const QString* href = label->attr(u"href");
            const QString title = epub_xml::oneLine(label->plainText());
            if (href && !title.isEmpty()) out.append({level, *href, title});
        }
        for (const HNode& c : li.children())
            if (c.tag() == u"ol" || c.tag() == u"ul") _walkNavList(c, level + 1, depth, out);
    }
}

// Takes the first nav with the whole token "toc", else the first nav of all. With a "landmarks"
// nav ahead of a "toc" nav, the second is read.
QList<RawEntry> _navEntries(const HNode& root) {
    const HNode* nav = nullptr;
    const HNode* firstNav = nullptr;
    for (const HNode& e : root.descendants()) {
        if (e.tag() != u"nav") continue;
        if (!firstNav) firstNav = &e;
        if (epubTypes(e).contains(u"toc")) {
            nav = &e;
            break;
        }
    }
    if (!nav) nav = firstNav;
    QList<RawEntry> out;
    if (!nav) return out;
    int depth = 0;
    for (const HNode& c : nav->children())
        if (c.tag() == u"ol" || c.tag() == u"ul") _walkNavList(c, 1, depth, out);
    return out;
}

// A point that lacks a title or a source adds nothing itself, but its children are still walked at
// the next level.
void _walkNcx(const XmlElement& parent, int level, int& depth, QList<RawEntry>& out) {
    const NestingGuard guard(depth);
    for (const XmlElement& point : epub_xml::kids(parent, u"navPoint")) {
        const QString title = epub_xml::text(epub_xml::kid(point, u"navLabel"));
        const std::optional<QString> src = epub_xml::attr(epub_xml::kid(point, u"content"), u"src");
        if (src && !title.isEmpty()) out.append({level, *src, title});
        _walkNcx(point, level + 1, depth, out);
    }
}

QList<RawEntry> _ncxEntries(const XmlElement& root) {
    QList<RawEntry> out;
    const XmlElement navMap = epub_xml::kid(root, u"navMap");
    int depth = 0;
    if (navMap) _walkNcx(navMap, 1, depth, out);
    return out;
}

// Entries are dropped one by one when their link does not resolve, leads to no anchor or has a
// blank title; the rest keep their order and level.
QList<TocEntry> _fromRaw(const QString& base, const QList<RawEntry>& raw,
                         const AnchorMap& anchors) {
    TocCollector collector;
    for (const RawEntry& entry : raw) {
        const std::optional<EpubTarget> target = resolveEpubLink(base, entry.src);
        if (!target) continue;
        // The exact place is tried first, then the start of its document: "text/ch1.xhtml#s2"
        // falls back to "text/ch1.xhtml". Without a fragment the key is already the path, so a
        // second lookup would find nothing new.
        auto found = anchors.constFind(target->key());
        if (found == anchors.cend() && !target->fragment.isEmpty())
            found = anchors.constFind(target->path);
        if (found == anchors.cend()) continue;
        const QString title = trimText(entry.title);
        if (title.isEmpty()) continue;
        collector.add(title, entry.level, *found);
    }
    return collector.build();
}

// A navigation file that nests deeper than the walk follows is a bad one: it is ignored
// like a missing one, and the contents come from the next source.
QList<TocEntry> _tryNav(const ZipPack& zip, const EpubPackage& package, const AnchorMap& anchors,
                        const HNode* navigation) {
    // The manifest item is needed even when the caller passes the tree, because the links are
    // resolved against its path.
    const EpubItem* item = package.navigationItem();
    if (!item) return {};
    // Declared outside the branch because `navigation` points into this tree until the entries are
    // collected.
    std::optional<HtmlTree> tree;
    if (!navigation) {
        const std::optional<QByteArray> bytes = zip.read(item->path);
        if (!bytes) return {};
        tree.emplace(parseHtmlTree(decodeHtmlBytes(*bytes)));
        navigation = &tree->root();
    }
    // Filled only when the walk returns, so a walk that throws leaves no partial list behind.
    QList<RawEntry> raw;
    try {
        raw = _navEntries(*navigation);
    } catch (const NestingTooDeepError&) {
        return {};
    }
    return _fromRaw(item->path, raw, anchors);
}

QList<TocEntry> _tryNcx(const ZipPack& zip, const EpubPackage& package, const AnchorMap& anchors) {
    // The id the package names comes first. When there is none, or it matches no manifest item,
    // the first item with the NCX media type is used.
    const EpubItem* ncx = package.ncxId ? package.item(*package.ncxId) : nullptr;
    if (!ncx) {
        for (const EpubItem& item : package.manifest) {
            if (item.mediaType == u"application/x-dtbncx+xml") {
                ncx = &item;
                break;
            }
        }
    }
    if (!ncx) return {};
    const std::optional<QByteArray> bytes = zip.read(ncx->path);
    if (!bytes) return {};
    QList<RawEntry> raw;
    try {
        // The document lives only inside this block; the raw entries hold their own strings and
        // outlast it.
        const XmlDocument doc = XmlDocument::parse(decodeHtmlBytes(*bytes));
        raw = _ncxEntries(doc.root());
    } catch (const XmlSyntaxError&) {
        return {};  // a broken NCX only loses its contents
    } catch (const NestingTooDeepError&) {
        return {};
    }
    return _fromRaw(ncx->path, raw, anchors);
}

}  // namespace

QStringList epubTypes(const HNode& element) {
    const QString* type = element.attr(u"epub:type");
    const QString* role = element.attr(u"role");
    if (!type && !role) return {};
    // The space between the two values keeps their tokens apart. A type of "bodymatter TOC" with
    // the role "doc-toc" gives "bodymatter", "toc" and "doc-toc".
    const QString joined =
        trimText((type ? *type : QString()) + u' ' + (role ? *role : QString())).toLower();
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = joined.size();
    while (i < n) {
        while (i < n && isTrimSpace(joined[i].unicode())) ++i;
        const qsizetype start = i;
        while (i < n && !isTrimSpace(joined[i].unicode())) ++i;
        if (i > start) out.append(joined.mid(start, i - start));
    }
    return out;
}

QString EpubTarget::key() const { return fragment.isEmpty() ? path : path + u'#' + fragment; }

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Whether the link begins with a URI scheme: a letter, then letters, digits, "+", "." or "-",
// then ":".
bool hasScheme(QStringView link) {
    // The scan stops at the first character a scheme cannot hold, so a later colon does not count:
    // "mailto:x" has a scheme, "ch1.xhtml#a:b" does not, as "#" comes before the colon.
    if (link.isEmpty() || !isAsciiLetter(link[0])) return false;
    for (qsizetype i = 1; i < link.size(); ++i) {
        const QChar c = link[i];
        if (c == u':') return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

}  // namespace

std::optional<EpubTarget> resolveEpubLink(const QString& documentPath, const QString& href) {
    const QString link = trimText(href);
    if (link.isEmpty() || hasScheme(link)) return std::nullopt;
    // The link is split before it is decoded, so an escaped "%23" stays part of the file name and
    // does not start a fragment.
    const qsizetype hash = link.indexOf(u'#');
    const QString file = hash < 0 ? link : link.left(hash);
    EpubTarget target;
    if (hash >= 0) target.fragment = safeDecode(link.mid(hash + 1));
    // A link with no file part stays in its own document: "#n1" written in "text/ch1.xhtml" gives
    // that path with the fragment "n1".
    target.path =
        file.isEmpty() ? documentPath : resolveZipPath(zipDir(documentPath), safeDecode(file));
    return target;
}

QList<TocEntry> buildEpubToc(const ZipPack& zip, const EpubPackage& package,
                             const AnchorMap& anchors, const QList<HtmlHeading>& headings,
                             const HNode* navigation) {
    // A version such as "3.0" puts the navigation document first; every other value, an empty one
    // included, puts the NCX first.
    const bool navFirst = package.version.startsWith(u'3');
    QList<TocEntry> toc =
        navFirst ? _tryNav(zip, package, anchors, navigation) : _tryNcx(zip, package, anchors);
    // The second source also gets its turn when the first one was read but none of its entries led
    // to an anchor.
    if (toc.isEmpty())
        toc =
            navFirst ? _tryNcx(zip, package, anchors) : _tryNav(zip, package, anchors, navigation);
    if (!toc.isEmpty()) return toc;
    // Headings already carry their block index, so no link or anchor is looked up for them.
    TocCollector collector;
    for (const HtmlHeading& heading : headings)
        if (!trimText(heading.title).isEmpty())
            collector.add(heading.title, heading.level, heading.blockIndex);
    return collector.build();
}

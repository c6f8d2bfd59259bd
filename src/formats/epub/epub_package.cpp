/*
 * Turns an opened EPUB archive into a package: manifest, spine, metadata and, on request, the
 * cover picture. The package document is found through the container, or by its .opf ending when
 * the container names none. The manifest is filled first, because spine entries and the cover are
 * looked up in it by id, path or property. Elements and attributes are matched by local name, so
 * the namespace prefix a producer chose does not matter. Broken markup surfaces inside as
 * XmlSyntaxError and leaves openEpubPackage as BookParseException. Pictures are read through
 * readEpubPicture, which also pulls the resources an SVG refers to out of the same archive.
 */
#include "formats/epub/epub_package.h"

#include <QRegularExpression>
#include <cmath>

#include "formats/book_parse_exception.h"
#include "formats/html/html_tree.h"
#include "formats/picture/svg_picture.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "formats/zip/zip_pack.h"
#include "l10n/epub_messages.h"
#include "l10n/l10n.h"

namespace epub_xml {

// Cuts at the first colon, so "dc:title" gives "title"; a name that begins with a colon is kept
// whole. The result is a view into the argument and must not outlive its characters.
QStringView localName(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon > 0 ? qualifiedName.mid(colon + 1) : qualifiedName;
}

// Looks at direct children only and returns the first match. A null element gives a null element,
// so lookups can be chained without checks in between: the items of a missing manifest are simply
// an empty list.
XmlElement kid(const XmlElement& element, QStringView name) {
    if (!element) return {};
    for (XmlElement child : element.children())
        if (localName(child.qualifiedName()) == name) return child;
    return {};
}

// Direct children only, in document order; the spine's reading order relies on that.
QList<XmlElement> kids(const XmlElement& element, QStringView name) {
    QList<XmlElement> out;
    if (!element) return out;
    for (XmlElement child : element.children())
        if (localName(child.qualifiedName()) == name) out.append(child);
    return out;
}

namespace {

// Whether an attribute's qualified name, as UTF-8, has this local name; in place, without
// making strings of the names that do not match.
bool hasLocalName(QByteArrayView qualified, QStringView name) {
    const qsizetype colon = qualified.indexOf(':');
    const QByteArrayView local = colon > 0 ? qualified.sliced(colon + 1) : qualified;
    // Once a byte is outside ASCII, byte counts and UTF-16 counts no longer agree, so such a name
    // is decoded and compared as a string.
    for (const char c : local)
        if (static_cast<unsigned char>(c) >= 0x80) return QString::fromUtf8(local) == name;
    // From here the name is pure ASCII: one byte is one UTF-16 unit, so sizes and units can be
    // compared directly.
    if (local.size() != name.size()) return false;
    for (qsizetype i = 0; i < local.size(); ++i)
        if (char16_t(local[i]) != name[i].unicode()) return false;
    return true;
}

}  // namespace

// The first attribute with this local name wins. nullopt means the attribute is absent; one that
// is present but empty gives an empty string, which callers must check for themselves.
std::optional<QString> attr(const XmlElement& element, QStringView name) {
    if (!element) return std::nullopt;
    for (const XmlAttributeRef& a : element.attributeRefs())
        if (hasLocalName(a.qualifiedNameUtf8(), name)) return a.value();
    return std::nullopt;
}

// A run of whitespace is only remembered, and written as one space when the next visible character
// arrives. Leading and trailing runs therefore vanish: "  A \n B " gives "A B".
QString oneLine(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        if (isTrimSpace(c.unicode())) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty()) out.append(u' ');
        space = false;
        out.append(c);
    }
    return out;
}

QString text(const XmlElement& element) { return element ? oneLine(element.text()) : QString(); }

}  // namespace epub_xml

using namespace epub_xml;

// Compares whole whitespace-separated tokens in exact letter case, so "cover-image" is not found
// in "my-cover-image".
bool EpubItem::hasProperty(QStringView token) const {
    qsizetype i = 0;
    const qsizetype n = properties.size();
    while (i < n) {
        while (i < n && isTrimSpace(properties[i].unicode())) ++i;
        const qsizetype start = i;
        while (i < n && !isTrimSpace(properties[i].unicode())) ++i;
        // Trailing whitespace leaves start at the end of the string with nothing after it; the
        // length check keeps that empty piece from counting as a token.
        if (i > start && QStringView(properties).mid(start, i - start) == token) return true;
    }
    return false;
}

// The pointer leads into the manifest list, so it holds only until the manifest changes. The index
// stores positions rather than pointers, which is why it survives the list growing.
const EpubItem* EpubPackage::item(const QString& id) const {
    const auto it = manifestIndex.constFind(id);
    return it == manifestIndex.cend() ? nullptr : &manifest[*it];
}

const EpubItem* EpubPackage::navigationItem() const {
    for (const EpubItem& i : manifest)
        if (i.hasProperty(u"nav")) return &i;
    return nullptr;
}

namespace {

[[noreturn]] void _noPackage() {
    throw BookParseException(L10n::current().text(msg::epubNoPackage));
}

QList<XmlElement> _children(const XmlElement& element) {
    QList<XmlElement> out;
    if (element)
        for (XmlElement child : element.children()) out.append(child);
    return out;
}

// A syntax error is not caught here; it travels up to openEpubPackage.
XmlDocument _parseXml(const QByteArray& bytes) {
    return XmlDocument::parse(decodeHtmlBytes(bytes));
}

// A finite decimal number ("2", "2.5", ".5", "-1"); exponents, "inf" and "nan" are none.
std::optional<double> _decimal(QString text) {
    text = trimText(text);
    // A decimal comma is accepted: "2,5" becomes 2.5. It is never a thousands mark, so "1,000"
    // reads as 1.
    text.replace(u',', u'.');
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)\\z"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Several hundred digits pass the pattern yet do not fit a double; such a value counts as no
    // number.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The package path named by the container, or "" when it names none.
QString _containerPath(const ZipPack& zip) {
    const std::optional<QByteArray> bytes = zip.read(QStringLiteral("META-INF/container.xml"));
    if (!bytes) return {};
    const XmlDocument doc = _parseXml(*bytes);
    // Document-order walk without recursion.
    QList<XmlElement> stack{doc.root()};
    while (!stack.isEmpty()) {
        const XmlElement e = stack.takeLast();
        if (localName(e.qualifiedName()) == u"rootfile") {
            // A rootfile with a missing or empty path is passed over and the walk goes on to the
            // next one.
            const std::optional<QString> full = attr(e, u"full-path");
            if (full && !full->isEmpty()) return resolveZipPath(QString(), safeDecode(*full));
        }
        const QList<XmlElement> children = _children(e);
        // Children are pushed last to first, so the first child is taken off the stack next and
        // document order is kept.
        for (qsizetype i = children.size() - 1; i >= 0; --i) stack.append(children[i]);
    }
    return {};
}

QString _findPackagePath(const ZipPack& zip) {
    QString path = _containerPath(zip);
    if (!path.isEmpty()) return path;
    for (const QString& name : zip.names())
        if (name.toLower().endsWith(QLatin1String(".opf"))) return name;
    return {};
}

// Gives plain text with one line per paragraph, without blank lines. Descriptions often carry HTML
// as escaped text, so markup is looked for in the element's text and parsed a second time.
QString _annotation(const XmlElement& description) {
    QString text = trimText(description.text());
    if (text.isEmpty()) return {};
    if (text.contains(u'<')) {
        // Paragraph ends and line breaks must become newlines before parsing, while the tags can
        // still be seen: "One</p><p>Two" turns into "One", a newline and "<p>Two".
        static const QRegularExpression breaks(QStringLiteral("</p>|<br%1*/?>").arg(kJsSpace),
                                               QRegularExpression::CaseInsensitiveOption);
        text.replace(breaks, QStringLiteral("\n"));
        const HtmlTree tree = parseHtmlTree(text);
        text = tree.root().plainText();
    }
    QStringList kept;
    for (QString line : text.split(u'\n')) {
        // Splitting at the newline leaves the carriage return of a CRLF ending on the line.
        if (line.endsWith(u'\r')) line.chop(1);
        QString flat;
        flat.reserve(line.size());
        bool blank = false;
        for (const QChar c : std::as_const(line)) {
            // Only spaces and tabs are folded, so other characters, such as a no-break space
            // inside a line, stay as they are. "One \t two" becomes "One two".
            if (c == u' ' || c == u'\t') {
                blank = true;
                continue;
            }
            if (blank) flat.append(u' ');
            blank = false;
            flat.append(c);
        }
        if (blank) flat.append(u' ');
        flat = trimText(flat);
        if (!flat.isEmpty()) kept.append(flat);
    }
    return kept.join(u'\n');
}

// The item a cover meta names: by id, else, when no item has that id, by its path against the
// package folder (some producers write the picture's path there).
const EpubItem* _namedCover(const EpubPackage& pkg, const QString& named, const QString& folder) {
    if (const EpubItem* byId = pkg.item(named)) return byId;
    const QString path = resolveZipPath(folder, safeDecode(named));
    // An empty path must not go on to the search, where it would match an item whose own path is
    // empty.
    if (path.isEmpty()) return nullptr;
    for (const EpubItem& item : pkg.manifest)
        if (item.path == path) return &item;
    return nullptr;
}

// Candidates are tried in order: the item named by the cover meta, the first one with the
// cover-image property, then the first image in the manifest.
std::optional<QByteArray> _cover(const EpubPackage& pkg, const std::optional<QString>& coverId,
                                 const QString& folder, const ZipPack& zip) {
    const EpubItem* candidate = coverId ? _namedCover(pkg, *coverId, folder) : nullptr;
    if (!candidate) {
        for (const EpubItem& item : pkg.manifest) {
            if (item.hasProperty(u"cover-image")) {
                candidate = &item;
                break;
            }
        }
    }
    if (!candidate) {
        for (const EpubItem& item : pkg.manifest) {
            if (item.mediaType.startsWith(QLatin1String("image/"))) {
                candidate = &item;
                break;
            }
        }
    }
    // An item found by name or property may be a page rather than a picture. The book then has no
    // cover; the later choices are not tried.
    if (!candidate || !candidate->mediaType.startsWith(QLatin1String("image/")))
        return std::nullopt;
    return readEpubPicture(zip, candidate->path);
}

// The elements the metadata holds, in document order. The wrappers of the first package
// versions (dc-metadata, x-metadata) are read through: their children stand in their place.
// The first versions write the Dublin Core names with a capital (dc:Title, dc:Creator),
// so inside dc-metadata those names count in any letter case.
QList<std::pair<QString, XmlElement>> _metadataElements(const XmlElement& metadata) {
    static const QStringList dcNames{QStringLiteral("title"), QStringLiteral("creator"),
                                     QStringLiteral("description"), QStringLiteral("language"),
                                     QStringLiteral("subject")};
    QList<std::pair<QString, XmlElement>> out;
    for (const XmlElement& e : _children(metadata)) {
        const QString name = localName(e.qualifiedName()).toString();
        // Wrappers are opened one level deep; a wrapper inside a wrapper is returned as an
        // ordinary element.
        if (name != u"dc-metadata" && name != u"x-metadata") {
            out.append({name, e});
            continue;
        }
        for (const XmlElement& inner : _children(e)) {
            QString innerName = localName(inner.qualifiedName()).toString();
            if (name == u"dc-metadata" && dcNames.contains(innerName.toLower()))
                innerName = innerName.toLower();
            out.append({innerName, inner});
        }
    }
    return out;
}

BookMeta _readMetadata(const XmlElement& metadata, const EpubPackage& pkg, const ZipPack& zip,
                       const QString& fileName, const QString& folder, EpubCover cover) {
    BookMeta meta;
    std::optional<QString> title;
    QList<XmlElement> metas;
    // The first non-empty title, description and language win, while creators and subjects add up
    // in document order. Metas are set aside, since a refinement may stand before or after the
    // element it refines.
    for (const auto& [name, e] : _metadataElements(metadata)) {
        if (name == u"title") {
            if (!title) {
                QString t = text(e);
                if (!t.isEmpty()) title = t;
            }
        } else if (name == u"creator") {
            QString t = text(e);
            if (!t.isEmpty()) meta.authors.append(t);
        } else if (name == u"description") {
            if (!meta.annotation) {
                QString a = _annotation(e);
                if (!a.isEmpty()) meta.annotation = a;
            }
        } else if (name == u"language") {
            if (!meta.language) {
                QString t = text(e);
                if (!t.isEmpty()) meta.language = t;
            }
        } else if (name == u"subject") {
            QString t = text(e);
            if (!t.isEmpty()) meta.genres.append(t);
        } else if (name == u"meta") {
            metas.append(e);
        }
    }

    // Refinements: refined id -> property -> value.
    QHash<QString, QHash<QString, QString>> refinements;
    for (const XmlElement& m : std::as_const(metas)) {
        const std::optional<QString> refines = attr(m, u"refines");
        const std::optional<QString> property = attr(m, u"property");
        if (!refines || !property) continue;
        // The reference is written as a fragment: "#c1" is stored under "c1", to match the id
        // attribute looked up below.
        QString key = *refines;
        const qsizetype hash = key.indexOf(u'#');
        if (hash >= 0) key.remove(hash, 1);
        refinements[key].insert(*property, text(m));
    }

    std::optional<QString> nameSeries, collectionSeries, coverId;
    std::optional<double> nameIndex, collectionIndex;
    for (const XmlElement& m : std::as_const(metas)) {
        const std::optional<QString> name = attr(m, u"name");
        const std::optional<QString> content = attr(m, u"content");
        if (name && content) {
            if (*name == u"calibre:series") {
                QString s = trimText(*content);
                if (!s.isEmpty()) nameSeries = s;
            } else if (*name == u"calibre:series_index") {
                // The last such meta wins, and one that holds no number clears an earlier index.
                nameIndex = _decimal(*content);
            } else if (*name == u"cover") {
                coverId = *content;
            }
        }
        const std::optional<QString> property = attr(m, u"property");
        if (property && *property == u"belongs-to-collection" && !collectionSeries) {
            const std::optional<QString> id = attr(m, u"id");
            const QHash<QString, QString> refined =
                id ? refinements.value(*id) : QHash<QString, QString>();
            const auto type = refined.constFind(QStringLiteral("collection-type"));
            // A collection typed as something else, such as "set", is not a series; one without a
            // type is taken as a series.
            if (type != refined.cend() && *type != u"series") continue;
            QString t = text(m);
            if (t.isEmpty()) continue;
            collectionSeries = t;
            const auto position = refined.constFind(QStringLiteral("group-position"));
            if (position != refined.cend()) collectionIndex = _decimal(*position);
        }
    }

    // The calibre name goes before the collection. The collection's position is used only if its
    // name is the one chosen: with series "A" and collection "B" at position 3, the index stays
    // unset, but if both are "A" it is 3.
    meta.series = nameSeries ? nameSeries : collectionSeries;
    if (nameIndex)
        meta.seriesIndex = nameIndex;
    else if (meta.series && meta.series == collectionSeries)
        meta.seriesIndex = collectionIndex;
    meta.title = title ? *title : titleFromFileName(fileName);
    if (cover == EpubCover::read) meta.cover = _cover(pkg, coverId, folder, zip);
    return meta;
}

EpubPackage _openPackageUnsafe(const ZipPack& zip, const QString& fileName, EpubCover cover) {
    const QString packagePath = _findPackagePath(zip);
    // The container may name a path the archive does not hold, so the path is checked as well.
    if (packagePath.isEmpty() || !zip.has(packagePath)) _noPackage();
    const std::optional<QByteArray> bytes = zip.read(packagePath);
    if (!bytes) _noPackage();
    const XmlDocument doc = _parseXml(*bytes);
    const XmlElement root = doc.root();
    if (localName(root.qualifiedName()) != u"package") _noPackage();

    EpubPackage pkg;
    const QString folder = zipDir(packagePath);
    for (const XmlElement& e : kids(kid(root, u"manifest"), u"item")) {
        const std::optional<QString> id = attr(e, u"id");
        const std::optional<QString> href = attr(e, u"href");
        if (!id || !href) continue;
        EpubItem item;
        item.id = *id;
        // The fragment is cut off before decoding, so only a literal "#" ends the path.
        const qsizetype hash = href->indexOf(u'#');
        item.path = resolveZipPath(folder, safeDecode(hash < 0 ? *href : href->left(hash)));
        item.mediaType = attr(e, u"media-type").value_or(QString());
        item.properties = attr(e, u"properties").value_or(QString());
        const auto known = pkg.manifestIndex.constFind(*id);
        if (known != pkg.manifestIndex.cend()) {
            // A repeated id replaces the earlier item in its place, so the positions in the index
            // stay right.
            pkg.manifest[*known] = std::move(item);
        } else {
            // The size before the append is the position the new item will get.
            pkg.manifestIndex.insert(*id, pkg.manifest.size());
            pkg.manifest.append(std::move(item));
        }
    }
    const XmlElement spine = kid(root, u"spine");
    for (const XmlElement& e : kids(spine, u"itemref")) {
        const std::optional<QString> idref = attr(e, u"idref");
        if (!idref) continue;
        // References to unknown ids are dropped; an item referenced twice appears twice.
        if (const EpubItem* item = pkg.item(*idref)) pkg.spine.append(*item);
    }
    if (spine) pkg.ncxId = attr(spine, u"toc");
    pkg.version = attr(root, u"version").value_or(QStringLiteral("2.0"));
    // Must come after the manifest is complete, because the cover is searched for in it.
    pkg.meta = _readMetadata(kid(root, u"metadata"), pkg, zip, fileName, folder, cover);
    return pkg;
}

}  // namespace

EpubPackage openEpubPackage(const ZipPack& zip, const QString& fileName, EpubCover cover) {
    try {
        return _openPackageUnsafe(zip, fileName, cover);
    } catch (const XmlSyntaxError&) {
        throw BookParseException(L10n::current().text(msg::epubMarkupBroken));
    }
}

BookMeta readEpubMeta(const QByteArray& bytes, const QString& fileName) {
    const ZipPack zip = ZipPack::open(bytes, QStringLiteral("EPUB"));
    return openEpubPackage(zip, fileName).meta;
}

// The reference is taken relative to the folder of the file that holds it. Fragment and query are
// removed before decoding: "pic.svg?v=1#a" leaves "pic.svg".
QString epubPicturePath(const QString& from, const QString& reference) {
    QString ref = reference;
    const qsizetype hash = ref.indexOf(u'#');
    if (hash >= 0) ref.truncate(hash);
    const qsizetype query = ref.indexOf(u'?');
    if (query >= 0) ref.truncate(query);
    return resolveZipPath(zipDir(from), safeDecode(ref));
}

// Gives nullopt when the archive has no such entry, and the bytes unchanged for anything but SVG.
// An exception from reading the picture itself goes to the caller; only those from resources
// inside an SVG are swallowed.
std::optional<QByteArray> readEpubPicture(const ZipPack& zip, const QString& path) {
    std::optional<QByteArray> bytes = zip.read(path);
    if (!bytes || !isSvgPicture(*bytes)) return bytes;
    // Archive paths never leave the archive: ".." stops at its root.
    const SvgResourceReader inArchive = [&zip, &path](const QString& reference) {
        const QString target = epubPicturePath(path, reference);
        // An SVG that refers to itself gets nothing, so it is not embedded in itself.
        if (target.isEmpty() || target == path) return std::optional<QByteArray>();
        try {
            return zip.read(target);
        } catch (const BookParseException&) {
            // A picture past the archive's limits is left out of the SVG.
            return std::optional<QByteArray>();
        }
    };
    // When no self-contained form can be made, the original bytes are returned.
    if (std::optional<QByteArray> safe = selfContainedSvg(*bytes, inArchive)) return safe;
    return bytes;
}

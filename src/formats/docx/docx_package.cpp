#include "formats/docx/docx_package.h"

#include "formats/epub/zip_pack.h"
#include "formats/html/html_tree.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "l10n/docx_messages.h"
#include "l10n/l10n.h"

namespace docx {

namespace {

// Creators are split at ";" together with the white space around it.
QStringList _splitCreators(const QString& text) {
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QString name = trimText(piece);
        if (!name.isEmpty()) out << name;
    }
    return out;
}

bool _matchesHeading(const QString& text, int& level) {
    const QString lower = text.toLower();
    static const QString kEnglish = QStringLiteral("heading");
    static const QString kRussian = QStringLiteral("заголовок");
    qsizetype i = 0;
    if (lower.startsWith(kEnglish))
        i = kEnglish.size();
    else if (lower.startsWith(kRussian))
        i = kRussian.size();
    else
        return false;
    while (i < lower.size() && isTrimSpace(lower.at(i).unicode())) ++i;
    if (i + 1 != lower.size()) return false;
    const QChar digit = lower.at(i);
    if (digit < QLatin1Char('1') || digit > QLatin1Char('9')) return false;
    level = std::min(digit.unicode() - '0', 6);
    return true;
}

QString _withoutSpaces(const QString& id) {
    QString out = id;
    out.remove(QLatin1Char(' '));
    return out;
}

}  // namespace

QByteArrayView localName(QByteArrayView qualified) {
    const qsizetype colon = qualified.indexOf(':');
    if (colon > 0) return qualified.sliced(colon + 1);
    return qualified;
}

bool hasLocalName(const XmlElement& element, const char* name) {
    return localName(element.qualifiedNameUtf8()) == QByteArrayView(name);
}

XmlDocument parseXml(const QByteArray& bytes) { return XmlDocument::parse(decodeHtmlBytes(bytes)); }

XmlElement kid(const XmlElement& element, const char* name) {
    if (element.isNull()) return {};
    for (XmlElement child : element.children())
        if (hasLocalName(child, name)) return child;
    return {};
}

std::optional<QString> attr(const XmlElement& element, const char* name) {
    if (element.isNull()) return std::nullopt;
    const QByteArrayView wanted(name);
    for (const XmlAttribute& a : element.attributes()) {
        const QByteArray utf8 = a.name.toUtf8();
        if (localName(utf8) == wanted) return a.value;
    }
    return std::nullopt;
}

bool flag(const XmlElement& properties, const char* name) {
    const XmlElement child = kid(properties, name);
    if (child.isNull()) return false;
    const auto value = attr(child, "val");
    if (!value) return true;
    const QString v = value->toLower();
    return !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off") ||
             v == QLatin1String("none"));
}

std::optional<int> intValue(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

BookMeta readCore(const ZipPack& pack, const QString& fileName) {
    BookMeta meta;
    bool haveTitle = false;
    if (const auto bytes = pack.read(QStringLiteral("docProps/core.xml"))) {
        const XmlDocument doc = parseXml(*bytes);
        for (XmlElement child : doc.root().children()) {
            const QString raw = child.text();
            const QString value = foldWhiteSpace(raw);
            if (value.isEmpty()) continue;
            const QByteArrayView name = localName(child.qualifiedNameUtf8());
            if (name == QByteArrayView("title")) {
                if (!haveTitle) meta.title = value;
                haveTitle = true;
            } else if (name == QByteArrayView("creator")) {
                meta.authors << _splitCreators(value);
            } else if (name == QByteArrayView("description")) {
                if (!meta.annotation) meta.annotation = trimText(raw);
            } else if (name == QByteArrayView("language")) {
                if (!meta.language) meta.language = value;
            }
        }
    }
    if (!haveTitle) meta.title = titleFromFileName(fileName);
    return meta;
}

StyleTable readStyles(const ZipPack& pack) {
    StyleTable table;
    const auto bytes = pack.read(QStringLiteral("word/styles.xml"));
    if (!bytes) return table;
    try {
        const XmlDocument doc = parseXml(*bytes);
        for (XmlElement style : doc.root().children()) {
            if (!hasLocalName(style, "style")) continue;
            const auto id = attr(style, "styleId");
            if (!id) continue;
            const XmlElement runProps = kid(style, "rPr");
            const XmlElement paraProps = kid(style, "pPr");
            StyleInfo info;
            info.name = attr(kid(style, "name"), "val").value_or(QString()).toLower();
            info.basedOn = attr(kid(style, "basedOn"), "val");
            info.bold = flag(runProps, "b");
            info.italic = flag(runProps, "i");
            info.outlineLevel = intValue(attr(kid(paraProps, "outlineLvl"), "val"));
            table.insert(*id, info);
        }
    } catch (const XmlSyntaxError&) {
        table.clear();
    }
    return table;
}

void readRels(const ZipPack& pack, const QString& partName, RelTable& table) {
    const auto bytes = pack.read(partName);
    if (!bytes) return;
    try {
        const XmlDocument doc = parseXml(*bytes);
        for (XmlElement rel : doc.root().children()) {
            if (!hasLocalName(rel, "Relationship")) continue;
            const auto id = attr(rel, "Id");
            const auto target = attr(rel, "Target");
            if (!id || !target) continue;
            if (attr(rel, "TargetMode") == QStringLiteral("External")) continue;
            table.insert(*id, *target);
        }
    } catch (const XmlSyntaxError&) {
        // A malformed relationship part counts as absent.
    }
}

std::optional<int> headingLevel(const StyleTable& styles, const std::optional<QString>& styleId,
                                std::optional<int> ownOutlineLevel) {
    std::optional<QString> current = styleId;
    // The paragraph's own style and at most seven ancestors.
    for (int step = 0; step < 8 && current; ++step) {
        int level = 0;
        if (_matchesHeading(_withoutSpaces(*current), level)) return level;
        const auto entry = styles.constFind(*current);
        if (entry == styles.constEnd()) break;
        if (_matchesHeading(entry->name, level)) return level;
        current = entry->basedOn;
    }
    if (ownOutlineLevel && *ownOutlineLevel >= 0 && *ownOutlineLevel <= 5)
        return *ownOutlineLevel + 1;
    if (styleId) {
        const auto entry = styles.constFind(*styleId);
        if (entry != styles.constEnd() && entry->outlineLevel && *entry->outlineLevel >= 0 &&
            *entry->outlineLevel <= 5)
            return *entry->outlineLevel + 1;
    }
    return std::nullopt;
}

bool isStyle(const StyleTable& styles, const std::optional<QString>& styleId,
             std::initializer_list<const char*> names) {
    if (!styleId) return false;
    const QString lower = styleId->toLower();
    const auto entry = styles.constFind(*styleId);
    for (const char* name : names) {
        const QString n = QString::fromUtf8(name);
        if (lower == n) return true;
        if (entry != styles.constEnd() && entry->name == n) return true;
    }
    return false;
}

BookParseException brokenXml() {
    return BookParseException(L10n::current().text(msg::docxBrokenMarkup));
}

BookParseException noBody() {
    return BookParseException(L10n::current().text(msg::docxNoDocumentText));
}

}  // namespace docx

BookMeta readDocxMeta(const QByteArray& bytes, const QString& fileName) {
    const ZipPack pack = ZipPack::open(bytes, QStringLiteral("DOCX"));
    if (!pack.has(QStringLiteral("word/document.xml"))) throw docx::noBody();
    try {
        return docx::readCore(pack, fileName);
    } catch (const XmlSyntaxError&) {
        throw docx::brokenXml();
    }
}

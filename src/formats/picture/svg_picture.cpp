#include "formats/picture/svg_picture.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

#include "formats/picture/picture_reader.h"

namespace {

// An SVG with pictures put in may grow to this before it is refused.
constexpr qsizetype kMaxSelfContainedBytes = 2 * kMaxSvgBytes;

QStringView _localName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(u':');
    return colon > 0 ? qualified.mid(colon + 1) : qualified;
}

// Whether the first character that is not white space (after a byte-order mark) opens markup:
// pictures of other kinds are turned away before any XML is read.
bool _startsLikeMarkup(const QByteArray& bytes) {
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
    // UTF-16 with its mark: the reader below decides.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return true;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < bytes.size() && bytes[i] == '<';
}

// Reads up to the root element; true when it is an `svg` element.
bool _toRoot(QXmlStreamReader& xml) {
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return _localName(xml.qualifiedName()) == u"svg";
        if (token == QXmlStreamReader::Invalid) return false;
    }
    return false;
}

std::optional<double> _number(const QString& text, qsizetype& used) {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    used = m.capturedLength();
    bool ok = false;
    const double value = m.capturedView().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A width or height in an absolute unit, in CSS pixels; none for a percentage, another unit,
// or a value that is not above 0.
std::optional<double> _length(QStringView written) {
    const QString text = written.trimmed().toString();
    qsizetype used = 0;
    const std::optional<double> value = _number(text, used);
    if (!value || *value <= 0) return std::nullopt;
    const QString unit = text.mid(used).trimmed().toLower();
    // CSS pixels per unit.
    static const QHash<QString, double> units{{QString(), 1},
                                              {QStringLiteral("px"), 1},
                                              {QStringLiteral("pt"), 96.0 / 72},
                                              {QStringLiteral("pc"), 16},
                                              {QStringLiteral("mm"), 96 / 25.4},
                                              {QStringLiteral("cm"), 96 / 2.54},
                                              {QStringLiteral("in"), 96},
                                              {QStringLiteral("em"), 16},
                                              {QStringLiteral("ex"), 8}};
    const double scale = units.value(unit, 0);
    if (scale == 0) return std::nullopt;
    const double px = *value * scale;
    return std::isfinite(px) ? std::optional<double>(px) : std::nullopt;
}

// The width and height of a viewBox ("min-x min-y width height"); none unless both are above 0.
std::optional<QSizeF> _viewBoxSize(QStringView text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts = text.trimmed().toString().split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 4) return std::nullopt;
    bool okW = false, okH = false;
    const double w = parts[2].toDouble(&okW), h = parts[3].toDouble(&okH);
    if (!okW || !okH || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return std::nullopt;
    return QSizeF(w, h);
}

QString _mimeOf(const QString& type) {
    if (type == u"jpg") return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + type;
}

// Hands out the pixels the pictures of one SVG may take.
class PixelBudget {
public:
    // Whether a raster picture of these bytes may go in; its declared pixels are taken.
    bool take(const QByteArray& raster) {
        if (!rasterPictureType(raster)) return false;
        QByteArray copy = raster;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buffer).size();
        // A header that does not tell its size could ask for anything.
        if (!size.isValid() || size.isEmpty()) return false;
        const qint64 pixels = qint64(size.width()) * size.height();
        if (pixels > kMaxSvgEmbeddedPixels - m_used) return false;
        m_used += pixels;
        return true;
    }

private:
    qint64 m_used = 0;
};

enum class Reference { local, kept, replaced, dropped };

// What becomes of one href value: kept, replaced by `replacement`, or dropped.
Reference _reference(const QString& value, bool onImage, const SvgResourceReader& resources,
                     PixelBudget& budget, QString& replacement) {
    const QString href = value.trimmed();
    if (href.startsWith(u'#')) return Reference::local;
    if (href.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = href.indexOf(u',');
        if (comma < 0 || !onImage) return Reference::dropped;
        const QString header = href.left(comma).toLower();
        if (!header.endsWith(QLatin1String(";base64"))) return Reference::dropped;
        const QByteArray raster = QByteArray::fromBase64(href.mid(comma + 1).toLatin1());
        return budget.take(raster) ? Reference::kept : Reference::dropped;
    }
    // A scheme (http:, file:, C:), a path from the root or a network path reads outside.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    if (!onImage || !resources || href.isEmpty() || href.startsWith(u'/') ||
        href.startsWith(u'\\') || scheme.match(href).hasMatch())
        return Reference::dropped;
    const std::optional<QByteArray> raster = resources(href);
    if (!raster || raster->size() > kMaxSvgBytes || !budget.take(*raster))
        return Reference::dropped;
    replacement = QStringLiteral("data:") + _mimeOf(*rasterPictureType(*raster)) +
                  QStringLiteral(";base64,") + QString::fromLatin1(raster->toBase64());
    return Reference::replaced;
}

// Values this long are written without the writer's escaping when they need none.
constexpr qsizetype kLongValue = 1024;

// Whether an attribute value holds only characters the writer leaves as they are, as a
// picture's base64 after its "data:" header does.
bool _needsNoEscaping(const QString& value) {
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'+' || u == u'/' || u == u'=' || u == u':' || u == u';' || u == u',' ||
               u == u'.' || u == u'-' || u == u'_';
    });
}

// Writes the attributes of the element just started. The writer escapes a character at a time,
// a picture's megabytes too: a long value that needs no escaping goes between the quotes of an
// empty one, as the writer would put it. False when the output is not as expected.
bool _writeAttributes(QXmlStreamWriter& writer, QByteArray& out, QBuffer& device,
                      const QList<std::pair<QString, QString>>& attributes) {
    for (const auto& [attributeName, value] : attributes) {
        if (value.size() < kLongValue || !_needsNoEscaping(value)) {
            writer.writeAttribute(attributeName, value);
            continue;
        }
        writer.writeAttribute(attributeName, QString());
        if (!out.endsWith(attributeName.toUtf8() + "=\"\"")) return false;
        out.insert(out.size() - 1, value.toLatin1());
        device.seek(out.size());
    }
    return true;
}

QString _withoutImports(const QString& css) {
    static const QRegularExpression imports(QStringLiteral("@import\\b[^;]*;?"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out = css;
    out.remove(imports);
    return out;
}

// The properties that SVG also takes as presentation attributes, which a renderer without
// style sheets still reads.
bool _isPresentationProperty(QStringView name) {
    static const QSet<QString> names{
        QStringLiteral("clip-rule"),         QStringLiteral("color"),
        QStringLiteral("display"),           QStringLiteral("fill"),
        QStringLiteral("fill-opacity"),      QStringLiteral("fill-rule"),
        QStringLiteral("font-family"),       QStringLiteral("font-size"),
        QStringLiteral("font-style"),        QStringLiteral("font-weight"),
        QStringLiteral("opacity"),           QStringLiteral("stop-color"),
        QStringLiteral("stop-opacity"),      QStringLiteral("stroke"),
        QStringLiteral("stroke-dasharray"),  QStringLiteral("stroke-dashoffset"),
        QStringLiteral("stroke-linecap"),    QStringLiteral("stroke-linejoin"),
        QStringLiteral("stroke-miterlimit"), QStringLiteral("stroke-opacity"),
        QStringLiteral("stroke-width"),      QStringLiteral("text-anchor"),
        QStringLiteral("visibility")};
    return names.contains(name.toString());
}

// Rules held against elements, all told, before the sheet is given up: a cover has a few
// rules and some hundred elements.
constexpr qint64 kMaxStyleChecks = 4'000'000;

// One declaration: a presentation property and its value.
struct StyleDeclaration {
    QString property;
    QString value;
};

// "property: value; ..." as declarations of presentation properties, in their order; "!important"
// is dropped (the cascade here has no place for it).
QList<StyleDeclaration> _declarations(QStringView text) {
    QList<StyleDeclaration> found;
    for (const QStringView part : text.split(u';')) {
        const qsizetype colon = part.indexOf(u':');
        if (colon <= 0) continue;
        const QString property = part.left(colon).trimmed().toString().toLower();
        QString value = part.mid(colon + 1).trimmed().toString();
        if (value.endsWith(QLatin1String("!important"), Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        if (value.isEmpty() || !_isPresentationProperty(property)) continue;
        found.append({property, value});
    }
    return found;
}

// A rule of simple selectors: an element name or "*", classes and an id, each part optional.
struct StyleRule {
    QString element;  // empty for any
    QStringList classes;
    QString id;
    int specificity = 0;
    int order = 0;
    QList<StyleDeclaration> declarations;
};

// The rules of a style sheet whose selectors are simple; the others (descendants, attributes,
// pseudo-classes) and at-rules are left out.
QList<StyleRule> _rules(const QString& sheet) {
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression simple(
        QStringLiteral("^([A-Za-z][\\w-]*|\\*)?((?:[.#][A-Za-z_-][\\w-]*)*)$"));
    static const QRegularExpression part(QStringLiteral("([.#])([\\w-]+)"));
    QString css = sheet;
    css.remove(comments);
    QList<StyleRule> rules;
    int order = 0;
    qsizetype at = 0;
    while (at < css.size()) {
        const qsizetype open = css.indexOf(u'{', at);
        if (open < 0) break;
        const QString prelude = css.mid(at, open - at).trimmed();
        // The block's end, nested blocks (of at-rules) included.
        qsizetype close = open + 1;
        for (int depth = 1; close < css.size() && depth > 0; ++close) {
            if (css[close] == u'{') ++depth;
            if (css[close] == u'}') --depth;
        }
        at = close;
        if (prelude.startsWith(u'@')) continue;
        const QList<StyleDeclaration> declarations =
            _declarations(QStringView(css).mid(open + 1, close - open - 2));
        if (declarations.isEmpty()) continue;
        for (const QString& written : prelude.split(u',')) {
            const QRegularExpressionMatch match = simple.match(written.trimmed());
            if (!match.hasMatch() || written.trimmed().isEmpty()) continue;
            StyleRule rule;
            rule.element = match.captured(1) == u"*" ? QString() : match.captured(1);
            int ids = 0;
            int classes = 0;
            for (auto it = part.globalMatch(match.captured(2)); it.hasNext();) {
                const QRegularExpressionMatch p = it.next();
                if (p.captured(1) == u"#") {
                    rule.id = p.captured(2);
                    ++ids;
                } else {
                    rule.classes.append(p.captured(2));
                    ++classes;
                }
            }
            // A second, different id matches nothing.
            if (ids > 1) continue;
            rule.specificity = ids * 10000 + classes * 100 + (rule.element.isEmpty() ? 0 : 1);
            rule.order = order++;
            rule.declarations = declarations;
            rules.append(rule);
        }
    }
    std::stable_sort(rules.begin(), rules.end(), [](const StyleRule& a, const StyleRule& b) {
        return a.specificity != b.specificity ? a.specificity < b.specificity : a.order < b.order;
    });
    return rules;
}

// The text of every style element of a well-formed document.
QString _styleSheets(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    QString sheets;
    int inStyle = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (inStyle > 0 || _localName(xml.qualifiedName()) == u"style") ++inStyle;
                break;
            case QXmlStreamReader::EndElement:
                if (inStyle > 0) --inStyle;
                break;
            case QXmlStreamReader::Characters:
                if (inStyle > 0) {
                    sheets += xml.text();
                    sheets += u'\n';
                }
                break;
            default:
                break;
        }
    }
    return sheets;
}

}  // namespace

bool isSvgPicture(const QByteArray& bytes) {
    if (!_startsLikeMarkup(bytes)) return false;
    QXmlStreamReader xml(bytes);
    return _toRoot(xml);
}

std::optional<QSizeF> svgDeclaredSize(const QByteArray& bytes) {
    if (!_startsLikeMarkup(bytes)) return std::nullopt;
    QXmlStreamReader xml(bytes);
    if (!_toRoot(xml)) return std::nullopt;
    const QXmlStreamAttributes attributes = xml.attributes();
    const std::optional<double> w = _length(attributes.value(QLatin1String("width")));
    const std::optional<double> h = _length(attributes.value(QLatin1String("height")));
    const std::optional<QSizeF> box = _viewBoxSize(attributes.value(QLatin1String("viewBox")));
    if (w && h) return QSizeF(*w, *h);
    if (w && box) return QSizeF(*w, *w * box->height() / box->width());
    if (h && box) return QSizeF(*h * box->width() / box->height(), *h);
    return box;
}

std::optional<QByteArray> selfContainedSvg(const QByteArray& bytes,
                                           const SvgResourceReader& resources) {
    if (bytes.size() > kMaxSvgBytes || !_startsLikeMarkup(bytes)) return std::nullopt;
    QXmlStreamReader xml(bytes);
    if (!_toRoot(xml)) return std::nullopt;

    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&device);
    PixelBudget budget;
    // Depth inside an element that is left out, and inside a style element.
    int skipped = 0;
    int inStyle = 0;
    // The root is the current token: the loop starts with it.
    for (bool first = true; first || !xml.atEnd(); first = false) {
        const QXmlStreamReader::TokenType token = first ? xml.tokenType() : xml.readNext();
        switch (token) {
            case QXmlStreamReader::StartElement: {
                if (skipped > 0) {
                    ++skipped;
                    break;
                }
                const QString name = xml.qualifiedName().toString();
                const bool image = _localName(name) == u"image";
                QList<std::pair<QString, QString>> attributes;
                bool hasSource = false;
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    const QString attributeName = a.qualifiedName().toString();
                    QString value = a.value().toString();
                    if (_localName(attributeName) == u"href") {
                        QString replacement;
                        switch (_reference(value, image, resources, budget, replacement)) {
                            case Reference::dropped:
                                continue;
                            case Reference::replaced:
                                value = replacement;
                                hasSource = true;
                                break;
                            case Reference::kept:
                                hasSource = true;
                                break;
                            case Reference::local:
                                break;
                        }
                    }
                    attributes.append({attributeName, value});
                }
                // A picture without a source of its own is no picture.
                if (image && !hasSource) {
                    skipped = 1;
                    break;
                }
                writer.writeStartElement(name);
                if (!_writeAttributes(writer, out, device, attributes)) return std::nullopt;
                if (_localName(name) == u"style" || inStyle > 0) ++inStyle;
                break;
            }
            case QXmlStreamReader::EndElement:
                if (skipped > 0) {
                    --skipped;
                    break;
                }
                if (inStyle > 0) --inStyle;
                writer.writeEndElement();
                break;
            case QXmlStreamReader::Characters: {
                if (skipped > 0) break;
                const QString text =
                    inStyle > 0 ? _withoutImports(xml.text().toString()) : xml.text().toString();
                if (xml.isCDATA())
                    writer.writeCDATA(text);
                else
                    writer.writeCharacters(text);
                break;
            }
            default:
                // Declarations, instructions, comments, entities that were not expanded.
                break;
        }
        if (out.size() > kMaxSelfContainedBytes) return std::nullopt;
    }
    if (xml.hasError()) return std::nullopt;
    return out;
}

QByteArray svgWithStylesAsAttributes(const QByteArray& svg) {
    if (!svg.contains("style")) return svg;
    // Without a style element only the elements' own style attributes are read.
    const bool sheets = svg.contains("<style") || svg.contains(":style");
    const QList<StyleRule> rules = sheets ? _rules(_styleSheets(svg)) : QList<StyleRule>();
    QXmlStreamReader xml(svg);
    // Names as written, the namespace declarations among the attributes.
    xml.setNamespaceProcessing(false);
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&device);
    qint64 checks = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QString name = xml.qualifiedName().toString();
                const QStringView local = _localName(name);
                QList<std::pair<QString, QString>> attributes;
                QStringList classes;
                QString id;
                QString inlineStyle;
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    const QString attributeName = a.qualifiedName().toString();
                    if (attributeName == u"class")
                        classes = a.value().toString().simplified().split(u' ', Qt::SkipEmptyParts);
                    if (attributeName == u"id") id = a.value().toString();
                    if (attributeName == u"style") inlineStyle = a.value().toString();
                    attributes.append({attributeName, a.value().toString()});
                }
                // Presentation attributes, then the sheet's rules by specificity and order,
                // then the element's own style: the later sets the attribute.
                const auto set = [&](const StyleDeclaration& d) {
                    for (auto& [attributeName, value] : attributes) {
                        if (attributeName == d.property) {
                            value = d.value;
                            return;
                        }
                    }
                    attributes.append({d.property, d.value});
                };
                // Every rule is held against every element: a sheet and a document made to
                // multiply give up, and the document is drawn as it is.
                checks += rules.size();
                if (checks > kMaxStyleChecks) return svg;
                for (const StyleRule& rule : rules) {
                    if (!rule.element.isEmpty() && rule.element != local) continue;
                    if (!rule.id.isEmpty() && rule.id != id) continue;
                    if (!std::all_of(rule.classes.begin(), rule.classes.end(),
                                     [&](const QString& c) { return classes.contains(c); }))
                        continue;
                    for (const StyleDeclaration& d : rule.declarations) set(d);
                }
                for (const StyleDeclaration& d : _declarations(inlineStyle)) set(d);
                writer.writeStartElement(name);
                if (!_writeAttributes(writer, out, device, attributes)) return svg;
                break;
            }
            case QXmlStreamReader::EndElement:
                writer.writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                if (xml.isCDATA())
                    writer.writeCDATA(xml.text().toString());
                else
                    writer.writeCharacters(xml.text().toString());
                break;
            default:
                break;
        }
    }
    return xml.hasError() ? svg : out;
}

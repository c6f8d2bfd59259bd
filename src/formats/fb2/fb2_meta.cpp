/*
 * Reads a book's metadata from its FB2 description. To avoid parsing the whole book, readFb2Meta
 * cuts the text after the description and parses that head, turning to the full text when the cut
 * cannot be made or parsed. parseMeta then takes the fields from the description element. The
 * cover's data lies outside the head, so it comes through a lookup that searches the full text.
 */
#include "formats/fb2/fb2_meta.h"

#include <QRegularExpression>
#include <cmath>

#include "formats/fb2/fb2_xml.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"

namespace fb2 {

namespace {

// "first middle last", or the nickname; "" when the author has no name at all.
QString _authorName(const XmlElement& author) {
    QStringList parts;
    for (QStringView part : {u"first-name", u"middle-name", u"last-name"}) {
        const XmlElement e = child(author, part);
        const QString text = e ? cleanText(e) : QString();
        if (!text.isEmpty()) parts.append(text);
    }
    // The nickname is read only when all three name parts are missing or blank; a single part,
    // such as a last name alone, is enough to make the name.
    if (!parts.isEmpty()) return parts.join(u' ');
    const XmlElement nick = child(author, u"nickname");
    return nick ? cleanText(nick) : QString();
}

// Accepts a decimal comma, so "1,5" gives 1.5, while "1,2,3" becomes "1.2.3" and is refused. The
// pattern also keeps out words such as "nan" that a number conversion may accept, and a value too
// large for a double, such as "1e999", gives none.
std::optional<double> _seriesNumber(const XmlElement& sequence) {
    QString number = trimText(sequence.attribute("number").value_or(QString()));
    number.replace(u',', u'.');
    // A decimal number: optional sign, digits with at most one point, optional exponent.
    static const QRegularExpression numberRe(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!numberRe.match(number).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Follows coverpage, image and reference in turn, and gives none as soon as one is missing. Only a
// reference within the file counts: "#cover.jpg" looks up the id "cover.jpg". Text that is not
// valid Base64 also leaves the book without a cover.
std::optional<QByteArray> _cover(const XmlElement& titleInfo, const BinaryLookup& binaryText) {
    const XmlElement coverpage = child(titleInfo, u"coverpage");
    const XmlElement image = coverpage ? child(coverpage, u"image") : XmlElement();
    const std::optional<QString> reference = image ? href(image) : std::nullopt;
    if (!reference || !reference->startsWith(u'#')) return std::nullopt;
    const std::optional<QString> text = binaryText(reference->mid(1));
    return text ? decodeBase64(*text) : std::nullopt;
}

}  // namespace

BookMeta parseMeta(const XmlElement& description, const BinaryLookup& binaryText,
                   const QString& fileName) {
    BookMeta meta;
    // A null description is allowed and ends like a missing title-info: only the title is set,
    // from the file name.
    const XmlElement titleInfo = description ? child(description, u"title-info") : XmlElement();
    if (!titleInfo) {
        meta.title = titleFromFileName(fileName);
        return meta;
    }

    // Authors and genres may repeat, so they are gathered in document order; blank ones are
    // skipped.
    for (XmlElement e : titleInfo.children()) {
        const QString n = name(e);
        if (n == u"author") {
            const QString author = _authorName(e);
            if (!author.isEmpty()) meta.authors.append(author);
        } else if (n == u"genre") {
            const QString genre = cleanText(e);
            if (!genre.isEmpty()) meta.genres.append(genre);
        }
    }

    const XmlElement bookTitle = child(titleInfo, u"book-title");
    meta.title = bookTitle ? cleanText(bookTitle) : QString();
    // A title element that is present but blank counts as missing.
    if (meta.title.isEmpty()) meta.title = titleFromFileName(fileName);

    // Each child element with text gives one line. Text that stands directly in the annotation,
    // outside a child element, is not taken.
    if (const XmlElement annotation = child(titleInfo, u"annotation")) {
        QStringList lines;
        for (XmlElement e : annotation.children()) {
            const QString line = cleanText(e);
            if (!line.isEmpty()) lines.append(line);
        }
        if (!lines.isEmpty()) meta.annotation = lines.join(u'\n');
    }

    if (const XmlElement sequence = child(titleInfo, u"sequence")) {
        const QString series = trimText(sequence.attribute("name").value_or(QString()));
        // The number is read only when the series has a name, so an index is never stored without
        // its series.
        if (!series.isEmpty()) {
            meta.series = series;
            meta.seriesIndex = _seriesNumber(sequence);
        }
    }

    if (const XmlElement lang = child(titleInfo, u"lang")) {
        const QString language = cleanText(lang);
        if (!language.isEmpty()) meta.language = language;
    }

    meta.cover = _cover(titleInfo, binaryText);
    return meta;
}

}  // namespace fb2

namespace {

// The document from its start to the first closing description tag, closed with the root's
// own end tag; none when either tag is missing.
std::optional<QString> _head(const QString& text) {
    // Allows a namespace prefix and white space before the bracket, so "</fb:description >" also
    // ends the head.
    static const QRegularExpression descriptionEnd(
        QStringLiteral("</(?:\\w+:)?description%1*>").arg(QLatin1StringView(kJsSpace)));
    static const QRegularExpression rootStart(QStringLiteral("<((?:\\w+:)?FictionBook)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch end = descriptionEnd.match(text);
    const QRegularExpressionMatch root = rootStart.match(text);
    if (!end.hasMatch() || !root.hasMatch()) return std::nullopt;
    // The end tag repeats the root's name exactly as written, prefix and letter case included,
    // because XML needs both tags to agree: "<fb:FictionBook" is closed by "</fb:FictionBook>".
    return text.left(end.capturedEnd()) + QStringLiteral("</") + root.captured(1) + u'>';
}

}  // namespace

BookMeta readFb2Meta(const QByteArray& bytes, const QString& fileName) {
    const QString text = fb2::decodeXmlText(bytes);
    std::optional<XmlDocument> doc;
    if (const std::optional<QString> head = _head(text)) {
        try {
            doc.emplace(fb2::parseRoot(*head));
        } catch (const BookParseException&) {
            // The closing tag may stand where the cut breaks the markup (inside a comment,
            // say): then the whole text decides, as it does for the full parse.
        }
    }
    // Reached when no cut was possible or the head did not parse. A failure here is not caught and
    // goes to the caller.
    if (!doc) doc.emplace(fb2::parseRoot(text));
    // Holds `text` by reference, which is enough because the lookup is used only during the
    // parseMeta call below. It must search the full text, not the head, which ends at the
    // description.
    const fb2::BinaryLookup binaryText = [&text](const QString& id) {
        return fb2::findBinaryText(text, id);
    };
    return fb2::parseMeta(fb2::child(doc->root(), u"description"), binaryText, fileName);
}

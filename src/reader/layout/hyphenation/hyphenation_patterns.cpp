/*
 * Turns the bytes of a hyphenation dictionary into two space-separated strings, one of patterns
 * and one of exception words. The first line picks the decoder for the rest; the decoded lines
 * then pass through a small state machine that moves from patterns to exceptions to done and does
 * not go back. Each line is stripped of its comment and normalised before the state decides where
 * its items go.
 */
#include "reader/layout/hyphenation/hyphenation_patterns.h"

#include <QFile>
#include <QStringList>
#include <QtDebug>
#include <stdexcept>

#include "formats/text_decoder.h"

namespace {

QString decodeDictionary(const QByteArray& bytes) {
    const qsizetype eol = bytes.indexOf('\n');
    const QByteArray encoding = bytes.left(eol < 0 ? bytes.size() : eol).trimmed().toUpper();
    // Without a newline the whole input is taken as the encoding name and the body is empty.
    const QByteArray body = eol < 0 ? QByteArray() : bytes.mid(eol + 1);
    if (encoding == "KOI8-R") return decodeKoi8r(body);
    if (encoding == "UTF-8" || encoding == "UTF8") return QString::fromUtf8(body);
    throw std::invalid_argument("hyphenation dictionary in an unsupported encoding: " +
                                encoding.toStdString());
}

bool isKeywordLine(QStringView line) {
    return !line.isEmpty() && line.front() >= u'A' && line.front() <= u'Z';
}

void appendItems(QStringView text, QString& out) {
    // The separator goes in front of an item only when something is already there, so items from
    // different lines join with exactly one space.
    for (QStringView item : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!out.isEmpty()) out += u' ';
        out += item;
    }
}

}  // namespace

HyphenationData parseHyphenationDictionary(const QByteArray& bytes) {
    const QString text = decodeDictionary(bytes);
    HyphenationData data;
    enum class Section { patterns, exceptions, done } section = Section::patterns;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (section == Section::done) break;
        const qsizetype comment = line.indexOf(u'%');
        // The comment is cut before braces are looked for, so a "}" inside a comment does not end
        // the exception block.
        if (comment >= 0) line = line.left(comment);
        // Tabs and carriage returns separate items like spaces.
        QString clean = line.toString();
        clean.replace(u'\t', u' ').replace(u'\r', u' ');
        QStringView rest = QStringView(clean).trimmed();
        if (rest.isEmpty()) continue;

        if (section == Section::patterns) {
            if (rest.startsWith(u"\\hyphenation")) {
                section = Section::exceptions;
                const qsizetype open = rest.indexOf(u'{');
                // What follows the brace falls through to the exception code below, so words and
                // even the closing "}" may stand on this same line.
                rest = open < 0 ? QStringView() : rest.mid(open + 1);
            } else {
                if (isKeywordLine(rest)) continue;
                QString items = rest.toString();
                items.remove(u'{').remove(u'}');
                // The braces are already gone here, so just the nine characters of the command are
                // left to drop.
                if (items.startsWith(u"\\patterns")) items.remove(0, 9);
                appendItems(items, data.patterns);
                continue;
            }
        }
        const qsizetype close = rest.indexOf(u'}');
        if (close >= 0) {
            rest = rest.left(close);
            section = Section::done;
        }
        appendItems(rest, data.exceptions);
    }
    return data;
}

HyphenationData russianHyphenationData() {
    QFile file(QString::fromLatin1(kRussianDictionaryResource));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Russian hyphenation dictionary missing from the resources: no hyphenation");
        return {};
    }
    return parseHyphenationDictionary(file.readAll());
}

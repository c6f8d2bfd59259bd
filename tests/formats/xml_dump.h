#pragma once

#include <QString>

#include "formats/xml_document.h"

// A parsed element and everything below it in one line: "<name a=v>", text in quotes, CDATA
// in brackets, "</>". Two documents that read alike give the same line.
inline QString xmlDump(const XmlElement& element) {
    QString out = QLatin1Char('<') + element.qualifiedName();
    for (const XmlAttribute& a : element.attributes())
        out += QLatin1Char(' ') + a.name + QLatin1Char('=') + a.value;
    out += QLatin1Char('>');
    for (const XmlNode node : element.childNodes()) {
        switch (node.kind()) {
            case XmlNode::Kind::element:
                out += xmlDump(node.toElement());
                break;
            case XmlNode::Kind::text:
                out += QLatin1Char('"') + node.text() + QLatin1Char('"');
                break;
            case XmlNode::Kind::cdata:
                out += QLatin1Char('[') + node.text() + QLatin1Char(']');
                break;
            case XmlNode::Kind::other:
                break;
        }
    }
    return out + QStringLiteral("</>");
}

#pragma once

#include <QList>

#include "core/model/inline.h"
#include "formats/xml_document.h"

namespace fb2 {

// The runs of an element's content: styles from strong, emphasis, sup, sub, code and internal
// links ("#id" gives the link "id"); inline pictures left out; white space collapsed, never
// doubled across runs, and trimmed at both ends. `depth` is the walk's NestingGuard counter.
QList<Inline> inlines(const XmlElement& element, int& depth);

}  // namespace fb2

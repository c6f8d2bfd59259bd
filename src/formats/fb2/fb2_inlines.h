#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/model/inline.h"
#include "formats/xml_document.h"

namespace fb2 {

// The image key of an inline picture element when it is to stand in the line, else none.
using InlinePictureLookup = std::function<std::optional<QString>(const XmlElement& image)>;

// The runs of an element's content: styles from strong, emphasis, sup, sub, code and internal
// links ("#id" gives the link "id"); inline pictures as picture runs where `pictures` gives
// them a key, else left out; white space collapsed, never doubled across runs, and trimmed at
// both ends. `depth` is the walk's NestingGuard counter.
QList<Inline> inlines(const XmlElement& element, int& depth,
                      const InlinePictureLookup& pictures = {});

}  // namespace fb2

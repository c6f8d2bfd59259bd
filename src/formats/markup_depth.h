#pragma once

#include "formats/xml_document.h"

// Whether elements below `element` (itself at depth 1) reach a depth past `limit`. Walks with a
// stack of its own, so any depth is safe, and stops at the first element past the limit.
bool nestsDeeperThan(const XmlElement& element, int limit);

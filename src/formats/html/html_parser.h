#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/model/block.h"
#include "core/model/book_document.h"
#include "core/model/book_meta.h"

// A single HTML or XHTML file as a book: links only inside the file, no pictures, the table
// of contents from its headings; markup of any depth is read. Fails with BookParseException.
BookDocument parseHtmlBook(const QByteArray& bytes, const QString& fileName);

// Title, author, description and language of an HTML file (the whole file is parsed).
BookMeta readHtmlMeta(const QByteArray& bytes, const QString& fileName);

// The anchors with every index of `blockCount` or more moved to the last block; empty when
// there are no blocks.
AnchorMap clampAnchors(const AnchorMap& anchors, int blockCount);

// The blocks with every link that is no key of `anchors` or `notes` turned into plain text.
QList<BlockPtr> dropDanglingLinks(const QList<BlockPtr>& blocks, const AnchorMap& anchors,
                                  const NoteMap& notes);
// The same for one block: the block itself when every link it holds is known.
BlockPtr withoutDanglingLinks(const BlockPtr& block, const AnchorMap& anchors,
                              const NoteMap& notes);

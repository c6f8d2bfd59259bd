#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"
#include "reader/layout/page_geometry.h"
#include "settings/reader_settings.h"
#include "test_support.h"

namespace layout_fixtures {

// The monospace test font at 10 px with a pitch of 20 px (line height 2), no margins, indent
// or paragraph spacing, left-aligned, no hyphenation: a line of a 123 px column holds 20
// characters (one advance is about 6.02 px), so text made of "abcd " words breaks every 20
// characters.
inline ReaderSettings monoSettings(ReaderSettingsChanges more = {}) {
    ReaderSettings s = ReaderSettings().copyWith({.fontFamily = testing_support::testMonoFamily(),
                                                  .fontSize = 10,
                                                  .lineHeight = 2,
                                                  .marginH = 0,
                                                  .marginV = 0,
                                                  .firstLineIndent = 0,
                                                  .paragraphSpacing = 0,
                                                  .align = TextAlign::left,
                                                  .hyphenation = false});
    return s.copyWith(more);
}

inline PageSpec monoSpec(double width = 123, double height = 100, ReaderSettingsChanges more = {}) {
    return PageSpec::fromSettings(QSizeF(width, height), monoSettings(more), 1);
}

// `words` words of four letters, separated by single blanks.
inline QString words(int count) {
    QString s;
    for (int i = 0; i < count; ++i) {
        if (i) s += u' ';
        s += QChar(u'a' + i % 26);
        s += QStringLiteral("bcd");
    }
    return s;
}

// A paragraph of `lines` full lines of the mono column.
inline BlockPtr lines(int count, ParaKind kind = ParaKind::normal) {
    return makeParagraph({Inline{words(4 * count)}}, kind);
}

// The first bytes of a PNG file that declares w x h (enough for its size, not to decode).
inline QByteArray pngHeader(quint32 w, quint32 h) {
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (quint32 v : {w, h})
        for (int i = 3; i >= 0; --i) b.append(char(v >> (8 * i)));
    return b + QByteArray(9, '\0');
}

}  // namespace layout_fixtures

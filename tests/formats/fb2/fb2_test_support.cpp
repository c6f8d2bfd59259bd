/*
 * Makes inputs for the FB2 tests and turns parsed results into short strings they can compare. One
 * side wraps markup as an FB2 file or packs entries into ZIP bytes by hand, which lets a test
 * record a size that isn't the real one. The other side walks parsed blocks and their inline runs
 * and gives one line of text per block.
 */
#include "fb2_test_support.h"

#include "core/model/para_kind.h"
#include "fb2_file.h"

namespace fb2_test {

QByteArray fb2File(const QString& inner) { return testing_support::fb2Root(inner.toUtf8()); }

QString description(const QString& titleInfo) {
    return QStringLiteral("<description><title-info>") + titleInfo +
           QStringLiteral("</title-info></description>");
}

namespace {

// The flags come out in a fixed order, so a bold italic run "x" that links to n1 reads bi"x"->n1.
// Quotes and bars inside a run's text aren't escaped.
QString _runs(const QList<Inline>& runs) {
    QStringList parts;
    for (const Inline& r : runs) {
        QString flags;
        if (r.bold) flags += u'b';
        if (r.italic) flags += u'i';
        if (r.sup) flags += QStringLiteral("sup");
        if (r.sub) flags += QStringLiteral("sub");
        if (r.code) flags += QStringLiteral("code");
        QString part = flags + u'"' + r.text + u'"';
        if (r.link) part += QStringLiteral("->") + *r.link;
        parts.append(part);
    }
    return parts.join(u'|');
}

// Low byte first, as ZIP wants it: 0x0800 goes out as 00 08. Bits above the sixteenth are dropped.
void _put16(QByteArray& out, unsigned v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Keeps the low 32 bits only, so a larger recorded size would wrap.
void _put32(QByteArray& out, unsigned long long v) {
    _put16(out, unsigned(v & 0xFFFF));
    _put16(out, unsigned((v >> 16) & 0xFFFF));
}

unsigned _crc32(const QByteArray& data) {
    unsigned crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= uchar(ch);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch. Empty data never gets here and ends with a
        // checksum of 0.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

QString describe(const BlockPtr& block) {
    if (const auto* p = blockAs<ParagraphBlock>(block))
        return QStringLiteral("P ") + paraKindName(p->kind()) + QStringLiteral(": ") +
               _runs(p->inlines());
    if (const auto* h = blockAs<HeadingBlock>(block))
        return QStringLiteral("H%1: ").arg(h->level()) + _runs(h->inlines());
    if (const auto* i = blockAs<ImageBlock>(block)) return QStringLiteral("IMG ") + i->imageKey();
    if (blockAs<BreakBlock>(block)) return QStringLiteral("BREAK");
    // A block of another type still takes a line, so it shows up in a comparison instead of
    // vanishing.
    return QStringLiteral("?");
}

QStringList describe(const QList<BlockPtr>& blocks) {
    QStringList lines;
    for (const BlockPtr& b : blocks) lines.append(describe(b));
    return lines;
}

QByteArray makeZip(const QList<ZipEntry>& entries) {
    QByteArray out;
    QByteArray central;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const unsigned crc = _crc32(e.data);
        // Only the uncompressed size can be overridden. The compressed size stays real, so a
        // reader can still find where the entry's data ends.
        const unsigned long long size = e.recordedSize >= 0 ? (unsigned long long)e.recordedSize
                                                            : (unsigned long long)e.data.size();
        // Must be taken before the local header is written, because the directory record has to
        // point at the header's first byte.
        const auto offset = (unsigned long long)out.size();
        _put32(out, 0x04034b50);
        _put16(out, 20);
        _put16(out, 0x0800);  // UTF-8 names
        _put16(out, 0);       // stored
        _put16(out, 0);
        _put16(out, 0x21);
        _put32(out, crc);
        _put32(out, (unsigned long long)e.data.size());
        _put32(out, size);
        _put16(out, unsigned(name.size()));
        _put16(out, 0);
        out.append(name);
        out.append(e.data);

        // The directory record repeats the local header's values and is gathered in its own
        // buffer, since the directory has to follow all the entries.
        _put32(central, 0x02014b50);
        _put16(central, 20);
        _put16(central, 20);
        _put16(central, 0x0800);
        _put16(central, 0);
        _put16(central, 0);
        _put16(central, 0x21);
        _put32(central, crc);
        _put32(central, (unsigned long long)e.data.size());
        _put32(central, size);
        _put16(central, unsigned(name.size()));
        _put16(central, 0);
        _put16(central, 0);
        _put16(central, 0);
        _put16(central, 0);
        _put32(central, name.endsWith('/') ? 0x10 : 0);
        _put32(central, offset);
        central.append(name);
    }
    // Read before the directory is appended, as the end record stores where the directory starts.
    const auto centralOffset = (unsigned long long)out.size();
    out.append(central);
    _put32(out, 0x06054b50);
    _put16(out, 0);
    _put16(out, 0);
    _put16(out, unsigned(entries.size()));
    _put16(out, unsigned(entries.size()));
    _put32(out, (unsigned long long)central.size());
    _put32(out, centralOffset);
    _put16(out, 0);
    return out;
}

}  // namespace fb2_test

/*
 * Decodes the text bytes of an RTF parse one at a time. decode() asks page() for the state of the
 * code page, which is built at its first use and then cached in the decoder, and answers from a
 * 128-entry table, from a codec for double-byte pages, or with the byte's own number. A lead byte
 * is held in the decoder between calls, so bytes must arrive in file order. The 1251 and 1252
 * tables are shared by all decoders, while the other pages belong to the decoder that built them.
 */
#include "formats/rtf/rtf_code_page.h"

#include <QByteArray>
#include <QStringDecoder>

#include "formats/text_decoder.h"

namespace {

using Table = std::array<char16_t, 128>;  // characters of the bytes 0x80..0xFF

// Shared by every parse: built once, at its first use, and only read afterwards.
const Table& _cp1251Table() {
    // Initialization of a function-local static is thread-safe, so parses on several threads may
    // make the first call together.
    static const Table table = [] {
        Table t{};
        for (int i = 0; i < 128; ++i) {
            const char byte = char(0x80 + i);
            const QString s = decodeWindows1251(QByteArrayView(&byte, 1));
            // A byte that does not decode to exactly one UTF-16 unit keeps its own number, so no
            // entry is left at zero.
            t[i] = s.size() == 1 ? s[0].unicode() : char16_t(0x80 + i);
        }
        return t;
    }();
    return table;
}

// Windows-1252 is Latin-1 but for 0x80..0x9F; held here so that it never needs a codec.
const Table& _cp1252Table() {
    static const Table table = [] {
        static constexpr char16_t k80[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        Table t{};
        // Index 0 stands for byte 0x80: that byte gives k80[0], U+20AC, while 0xE9 (index 105) is
        // past the 32 exceptions and stays U+00E9.
        for (int i = 0; i < 128; ++i) t[i] = i < 32 ? k80[i] : char16_t(0x80 + i);
        return t;
    }();
    return table;
}

// Codec name to ask Qt for, or null when the page has none here. 1251, 1252 and 20866 are absent
// because page() handles them before it calls this.
const char* _codecName(int codePage) {
    switch (codePage) {
        case 437:
            return "IBM437";
        case 850:
            return "IBM850";
        case 852:
            return "IBM852";
        case 866:
            return "IBM866";
        case 874:
            return "windows-874";
        case 932:
            return "windows-31j";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1250:
            return "windows-1250";
        case 1253:
            return "windows-1253";
        case 1254:
            return "windows-1254";
        case 1255:
            return "windows-1255";
        case 1256:
            return "windows-1256";
        case 1257:
            return "windows-1257";
        case 1258:
            return "windows-1258";
        case 10000:
            return "macintosh";
        case 10001:
            return "windows-31j";  // Mac Japanese is Shift-JIS in all but a few symbols
        case 10006:
            return "x-mac-greek";
        case 10007:
            return "x-mac-cyrillic";
        case 10029:
            return "x-mac-centraleurroman";
        case 21866:
            return "KOI8-U";
        case 28592:
            return "ISO-8859-2";
        case 28593:
            return "ISO-8859-3";
        case 28594:
            return "ISO-8859-4";
        case 28595:
            return "ISO-8859-5";
        case 28596:
            return "ISO-8859-6";
        case 28597:
            return "ISO-8859-7";
        case 28598:
            return "ISO-8859-8";
        case 28599:
            return "ISO-8859-9";
        case 28605:
            return "ISO-8859-15";
        default:
            return nullptr;
    }
}

bool _isDoubleByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 10001;
}

// The Japanese pages leave 0xA0..0xDF out of the lead range because half-width katakana are single
// bytes there: 0xB1 is a whole character under 932 but a lead byte under 936.
bool _isLead(int codePage, unsigned char b) {
    if (codePage == 932 || codePage == 10001)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

// Copies at most two UTF-16 units, the room `out` has and enough for a surrogate pair. An empty
// result becomes U+FFFD, so 0 is never returned here and keeps its meaning in decode(): a lead
// byte waits.
int _put(const QString& s, char16_t out[2]) {
    if (s.isEmpty()) {
        out[0] = 0xFFFD;
        return 1;
    }
    const int n = int(std::min<qsizetype>(s.size(), 2));
    for (int i = 0; i < n; ++i) out[i] = s[i].unicode();
    return n;
}

}  // namespace

struct RtfByteDecoder::Page {
    enum class Kind { latin1, table, doubleByte } kind = Kind::latin1;
    // Points either at a shared static table or at this object's own ownTable, so a Page must not
    // be copied or moved once it is set.
    const Table* table = nullptr;
    Table ownTable{};
    int codePage = 0;
    std::unique_ptr<QStringDecoder> codec;  // double-byte pages only
    // Keyed by lead << 8 | trail, or by the byte alone for single characters. Lead bytes start at
    // 0x81, so pair keys are 0x8100 or more and cannot meet the single ones.
    QHash<quint16, QString> decoded;        // double-byte results so far
};

int rtfCharsetCodePage(int charset) {
    switch (charset) {
        case 77:
            return 10000;
        case 78:
            return 10001;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        // Charset 0, for example, ends here; page() has no codec for code page 0 and treats it as
        // Latin-1.
        default:
            return 0;
    }
}

RtfByteDecoder::RtfByteDecoder() = default;
RtfByteDecoder::~RtfByteDecoder() = default;

RtfByteDecoder::Page& RtfByteDecoder::page(int codePage) {
    // Consecutive bytes mostly share a page, so this spares the hash lookup.
    if (m_lastPage && m_lastPage->codePage == codePage) return *m_lastPage;
    auto it = m_pages.find(codePage);
    if (it != m_pages.end()) {
        m_lastPage = it->get();
        return **it;
    }
    auto p = std::make_shared<Page>();
    p->codePage = codePage;
    if (codePage == 1251) {
        p->kind = Page::Kind::table;
        p->table = &_cp1251Table();
    } else if (codePage == 1252) {
        p->kind = Page::Kind::table;
        p->table = &_cp1252Table();
    } else if (codePage == 20866) {
        p->kind = Page::Kind::table;
        for (int i = 0; i < 128; ++i) {
            const char byte = char(0x80 + i);
            const QString s = decodeKoi8r(QByteArrayView(&byte, 1));
            p->ownTable[i] = s.size() == 1 ? s[0].unicode() : char16_t(0x80 + i);
        }
        p->table = &p->ownTable;
    } else if (const char* name = _codecName(codePage)) {
        // Stateless makes each decode() call stand alone, so an incomplete sequence leaves nothing
        // behind for the next one.
        auto codec = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
        if (codec->isValid() && _isDoubleByte(codePage)) {
            p->kind = Page::Kind::doubleByte;
            p->codec = std::move(codec);
        } else if (codec->isValid()) {
            // The codec is needed only while the table is filled; afterwards it is dropped and
            // decoding is a plain index. When the codec is not valid, neither branch runs and the
            // page stays Latin-1, which is cached too, so the lookup is not repeated.
            p->kind = Page::Kind::table;
            for (int i = 0; i < 128; ++i) {
                const char byte = char(0x80 + i);
                const QString s = codec->decode(QByteArrayView(&byte, 1));
                p->ownTable[i] = s.size() == 1 ? s[0].unicode() : char16_t(0xFFFD);
            }
            p->table = &p->ownTable;
        }
    }
    // Must come before the move, which empties p. The raw pointer stays good when the hash grows,
    // since only the shared pointers move and the Page stays where it is.
    m_lastPage = p.get();
    return **m_pages.insert(codePage, std::move(p));
}

int RtfByteDecoder::decode(unsigned char byte, int codePage, char16_t out[2]) {
    // Checked before the ASCII case because a trail byte may be below 0x80: under 932, 0x83 waits
    // and 0x5C completes key 0x835C, U+30BD, instead of becoming a backslash.
    if (m_lead >= 0) {
        const int lead = m_lead;
        m_lead = -1;
        // If the code page changed in between, the held lead byte is dropped without output and
        // the current byte is decoded by itself. If it did not, the page is a double-byte one, as
        // only those set m_lead, so its codec exists.
        if (m_leadPage == codePage) {
            Page& p = page(codePage);
            const quint16 key = quint16(lead << 8 | byte);
            auto it = p.decoded.constFind(key);
            if (it == p.decoded.constEnd()) {
                const char pair[2] = {char(lead), char(byte)};
                it = p.decoded.insert(key, p.codec->decode(QByteArrayView(pair, 2)));
            }
            return _put(*it, out);
        }
    }
    // Bytes below 0x80 are ASCII whatever the page is, which also keeps the table index below from
    // going negative.
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    Page& p = page(codePage);
    switch (p.kind) {
        case Page::Kind::table:
            out[0] = (*p.table)[byte - 0x80];
            return 1;
        case Page::Kind::doubleByte: {
            if (_isLead(codePage, byte)) {
                m_lead = byte;
                m_leadPage = codePage;
                return 0;
            }
            auto it = p.decoded.constFind(byte);
            if (it == p.decoded.constEnd()) {
                const char single = char(byte);
                it = p.decoded.insert(byte, p.codec->decode(QByteArrayView(&single, 1)));
            }
            return _put(*it, out);
        }
        case Page::Kind::latin1:
            break;
    }
    out[0] = byte;
    return 1;
}

#include "formats/rtf/rtf_parser.h"

#include <QLatin1StringView>
#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/book_parse_exception.h"
#include "formats/nesting_guard.h"
#include "formats/rtf/rtf_code_page.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"
#include "l10n/rtf_messages.h"

namespace {

// Open groups are held on an explicit stack, one small entry each; past this depth the file
// is refused as too deeply nested instead of growing without bound.
constexpr qsizetype kMaxGroupDepth = 1'000'000;

// Parameters are read with saturation; longer digit runs keep the limit.
constexpr long long kParamLimit = 100'000'000'000'000'000LL;

// clang-format off
enum class WordItem {
    other, b, i, v, super, sub, nosupersub, plain, ansicpg, fcharset, f, deff, uc, u,
    par, line, row, nestrow, sect, page, tab, cell, nestcell, emspace, enspace, emdash, endash,
    bullet, lquote, rquote, ldblquote, rdblquote, pngblip, jpegblip,
    title, info, pict, shppict, bin, footnote, ignored,
};

const std::unordered_map<std::string_view, WordItem>& _words() {
    static const std::unordered_map<std::string_view, WordItem> words = [] {
        std::unordered_map<std::string_view, WordItem> m{
            {"b", WordItem::b}, {"i", WordItem::i}, {"v", WordItem::v}, {"super", WordItem::super},
            {"sub", WordItem::sub}, {"nosupersub", WordItem::nosupersub}, {"plain", WordItem::plain},
            {"ansicpg", WordItem::ansicpg}, {"fcharset", WordItem::fcharset}, {"f", WordItem::f},
            {"deff", WordItem::deff}, {"uc", WordItem::uc}, {"u", WordItem::u}, {"par", WordItem::par},
            {"line", WordItem::line},
            {"row", WordItem::row}, {"nestrow", WordItem::nestrow}, {"sect", WordItem::sect},
            {"page", WordItem::page}, {"tab", WordItem::tab}, {"cell", WordItem::cell},
            {"nestcell", WordItem::nestcell}, {"emspace", WordItem::emspace}, {"enspace", WordItem::enspace},
            {"emdash", WordItem::emdash}, {"endash", WordItem::endash}, {"bullet", WordItem::bullet},
            {"lquote", WordItem::lquote}, {"rquote", WordItem::rquote},
            {"ldblquote", WordItem::ldblquote}, {"rdblquote", WordItem::rdblquote},
            {"pngblip", WordItem::pngblip}, {"jpegblip", WordItem::jpegblip},
            {"title", WordItem::title}, {"info", WordItem::info}, {"pict", WordItem::pict},
            {"shppict", WordItem::shppict}, {"bin", WordItem::bin}, {"footnote", WordItem::footnote},
        };
        for (const char* name :
             {"fonttbl", "colortbl", "stylesheet", "listtable", "listoverridetable", "rsidtbl",
              "generator", "themedata", "colorschememapping", "datastore", "latentstyles",
              "fldinst", "pgdsctbl", "revtbl", "xmlnstbl", "private", "bkmkstart", "bkmkend",
              "objdata", "objclass", "pntxta", "pntxtb", "annotation", "atnid", "atnauthor",
              "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
              "footerf", "nonshppict", "blipuid", "filetbl", "userprops",
              "mmathpr", "wgrffmtfilter"})
            m.emplace(name, WordItem::ignored);
        return m;
    }();
    // clang-format on
    return words;
}

// The properties of one group.
struct State {
    Inline style;         // the flags of its text: bold, italic, sup, sub (its own text unused)
    bool hidden = false;  // \v: hidden text, never shown
    bool skip = false;    // an ignored destination: its text is dropped
    bool first = true;    // nothing but nested groups, line breaks and silent symbols read yet
    bool star = false;    // "\*" read and no control word after it yet
    bool inInfo = false;
    int uc = 1;      // fallback characters after a \u character
    int font = -1;   // the font of \fN, whose charset may name the code page of bytes
    int title = -1;  // index of the title buffer this group's text goes to
    int pict = -1;   // index of the picture collected in this group

    // A group opened inside this one; the picture and the title buffer carry over to it.
    State copy() const {
        State s = *this;
        s.first = true;
        s.star = false;
        return s;
    }
};

struct Pict {
    std::optional<QString> format;  // "png" or "jpeg"
    QByteArray hex;                 // hexadecimal digits as read
    QByteArray binary;              // data of \bin, when the picture has that form
};

bool _isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool _isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

int _toInt(long long v) {
    return int(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The list bullets that Word writes in the private use area (U+F000 plus the byte of their
// Symbol or Wingdings font), as the Unicode characters they show. Other codes stay: the
// same code is a different character in each symbol font.
char16_t _symbolChar(char16_t c) {
    struct Symbol {
        char16_t from;
        char16_t to;
    };
    static constexpr Symbol kSymbols[] = {
        {0xF0B7, 0x2022},  // Symbol bullet
        {0xF0A7, 0x25AA},  // Wingdings small black square
        {0xF0D8, 0x27A2},  // Wingdings arrowhead
        {0xF0FC, 0x2713},  // Wingdings check mark
    };
    if (c < 0xF000 || c > 0xF0FF) return c;
    for (const Symbol& s : kSymbols)
        if (s.from == c) return s.to;
    return c;
}

// Where "{\rtf" starts after leading line breaks, spaces and byte-order-mark bytes, or -1.
qsizetype _rtfStart(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c != 0x0A && c != 0x0D && c != 0x20 && c != 0xEF && c != 0xBB && c != 0xBF) break;
        ++i;
    }
    return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf") ? i : -1;
}

bool _looksLikeRtf(const QByteArray& bytes) { return _rtfStart(bytes) >= 0; }

QString _trimmedStart(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && isTrimSpace(s[i].unicode())) ++i;
    return s.mid(i);
}

QString _trimmedEnd(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && isTrimSpace(s[n - 1].unicode())) --n;
    return s.left(n);
}

// One run of the reader over one file.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {
        m_stack.reserve(64);
        m_stack.emplace_back();
    }

    BookDocument run(qsizetype start, const QString& fileName);

private:
    State& cur() { return m_stack.back(); }

    void openGroup();
    void closeGroup();
    qsizetype control(qsizetype pos);
    qsizetype word(std::string_view name, std::optional<long long> param, qsizetype next);
    void emitChar(char16_t c, bool counts = true);
    void emitByte(unsigned char byte);
    void appendText(QStringView text);
    void addText(QStringView text);
    void addLatin1(QLatin1StringView text);
    void endPara(bool emitBreak = true);
    void finishPict(int index);
    bool startNote();
    void finishNote();
    int codePageOfText();

    const char* m_data;
    qsizetype m_size;

    QList<BlockPtr> m_blocks;
    ImageMap m_images;
    QList<Inline> m_pending;
    int m_codePage = 1252;
    bool m_codePageFixed = false;
    int m_skipCount = 0;
    int m_pictureCount = 0;
    std::vector<State> m_stack;
    std::optional<QString> m_title;

    std::vector<QString> m_titleBuffers;  // opened and closed in stack order
    std::vector<Pict> m_picts;            // the same
    QHash<int, int> m_fontCodePages;      // font number -> code page of its charset
    int m_defaultFont = -1;               // \deffN: the font of text without \f
    bool m_hiddenInPara = false;          // hidden text was dropped from the pending paragraph
    RtfByteDecoder m_decoder;

    // A footnote is read into blocks of its own while the body's wait here.
    NoteMap m_notes;
    int m_noteCount = 0;
    qsizetype m_noteLevel = -1;  // stack index of the group that holds the note being read
    QList<BlockPtr> m_bodyBlocks;
    QList<Inline> m_bodyPending;
    bool m_bodyHiddenInPara = false;
};

BookDocument Reader::run(qsizetype start, const QString& fileName) {
    qsizetype pos = start;
    while (pos < m_size) {
        const char c = m_data[pos];
        switch (c) {
            case '\n':
            case '\r':
                ++pos;
                continue;
            case '\\':
                pos = control(pos);
                continue;
            case '{':
                openGroup();
                ++pos;
                continue;
            case '}':
                closeGroup();
                ++pos;
                continue;
            default:
                break;
        }
        State& st = cur();
        if (st.pict >= 0) {
            // Picture data: hexadecimal digits, collected as text and converted once.
            st.first = false;
            qsizetype end = pos;
            while (end < m_size && hexDigitValue(m_data[end]) >= 0) ++end;
            if (end == pos) {
                ++pos;
                continue;
            }
            if (!st.skip) m_picts[st.pict].hex.append(m_data + pos, end - pos);
            pos = end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            // A raw NUL is never text; Word ends many files with one after the last "}".
            ++pos;
            continue;
        }
        if (byte >= 0x20 && byte < 0x80 && m_skipCount == 0 && !st.skip && !st.hidden &&
            st.title < 0 && !m_decoder.holdsLead()) {
            // A span of plain ASCII text is appended at once.
            qsizetype end = pos + 1;
            while (end < m_size) {
                const unsigned char b = static_cast<unsigned char>(m_data[end]);
                if (b < 0x20 || b >= 0x80 || b == '\\' || b == '{' || b == '}') break;
                ++end;
            }
            st.first = false;
            addLatin1(QLatin1StringView(m_data + pos, end - pos));
            pos = end;
            continue;
        }
        emitByte(byte);
        ++pos;
    }

    if (m_noteLevel >= 0) finishNote();  // a note still open ends with the file
    if (!m_pending.isEmpty()) endPara(false);
    while (!m_blocks.isEmpty() && blockAs<BreakBlock>(m_blocks.last())) m_blocks.removeLast();
    if (m_blocks.isEmpty()) throw BookParseException(L10n::current().text(msg::rtfNoText));

    BookMeta meta;
    meta.title = m_title ? *m_title : titleFromFileName(fileName);
    return BookDocument(std::move(meta), std::move(m_blocks), {}, std::move(m_notes), {},
                        std::move(m_images));
}

void Reader::openGroup() {
    m_skipCount = 0;
    m_decoder.reset();
    if (qsizetype(m_stack.size()) > kMaxGroupDepth) throw NestingTooDeepError();
    m_stack.push_back(cur().copy());
}

void Reader::closeGroup() {
    m_skipCount = 0;
    m_decoder.reset();
    if (m_stack.size() <= 1) return;  // a surplus "}" is ignored
    const State top = m_stack.back();
    m_stack.pop_back();
    if (top.pict >= 0 && cur().pict != top.pict) finishPict(top.pict);
    if (m_noteLevel >= qsizetype(m_stack.size())) finishNote();
    // A title ends with the group that opened it; groups inside it add to it.
    if (top.title >= 0 && cur().title != top.title) {
        const QString text = trimText(m_titleBuffers[top.title]);
        if (top.title == int(m_titleBuffers.size()) - 1)
            m_titleBuffers.pop_back();
        else
            m_titleBuffers[top.title].clear();
        if (!text.isEmpty()) m_title = text;
    }
}

qsizetype Reader::control(qsizetype pos) {
    if (pos + 1 >= m_size) return m_size;  // a backslash at the very end is dropped
    const char c = m_data[pos + 1];
    if (!_isLetter(c)) {
        switch (c) {
            case '\n':
            case '\r':
                m_decoder.reset();
                endPara(true);
                return pos + 2;
            case '\'': {
                if (pos + 3 < m_size) {
                    const int hi = hexDigitValue(m_data[pos + 2]);
                    const int lo = hexDigitValue(m_data[pos + 3]);
                    if (hi >= 0 && lo >= 0) {
                        emitByte(static_cast<unsigned char>(hi * 16 + lo));
                        return pos + 4;
                    }
                }
                return pos + 2;  // a malformed escape leaves its digits as text
            }
            case '*':
                m_decoder.reset();
                cur().star = true;
                cur().first = false;
                return pos + 2;
            case '\\':
            case '{':
            case '}':
                // Bytes in their own right: the trail byte of a double-byte character may be one.
                emitByte(static_cast<unsigned char>(c));
                return pos + 2;
            case '~':
                emitChar(0x00A0);
                return pos + 2;
            case '_':
                emitChar(0x2011);
                return pos + 2;
            default:
                m_decoder.reset();
                return pos + 2;
        }
    }
    qsizetype i = pos + 1;
    while (i < m_size && _isLetter(m_data[i])) ++i;
    const std::string_view name(m_data + pos + 1, size_t(i - pos - 1));
    std::optional<long long> param;
    qsizetype j = i;
    const bool negative = j < m_size && m_data[j] == '-';
    if (negative) ++j;
    const qsizetype digits = j;
    long long value = 0;
    while (j < m_size && _isAsciiDigit(m_data[j])) {
        if (value < kParamLimit) value = value * 10 + (m_data[j] - '0');
        ++j;
    }
    if (j > digits) {
        param = negative ? -std::min(value, kParamLimit) : std::min(value, kParamLimit);
        i = j;
    }
    if (i < m_size && m_data[i] == ' ') ++i;
    return word(name, param, i);
}

qsizetype Reader::word(std::string_view name, std::optional<long long> param, qsizetype next) {
    m_decoder.reset();
    const auto found = _words().find(name);
    const WordItem w = found == _words().end() ? WordItem::other : found->second;
    State& st = cur();
    const bool wasFirst = st.first;
    st.first = false;

    if (w == WordItem::bin) {
        // \binN: N bytes of raw data follow, never read as text or markup.
        const long long n = std::clamp<long long>(param.value_or(0), 0, m_size - next);
        if (n > 0 && st.pict >= 0 && !st.skip && !st.star)
            m_picts[st.pict].binary.append(m_data + next, qsizetype(n));
        next += qsizetype(n);
    }

    if (w == WordItem::footnote && (wasFirst || st.star)) {
        // Written as a destination ("\*\footnote") or plainly; a note inside a note, or in a
        // part that is not shown, is dropped.
        st.star = false;
        st.skip = !startNote();
        return next;
    }
    if (st.star) {
        st.star = false;
        if (w != WordItem::shppict) st.skip = true;
        return next;
    }
    if (wasFirst) {
        if (w == WordItem::title && st.inInfo) {
            st.skip = false;
            m_titleBuffers.emplace_back();
            st.title = int(m_titleBuffers.size()) - 1;
            return next;
        }
        if (w == WordItem::info) {
            st.skip = true;
            st.inInfo = true;
            return next;
        }
        if (w == WordItem::ignored) {
            st.skip = true;
            return next;
        }
        if (w == WordItem::pict) {
            m_picts.emplace_back();
            st.pict = int(m_picts.size()) - 1;
            return next;
        }
    }
    if (w != WordItem::u) m_skipCount = 0;
    if (st.pict >= 0) {
        if (w == WordItem::pngblip) m_picts[st.pict].format = QStringLiteral("png");
        if (w == WordItem::jpegblip) m_picts[st.pict].format = QStringLiteral("jpeg");
        return next;
    }
    const bool on = !param || *param != 0;
    switch (w) {
        case WordItem::b:
            st.style.bold = on;
            break;
        case WordItem::i:
            st.style.italic = on;
            break;
        case WordItem::v:
            st.hidden = on;
            break;
        case WordItem::super:
            st.style.sup = true;
            st.style.sub = false;
            break;
        case WordItem::sub:
            st.style.sub = true;
            st.style.sup = false;
            break;
        case WordItem::nosupersub:
            st.style.sup = st.style.sub = false;
            break;
        case WordItem::plain:
            st.style.bold = st.style.italic = st.style.sup = st.style.sub = st.hidden = false;
            st.font = -1;  // the default font
            break;
        case WordItem::ansicpg:
            if (param) {
                m_codePage = _toInt(*param);
                m_codePageFixed = true;
            }
            break;
        case WordItem::fcharset:
            if (param && *param == 204 && !m_codePageFixed) m_codePage = 1251;
            if (param && st.font >= 0) {
                const int charset = _toInt(*param);
                const int page = rtfCharsetCodePage(charset);
                if (page != 0 || charset == 0)
                    m_fontCodePages.insert(st.font, page);  // 0: the document's code page
                else
                    m_fontCodePages.remove(st.font);
            }
            break;
        case WordItem::f:
            if (param) st.font = _toInt(*param);
            break;
        case WordItem::deff:
            if (param) m_defaultFont = _toInt(*param);
            break;
        case WordItem::uc:
            st.uc = param ? _toInt(*param) : 1;
            break;
        case WordItem::u:
            if (param && !st.skip) {
                long long v = *param;
                if (v < 0) v += 65536;
                if (v >= 0 && v <= 0xFFFF) {
                    emitChar(_symbolChar(char16_t(v)), false);
                } else if (v > 0xFFFF && v <= 0x10FFFF) {
                    // A code point written whole instead of as two code units.
                    emitChar(QChar::highSurrogate(char32_t(v)), false);
                    emitChar(QChar::lowSurrogate(char32_t(v)), false);
                }
            }
            m_skipCount = cur().uc;
            break;
        case WordItem::par:
        case WordItem::line:
        case WordItem::row:
        case WordItem::nestrow:
        case WordItem::sect:
            if (!st.skip) endPara(true);
            break;
        case WordItem::tab:
        case WordItem::cell:
        case WordItem::nestcell:
        case WordItem::page:
        case WordItem::emspace:
        case WordItem::enspace:
            emitChar(u' ', false);
            break;
        case WordItem::emdash:
            emitChar(u'—', false);
            break;
        case WordItem::endash:
            emitChar(u'–', false);
            break;
        case WordItem::bullet:
            emitChar(u'•', false);
            break;
        case WordItem::lquote:
            emitChar(u'‘', false);
            break;
        case WordItem::rquote:
            emitChar(u'’', false);
            break;
        case WordItem::ldblquote:
            emitChar(u'“', false);
            break;
        case WordItem::rdblquote:
            emitChar(u'”', false);
            break;
        default:
            break;
    }
    return next;
}

// The code page of the current font's charset. An ANSI font (charset 0) keeps the document's
// own code page, never the guess that a Cyrillic font elsewhere in the table made; text in a
// font without a charset takes the document's code page, guess included.
int Reader::codePageOfText() {
    if (!m_fontCodePages.isEmpty()) {
        const int font = cur().font >= 0 ? cur().font : m_defaultFont;
        if (font >= 0) {
            const auto it = m_fontCodePages.constFind(font);
            if (it != m_fontCodePages.constEnd())
                return *it != 0 ? *it : (m_codePageFixed ? m_codePage : 1252);
        }
    }
    return m_codePage;
}

void Reader::emitChar(char16_t c, bool counts) {
    m_decoder.reset();
    State& st = cur();
    st.first = false;
    if (counts && m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    if (st.skip || st.pict >= 0) return;
    if (st.hidden) {
        m_hiddenInPara = true;
        return;
    }
    appendText(QStringView(&c, 1));
}

void Reader::emitByte(unsigned char byte) {
    State& st = cur();
    st.first = false;
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    if (st.skip || st.pict >= 0) return;
    if (st.hidden) {
        m_hiddenInPara = true;
        return;
    }
    char16_t out[2];
    const int page = (byte < 0x80 && !m_decoder.holdsLead()) ? m_codePage : codePageOfText();
    const int n = m_decoder.decode(byte, page, out);
    if (n > 0) appendText(QStringView(out, n));
}

void Reader::appendText(QStringView text) {
    const State& st = cur();
    if (st.title >= 0)
        m_titleBuffers[st.title] += text;
    else
        addText(text);
}

void Reader::addText(QStringView text) {
    if (text.isEmpty()) return;
    appendRun(m_pending, text, cur().style);
}

void Reader::addLatin1(QLatin1StringView text) {
    if (text.isEmpty()) return;
    appendRun(m_pending, text, cur().style);
}

void Reader::endPara(bool emitBreak) {
    bool hasText = false;
    for (const Inline& run : std::as_const(m_pending)) {
        for (QChar ch : run.text) {
            if (!isTrimSpace(ch.unicode())) {
                hasText = true;
                break;
            }
        }
        if (hasText) break;
    }
    const bool hidden = m_hiddenInPara;
    m_hiddenInPara = false;
    if (!hasText) {
        m_pending.clear();
        // A paragraph that only hidden text filled is no scene break.
        if (emitBreak && !hidden && !m_blocks.isEmpty() &&
            (blockAs<ParagraphBlock>(m_blocks.last()) || blockAs<HeadingBlock>(m_blocks.last())))
            m_blocks.append(makeBreak());
        return;
    }
    m_pending.first().text = _trimmedStart(m_pending.first().text);
    m_pending.last().text = _trimmedEnd(m_pending.last().text);
    QList<Inline> runs;
    runs.reserve(m_pending.size());
    for (Inline& run : m_pending)
        if (!run.text.isEmpty()) runs.append(std::move(run));
    m_pending.clear();
    m_blocks.append(makeParagraph(std::move(runs), ParaKind::normal));
}

// A footnote's group opens: its paragraphs go to a block list of their own. False when the
// note cannot be read here (inside another note, a title, a picture or a skipped part).
bool Reader::startNote() {
    const State& st = cur();
    if (m_noteLevel >= 0 || st.skip || st.title >= 0 || st.pict >= 0) return false;
    m_noteLevel = qsizetype(m_stack.size()) - 1;
    m_bodyBlocks.swap(m_blocks);
    m_bodyPending.swap(m_pending);
    std::swap(m_bodyHiddenInPara, m_hiddenInPara);
    return true;
}

// The note's group has closed: the note is stored under "rtf-note-" and its number, and the
// body gets its reference, a superscript number that links to it, as DOCX books show them.
void Reader::finishNote() {
    if (!m_pending.isEmpty()) endPara(false);
    while (!m_blocks.isEmpty() && blockAs<BreakBlock>(m_blocks.last())) m_blocks.removeLast();
    QList<BlockPtr> note;
    note.swap(m_blocks);
    m_blocks.swap(m_bodyBlocks);
    m_pending.clear();
    m_pending.swap(m_bodyPending);
    m_hiddenInPara = m_bodyHiddenInPara;
    m_noteLevel = -1;
    if (note.isEmpty()) return;
    ++m_noteCount;
    const QString key = QStringLiteral("rtf-note-") + QString::number(m_noteCount);
    m_notes.insert(key, std::move(note));
    Inline ref;
    ref.text = QString::number(m_noteCount);
    ref.sup = true;
    ref.link = key;
    m_pending.append(std::move(ref));
}

void Reader::finishPict(int index) {
    Pict pict = std::move(m_picts[size_t(index)]);
    if (index == int(m_picts.size()) - 1) m_picts.pop_back();
    if (!pict.format) return;  // only PNG and JPEG pictures are kept
    QByteArray data = std::move(pict.binary);
    if (data.isEmpty()) {
        data.reserve(pict.hex.size() / 2);
        for (qsizetype i = 0; i + 1 < pict.hex.size(); i += 2)
            data.append(char(hexDigitValue(pict.hex[i]) * 16 + hexDigitValue(pict.hex[i + 1])));
    }
    if (data.isEmpty()) return;
    endPara(false);
    ++m_pictureCount;
    const QString key = QStringLiteral("rtf-image-") + QString::number(m_pictureCount);
    m_images.insert(key, data);
    m_blocks.append(makeImage(key));
}

}  // namespace

BookDocument parseRtf(const QByteArray& bytes, const QString& fileName) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    if (!_looksLikeRtf(bytes)) throw BookParseException(L10n::current().text(msg::rtfNotRtf));
    Reader reader(bytes);
    return reader.run(_rtfStart(bytes), fileName);
}

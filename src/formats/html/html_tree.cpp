#include "formats/html/html_tree.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/text_decoder.h"
#include "formats/text_util.h"

namespace {

// Tag white space: tab, LF, FF, CR and space (VT is not).
bool _isSpace(char16_t c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

bool _isNameStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool _isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool _isAsciiAlnum(char16_t c) { return _isNameStart(c) || _isAsciiDigit(c); }

char16_t _asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

std::u16string_view _sv(QStringView s) { return {s.utf16(), size_t(s.size())}; }

// Calls `use` with the lower-case form of a name: ASCII folded on the stack, anything else
// by the Unicode rules.
template <typename Use>
auto _withLowered(QStringView name, Use use) {
    QVarLengthArray<char16_t, 32> lower(name.size());
    bool ascii = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) ascii = false;
        lower[i] = _asciiLower(c);
    }
    if (ascii) return use(QStringView(lower.constData(), lower.size()));
    const QString full = name.toString().toLower();
    return use(QStringView(full));
}

// Index of the first `c` in `s` at or after `from`, or -1: eight units at a time where the
// processor has SSE2. The scans for "<", ">", quotes and "&" cover every unit of a document.
qsizetype _indexOf(QStringView s, qsizetype from, char16_t c) {
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted));
        if (hits != 0) return i + __builtin_ctz(unsigned(hits)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == c) return i;
    return -1;
}

bool _contains(QStringView s, char16_t c) { return _indexOf(s, 0, c) >= 0; }

// How often `c` stands in `s`, eight units at a time where the processor has SSE2.
qsizetype _count(QStringView s, char16_t c) {
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    while (i + 8 <= n) {
        // Each lane counts up to 65,535 hits before the lanes are added up.
        __m128i lanes = _mm_setzero_si128();
        const qsizetype stop = std::min(n - 7, i + 8 * 65535);
        for (; i < stop; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(v, wanted));
        }
        alignas(16) quint16 sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (const quint16 sum : sums) count += sum;
    }
#endif
    for (; i < n; ++i) count += p[i] == c;
    return count;
}

using EntityTable = std::unordered_map<std::u16string_view, char16_t, NameHash>;

const EntityTable& _namedEntities() {
    static const EntityTable table = {
        {u"amp", 0x26},     {u"lt", 0x3C},       {u"gt", 0x3E},       {u"quot", 0x22},
        {u"apos", 0x27},    {u"nbsp", 0xA0},     {u"mdash", 0x2014},  {u"ndash", 0x2013},
        {u"laquo", 0xAB},   {u"raquo", 0xBB},    {u"hellip", 0x2026}, {u"copy", 0xA9},
        {u"reg", 0xAE},     {u"trade", 0x2122},  {u"lsquo", 0x2018},  {u"rsquo", 0x2019},
        {u"ldquo", 0x201C}, {u"rdquo", 0x201D},  {u"bdquo", 0x201E},  {u"sbquo", 0x201A},
        {u"times", 0xD7},   {u"middot", 0xB7},   {u"bull", 0x2022},   {u"deg", 0xB0},
        {u"plusmn", 0xB1},  {u"sect", 0xA7},     {u"para", 0xB6},     {u"euro", 0x20AC},
        {u"shy", 0xAD},     {u"thinsp", 0x2009}, {u"ensp", 0x2002},   {u"emsp", 0x2003},
        {u"minus", 0x2212}, {u"larr", 0x2190},   {u"rarr", 0x2192},   {u"prime", 0x2032},
        {u"Prime", 0x2033}, {u"dagger", 0x2020}, {u"Dagger", 0x2021}, {u"permil", 0x2030},
        {u"frac12", 0xBD},  {u"frac14", 0xBC},   {u"frac34", 0xBE},   {u"cent", 0xA2},
        {u"pound", 0xA3},   {u"yen", 0xA5},      {u"zwnj", 0x200C},   {u"zwj", 0x200D},
    };
    return table;
}

// A character reference starting at the "&" at `amp`: &#x hex;, &# decimal; or &name; with
// the ";" required. Appends its character to `out` and returns the index after the ";", or
// returns -1 when the text there is no reference to a known, valid character.
qsizetype _decodeReferenceAt(QStringView s, qsizetype amp, QString& out) {
    const qsizetype n = s.size();
    qsizetype i = amp + 1;
    if (i >= n) return -1;
    if (s[i] == u'#') {
        ++i;
        const bool hex = i < n && (s[i] == u'x' || s[i] == u'X');
        if (hex) ++i;
        const qsizetype digitsStart = i;
        // Stop counting once past the last code point: the value only needs to be "too big".
        char32_t value = 0;
        bool tooBig = false;
        while (i < n) {
            const char16_t ch = s[i].unicode();
            const int d = hex ? hexDigitValue(ch) : (_isAsciiDigit(ch) ? ch - u'0' : -1);
            if (d < 0) break;
            if (!tooBig) {
                value = value * (hex ? 16 : 10) + char32_t(d);
                if (value > 0x10FFFF) tooBig = true;
            }
            ++i;
        }
        if (i == digitsStart || i >= n || s[i] != u';') return -1;
        if (tooBig || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return -1;
        if (value > 0xFFFF) {
            out.append(QChar::highSurrogate(value));
            out.append(QChar::lowSurrogate(value));
        } else {
            out.append(QChar(char16_t(value)));
        }
        return i + 1;
    }
    if (!_isNameStart(s[i].unicode())) return -1;
    const qsizetype nameStart = i;
    while (i < n && _isAsciiAlnum(s[i].unicode())) ++i;
    if (i >= n || s[i] != u';') return -1;
    const auto& table = _namedEntities();
    const auto it = table.find(_sv(s.mid(nameStart, i - nameStart)));
    if (it == table.end()) return -1;
    out.append(QChar(it->second));
    return i + 1;
}

QString _decodeEntities(QStringView s) {
    QString out;
    out.reserve(s.size());
    qsizetype copied = 0;
    qsizetype amp = s.indexOf(u'&');
    while (amp >= 0) {
        out.append(s.mid(copied, amp - copied));
        const qsizetype after = _decodeReferenceAt(s, amp, out);
        if (after < 0) {
            out.append(u'&');
            copied = amp + 1;
        } else {
            copied = after;
        }
        amp = s.indexOf(u'&', copied);
    }
    out.append(s.mid(copied));
    return out;
}

// Names every part of the builder compares by number.
enum Known : int { kP, kLi, kUl, kOl, kDt, kDd, kDl, kTr, kTable, kTd, kTh, kKnownCount };
constexpr const char16_t* kKnownNames[kKnownCount] = {u"p",  u"li", u"ul",    u"ol", u"dt", u"dd",
                                                      u"dl", u"tr", u"table", u"td", u"th"};

constexpr const char16_t* kVoidNames[] = {u"br",    u"hr",    u"img",   u"meta", u"link",
                                          u"input", u"col",   u"area",  u"base", u"source",
                                          u"wbr",   u"embed", u"param", u"track"};

constexpr const char16_t* kClosesPNames[] = {
    u"p",     u"div",    u"h1",         u"h2",  u"h3",      u"h4",      u"h5", u"h6", u"ul",
    u"ol",    u"table",  u"blockquote", u"pre", u"section", u"article", u"hr", u"dl", u"figure",
    u"aside", u"header", u"footer",     u"nav", u"li",      u"dt",      u"dd", u"tr"};

constexpr unsigned char kFlagVoid = 1;
constexpr unsigned char kFlagClosesP = 2;

// Element and attribute names most documents use, interned once for every builder; a
// document's other names are interned by its own builder.
constexpr const char16_t* kCommonNames[] = {
    u"html",   u"head",   u"title",    u"body",       u"div",         u"span",       u"a",
    u"b",      u"i",      u"u",        u"s",          u"em",          u"strong",     u"small",
    u"sup",    u"sub",    u"q",        u"cite",       u"code",        u"abbr",       u"font",
    u"center", u"nav",    u"main",     u"figcaption", u"caption",     u"thead",      u"tbody",
    u"tfoot",  u"svg",    u"id",       u"class",      u"href",        u"src",        u"alt",
    u"style",  u"lang",   u"xml:lang", u"epub:type",  u"role",        u"name",       u"content",
    u"type",   u"rel",    u"xmlns",    u"xmlns:epub", u"epub:prefix", u"charset",    u"http-equiv",
    u"width",  u"height", u"colspan",  u"rowspan",    u"hidden",      u"xlink:href", u"dir",
    u"align",  u"face",   u"size",     u"color",      u"valign",      u"border"};

// Interned names every builder starts with: kKnownNames first, in their order.
struct BaseNames {
    std::vector<QString> names;
    std::unordered_map<std::u16string_view, int, NameHash> ids;
    std::vector<unsigned char> flags;
};

const BaseNames& _baseNames() {
    static const BaseNames base = [] {
        BaseNames b;
        // The map's keys view the strings' characters, which never move.
        const auto add = [&b](const char16_t* name) {
            const std::u16string_view key(name);
            const auto it = b.ids.find(key);
            if (it != b.ids.end()) return it->second;
            const int id = int(b.names.size());
            b.names.push_back(QString::fromUtf16(name));
            b.flags.push_back(0);
            b.ids.emplace(_sv(b.names.back()), id);
            return id;
        };
        for (const char16_t* name : kKnownNames) add(name);
        for (const char16_t* name : kVoidNames) b.flags[size_t(add(name))] |= kFlagVoid;
        for (const char16_t* name : kClosesPNames) b.flags[size_t(add(name))] |= kFlagClosesP;
        for (const char16_t* name : kCommonNames) add(name);
        return b;
    }();
    return base;
}

}  // namespace

// ---- HNode -----------------------------------------------------------------------------

const QString* HNode::attr(QStringView name) const {
    if (!m_attrs) return nullptr;
    for (const HAttr& a : *m_attrs) {
        if (a.name == name) return &a.value;
    }
    return nullptr;
}

const QString& HNode::_none() {
    static const QString none;
    return none;
}

const QList<HAttr>& HNode::_noAttrs() {
    static const QList<HAttr> none;
    return none;
}

QString HNode::attrOr(QStringView name) const {
    const QString* value = attr(name);
    return value ? *value : QString();
}

namespace {

// The node after `node` in pre-order, staying inside the subtree of `top`.
const HNode* _nextInSubtree(const HNode* node, const HNode* top) {
    if (node->firstChild()) return node->firstChild();
    while (node != top) {
        if (node->nextSibling()) return node->nextSibling();
        node = node->parent();
    }
    return nullptr;
}

}  // namespace

QString HNode::plainText() const {
    if (isText()) return m_value;
    QString out;
    for (const HNode* n = m_firstChild ? this : nullptr; n; n = _nextInSubtree(n, this)) {
        if (n->isText()) out.append(n->m_value);
    }
    return out;
}

HNode::DescendantRange::iterator& HNode::DescendantRange::iterator::operator++() {
    do {
        m_node = _nextInSubtree(m_node, m_top);
    } while (m_node && m_node->isText());
    return *this;
}

HNode::DescendantRange::iterator HNode::DescendantRange::begin() const {
    // A text node has no children, so it yields nothing.
    return m_top->isText() ? iterator() : iterator(m_top, m_top);
}

// ---- HtmlTree --------------------------------------------------------------------------

// Nodes in chunks that never move; chunks grow so a small tree stays small. Destroying the
// chunks destroys the nodes one after another, without recursion.
struct HtmlTree::Arena {
    std::vector<std::unique_ptr<HNode[]>> chunks;
    qsizetype chunkSize = 0;
    qsizetype usedInLast = 0;
    qsizetype count = 0;
    qsizetype firstChunk = 32;
    HNode* root = nullptr;
};

HtmlTree::HtmlTree() : HtmlTree(32) {}

HtmlTree::HtmlTree(qsizetype expectedNodes) : m_arena(std::make_unique<Arena>()) {
    m_arena->firstChunk = std::clamp<qsizetype>(expectedNodes, 1, 4096);
    HNode* root = newNode();
    root->m_kind = HNode::Kind::root;
    root->m_value = QStringLiteral("#root");
    m_arena->root = root;
}

HtmlTree::~HtmlTree() = default;
HtmlTree::HtmlTree(HtmlTree&&) noexcept = default;
HtmlTree& HtmlTree::operator=(HtmlTree&&) noexcept = default;

const HNode& HtmlTree::root() const { return *m_arena->root; }

qsizetype HtmlTree::nodeCount() const { return m_arena->count; }

QString HtmlTree::takeText(const HNode& node) {
    // The tree owns its nodes as non-const objects; handing them out as const keeps readers
    // from changing them.
    HNode& own = const_cast<HNode&>(node);
    return own.isText() ? std::exchange(own.m_value, QString()) : QString();
}

HNode* HtmlTree::newNode() {
    Arena& a = *m_arena;
    if (a.chunks.empty() || a.usedInLast == a.chunkSize) {
        a.chunkSize =
            a.chunks.empty() ? a.firstChunk : std::clamp<qsizetype>(a.chunkSize * 2, 32, 4096);
        a.chunks.push_back(std::make_unique<HNode[]>(size_t(a.chunkSize)));
        a.usedInLast = 0;
    }
    ++a.count;
    return &a.chunks.back()[size_t(a.usedInLast++)];
}

// ---- Tree builder ----------------------------------------------------------------------

// One left-to-right scan of the text. Open elements keep, per tag name, the stack indexes
// where that name is open, so finding an open element costs no scan of the stack.
class HtmlTreeBuilder {
public:
    explicit HtmlTreeBuilder(QStringView text)
        : m_s(text),
          m_tree(expectedNodes(text)),
          m_base(_baseNames()),
          m_baseCount(int(m_base.names.size())),
          m_openAt(m_base.names.size()),
          m_flags(m_base.flags) {
        // Copies of their own, made at a name's first use: trees built side by side then count
        // no shared references, and a document copies only the few names it uses.
        m_baseNames.resize(m_base.names.size());
        m_stack.push_back({m_tree.m_arena->root, -1, nullptr});
    }

    HtmlTree run() {
        const qsizetype n = m_s.size();
        while (m_pos < n) {
            const char16_t c = m_s[m_pos].unicode();
            if (c != u'<') {
                qsizetype next = _indexOf(m_s, m_pos, u'<');
                if (next < 0) next = n;
                appendText(m_s.mid(m_pos, next - m_pos));
                m_pos = next;
                continue;
            }
            const QStringView rest = m_s.mid(m_pos);
            // Most "<" open or close an element: the two longer forms are compared only after
            // a "!".
            const bool bang = m_pos + 1 < n && m_s[m_pos + 1] == u'!';
            if (bang && rest.startsWith(u"<!--")) {
                const qsizetype end = m_s.indexOf(u"-->", m_pos + 4);
                m_pos = end < 0 ? n : end + 3;
            } else if (bang && rest.startsWith(u"<![CDATA[")) {
                const qsizetype start = m_pos + 9;
                const qsizetype end = m_s.indexOf(u"]]>", start);
                const QStringView content = m_s.mid(start, (end < 0 ? n : end) - start);
                // Escaped so that decoding the buffer gives the content back literally.
                if (!content.contains(u'&')) {
                    appendText(content);
                } else {
                    QString escaped;
                    for (const QChar ch : content) {
                        if (ch == u'&')
                            escaped.append(u"&amp;");
                        else
                            escaped.append(ch);
                    }
                    appendCopied(escaped);
                }
                m_pos = end < 0 ? n : end + 3;
            } else if (m_pos + 1 < n && (m_s[m_pos + 1] == u'!' || m_s[m_pos + 1] == u'?')) {
                const qsizetype end = _indexOf(m_s, m_pos, u'>');
                m_pos = end < 0 ? n : end + 1;
            } else if (m_pos + 1 < n && m_s[m_pos + 1] == u'/') {
                endTag();
            } else if (m_pos + 1 < n && _isNameStart(m_s[m_pos + 1].unicode())) {
                startTag();
            } else {
                appendText(m_s.mid(m_pos, 1));
                ++m_pos;
            }
        }
        flushText();
        return std::move(m_tree);
    }

private:
    struct Open {
        HNode* node;
        int name;
        HNode* lastChild = nullptr;
    };

    // About the nodes a text makes: markup puts a text node of some kind (often indentation)
    // between its tags, and about every other "<" opens an element. A tree takes its first
    // chunk of this size, so a document's nodes rarely leave a chunk mostly unused.
    // Counted only as far as the largest first chunk: a long document stops early.
    static qsizetype expectedNodes(QStringView text) {
        constexpr qsizetype kMaxFirstChunk = 4096;
        constexpr qsizetype kPiece = 1024;
        qsizetype opens = 0;
        for (qsizetype at = 0; at < text.size() && opens * 3 / 2 + 2 < kMaxFirstChunk; at += kPiece)
            opens += _count(text.mid(at, std::min(kPiece, text.size() - at)), u'<');
        return opens * 3 / 2 + 2;
    }

    // The number of a lower-case name, made on first sight.
    int intern(QStringView lower) {
        const auto common = m_base.ids.find(_sv(lower));
        if (common != m_base.ids.end()) return common->second;
        const auto it = m_ids.find(_sv(lower));
        if (it != m_ids.end()) return it->second;
        const int id = m_baseCount + int(m_names.size());
        m_names.push_back(lower.toString());
        m_openAt.emplace_back();
        m_flags.push_back(0);
        // The key views the stored name, whose characters never move.
        m_ids.emplace(_sv(m_names.back()), id);
        return id;
    }

    // Names as written, views of the text, with their numbers: a document writes the same few
    // names again and again, and the same letters always make the same number.
    struct Seen {
        QStringView raw;
        int id = -1;
    };

    Seen& seenSlot(QStringView name) {
        const size_t key = name.isEmpty() ? 0
                                          : size_t(name.size()) * 7 + name.front().unicode() +
                                                name.back().unicode() * 3;
        return m_seen[key % m_seen.size()];
    }

    static bool sameName(QStringView a, QStringView b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    int internLowered(QStringView name) {
        Seen& seen = seenSlot(name);
        if (seen.id >= 0 && sameName(seen.raw, name)) return seen.id;
        const int id = _withLowered(name, [this](QStringView lower) { return intern(lower); });
        seen = {name, id};
        return id;
    }

    // The number of a name already seen, or -1.
    int knownLowered(QStringView name) {
        const Seen& seen = seenSlot(name);
        if (seen.id >= 0 && sameName(seen.raw, name)) return seen.id;
        return _withLowered(name, [this](QStringView lower) {
            const auto common = m_base.ids.find(_sv(lower));
            if (common != m_base.ids.end()) return common->second;
            const auto it = m_ids.find(_sv(lower));
            return it == m_ids.end() ? -1 : it->second;
        });
    }

    const QString& nameOf(int id) const {
        if (id >= m_baseCount) return m_names[size_t(id - m_baseCount)];
        QString& name = m_baseNames[size_t(id)];
        if (name.isNull()) {
            const QString& base = m_base.names[size_t(id)];
            name = QString(base.constData(), base.size());
        }
        return name;
    }

    // Children are only ever appended to the open element on top, so its last child is
    // kept on the stack rather than in every node.
    void appendChild(HNode* node) {
        Open& top = m_stack.back();
        node->m_parent = top.node;
        if (top.lastChild)
            top.lastChild->m_nextSibling = node;
        else
            top.node->m_firstChild = node;
        top.lastChild = node;
    }

    // Raw text waits as a view of the input while it is one stretch of it (the usual case),
    // and is copied into the buffer only when pieces from elsewhere join it.
    void appendText(QStringView piece) {
        if (piece.isEmpty()) return;
        if (!m_inBuf) {
            if (m_pending.isEmpty()) {
                m_pending = piece;
                return;
            }
            if (m_pending.data() + m_pending.size() == piece.data()) {
                m_pending = QStringView(m_pending.data(), m_pending.size() + piece.size());
                return;
            }
            m_buf = m_pending.toString();
            m_inBuf = true;
        }
        m_buf.append(piece);
    }

    // A piece that is no part of the input, such as escaped CDATA: always copied.
    void appendCopied(QStringView piece) {
        if (!m_inBuf) {
            m_buf = m_pending.toString();
            m_inBuf = true;
        }
        m_buf.append(piece);
    }

    void flushText() {
        const QStringView raw = m_inBuf ? QStringView(m_buf) : m_pending;
        if (raw.isEmpty()) return;
        HNode* node = m_tree.newNode();
        node->m_kind = HNode::Kind::text;
        node->m_value = _contains(raw, u'&') ? _decodeEntities(raw) : textOf(raw);
        m_pending = QStringView();
        m_buf.clear();
        m_inBuf = false;
        appendChild(node);
    }

    // The text as a string; the short runs of white space that indent markup, met again and
    // again, share one string each.
    QString textOf(QStringView raw) {
        constexpr qsizetype kMaxShared = 64;
        constexpr size_t kMaxKept = 16;
        if (raw.size() > kMaxShared) return raw.toString();
        for (const QChar c : raw)
            if (!_isSpace(c.unicode())) return raw.toString();
        for (const QString& kept : m_spaceTexts)
            if (kept == raw) return kept;
        QString text = raw.toString();
        if (m_spaceTexts.size() < kMaxKept) m_spaceTexts.push_back(text);
        return text;
    }

    // Stack index of the topmost open `name`, or -1 when none is open or an element named
    // in `stops` is open above it.
    int findOpen(int name, std::initializer_list<int> stops) const {
        const std::vector<int>& at = m_openAt[size_t(name)];
        if (at.empty()) return -1;
        const int index = at.back();
        for (const int stop : stops) {
            const std::vector<int>& stopAt = m_openAt[size_t(stop)];
            if (!stopAt.empty() && stopAt.back() > index) return -1;
        }
        return index;
    }

    void popThrough(int length) {
        while (int(m_stack.size()) > length) pop();
    }

    void pop() {
        m_openAt[size_t(m_stack.back().name)].pop_back();
        m_stack.pop_back();
    }

    void push(HNode* node, int name) {
        m_openAt[size_t(name)].push_back(int(m_stack.size()));
        m_stack.push_back({node, name, nullptr});
    }

    void autoClose(int name) {
        if (m_stack.size() > 1 && m_stack.back().name == kP &&
            (m_flags[size_t(name)] & kFlagClosesP))
            pop();
        int index = -1;
        switch (name) {
            case kLi:
                index = findOpen(kLi, {kUl, kOl});
                break;
            case kDt:
            case kDd:
                index = findOpen(kDt, {kDl});
                if (index < 0) index = findOpen(kDd, {kDl});
                break;
            case kTr:
                index = findOpen(kTr, {kTable});
                break;
            case kTd:
            case kTh:
                index = findOpen(kTd, {kTr, kTable});
                if (index < 0) index = findOpen(kTh, {kTr, kTable});
                break;
            default:
                break;
        }
        if (index > 0) popThrough(index);
    }

    void endTag() {
        const qsizetype n = m_s.size();
        const qsizetype start = m_pos + 2;
        qsizetype end = _indexOf(m_s, start, u'>');
        if (end < 0) end = n;
        m_pos = end < n ? end + 1 : n;
        qsizetype from = start;
        qsizetype to = end;
        while (from < to && isTrimSpace(m_s[from].unicode())) ++from;
        while (to > from && isTrimSpace(m_s[to - 1].unicode())) --to;
        const QStringView name = m_s.mid(from, to - from);
        if (name.isEmpty()) return;
        flushText();
        // A name never seen can't be open.
        const int id = knownLowered(name);
        if (id < 0) return;
        const int index = findOpen(id, {});
        if (index > 0) popThrough(index);
    }

    void startTag() {
        const qsizetype n = m_s.size();
        flushText();
        qsizetype i = m_pos + 1;
        const qsizetype nameStart = i;
        while (i < n && !_isSpace(m_s[i].unicode()) && m_s[i] != u'/' && m_s[i] != u'>') ++i;
        const int name = internLowered(m_s.mid(nameStart, i - nameStart));

        QList<HAttr> attrs;
        QHash<QString, qsizetype> attrIndex;
        bool selfClosing = false;
        while (true) {
            while (i < n && _isSpace(m_s[i].unicode())) ++i;
            if (i >= n) break;
            const QChar c = m_s[i];
            if (c == u'>') {
                ++i;
                break;
            }
            if (c == u'/') {
                selfClosing = true;
                ++i;
                continue;
            }
            selfClosing = false;
            const qsizetype attrStart = i;
            while (i < n && !_isSpace(m_s[i].unicode()) && m_s[i] != u'=' && m_s[i] != u'>' &&
                   m_s[i] != u'/')
                ++i;
            const QStringView attrName = m_s.mid(attrStart, i - attrStart);
            while (i < n && _isSpace(m_s[i].unicode())) ++i;
            QStringView value;
            if (i < n && m_s[i] == u'=') {
                ++i;
                while (i < n && _isSpace(m_s[i].unicode())) ++i;
                if (i < n && (m_s[i] == u'"' || m_s[i] == u'\'')) {
                    const QChar quote = m_s[i];
                    const qsizetype valueStart = i + 1;
                    qsizetype valueEnd = _indexOf(m_s, valueStart, quote.unicode());
                    if (valueEnd < 0) valueEnd = n;
                    value = m_s.mid(valueStart, valueEnd - valueStart);
                    i = valueEnd < n ? valueEnd + 1 : n;
                } else {
                    const qsizetype valueStart = i;
                    while (i < n && !_isSpace(m_s[i].unicode()) && m_s[i] != u'>') ++i;
                    value = m_s.mid(valueStart, i - valueStart);
                }
            }
            if (attrName.isEmpty()) continue;
            const QString& lowerName = nameOf(internLowered(attrName));
            QString decoded = _contains(value, u'&') ? _decodeEntities(value) : value.toString();
            // A hostile tag may carry very many attributes: past a few, look names up by hash.
            qsizetype existing = -1;
            if (attrs.size() < 16) {
                for (qsizetype k = 0; k < attrs.size() && existing < 0; ++k)
                    if (attrs[k].name == lowerName) existing = k;
            } else {
                if (attrIndex.isEmpty())
                    for (qsizetype k = 0; k < attrs.size(); ++k) attrIndex.insert(attrs[k].name, k);
                existing = attrIndex.value(lowerName, -1);
            }
            if (existing >= 0) {
                attrs[existing].value = std::move(decoded);
            } else {
                if (!attrIndex.isEmpty()) attrIndex.insert(lowerName, attrs.size());
                attrs.append(HAttr{lowerName, std::move(decoded)});
            }
        }
        m_pos = i;

        const QString& tag = nameOf(name);
        if (tag == u"script" || tag == u"style") {
            skipRawText(tag);
            return;
        }
        autoClose(name);
        HNode* node = m_tree.newNode();
        node->m_kind = HNode::Kind::element;
        node->m_value = tag;
        if (!attrs.isEmpty()) node->m_attrs = std::make_unique<QList<HAttr>>(std::move(attrs));
        appendChild(node);
        if (!(m_flags[size_t(name)] & kFlagVoid) && !selfClosing) push(node, name);
    }

    // Moves past "</" name, optional white space and ">", matched in any letter case, or to
    // the end of the text.
    void skipRawText(const QString& name) {
        const qsizetype n = m_s.size();
        qsizetype from = m_pos;
        while (true) {
            const qsizetype lt = m_s.indexOf(u"</", from);
            if (lt < 0) {
                m_pos = n;
                return;
            }
            qsizetype i = lt + 2;
            bool same = i + name.size() <= n;
            for (qsizetype k = 0; same && k < name.size(); ++k)
                same = _asciiLower(m_s[i + k].unicode()) == name[k].unicode();
            if (same) {
                i += name.size();
                while (i < n && isTrimSpace(m_s[i].unicode())) ++i;
                if (i < n && m_s[i] == u'>') {
                    m_pos = i + 1;
                    return;
                }
            }
            from = lt + 1;
        }
    }

    QStringView m_s;
    qsizetype m_pos = 0;
    QStringView m_pending;  // raw text not yet in a node, while it is one stretch of the input
    QString m_buf;          // raw text not yet in a node, once pieces from elsewhere joined
    bool m_inBuf = false;
    std::vector<QString> m_spaceTexts;
    std::array<Seen, 64> m_seen{};
    HtmlTree m_tree;
    std::vector<Open> m_stack;
    const BaseNames& m_base;
    const int m_baseCount;
    mutable std::vector<QString> m_baseNames;  // this builder's copies of the base names
    std::unordered_map<std::u16string_view, int, NameHash> m_ids;  // names past the base ones
    std::vector<QString> m_names;                                  // their strings
    std::vector<std::vector<int>> m_openAt;                        // per name id
    std::vector<unsigned char> m_flags;                            // per name id
};

namespace {

// ECMAScript's \s and the word characters [\w-], as the declarations' patterns read the head:
// a byte of 0x80 or more is none of them.
bool _isHeadSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool _isHeadWord(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Where `word` (lower-case ASCII letters, or "<?xml") next stands in `head` from `from`, letters
// in any case; -1 when nowhere.
qsizetype _findInHead(QByteArrayView head, QByteArrayView word, qsizetype from) {
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const auto first = static_cast<unsigned char>(word[0]);
    const qsizetype last = head.size() - word.size();
    const auto matchesAt = [&](qsizetype at) {
        for (qsizetype k = 0; k < word.size(); ++k) {
            const auto w = static_cast<unsigned char>(word[k]);
            const unsigned char c = h[at + k];
            if (c != w && !(w >= 'a' && w <= 'z' && c == w - 32)) return false;
        }
        return true;
    };
    qsizetype i = from;
#if defined(__SSE2__)
    // Candidates for the first character, sixteen bytes at a time.
    const bool letter = first >= 'a' && first <= 'z';
    const __m128i fold = _mm_set1_epi8(letter ? 0x20 : 0);
    const __m128i wanted = _mm_set1_epi8(char(first));
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, fold), wanted)));
        while (hits != 0) {
            const qsizetype at = i + __builtin_ctz(hits);
            if (matchesAt(at)) return at;
            hits &= hits - 1;
        }
    }
#endif
    for (; i <= last; ++i)
        if (matchesAt(i)) return i;
    return -1;
}

}  // namespace

std::optional<QString> declaredHtmlEncoding(QByteArrayView head) {
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const qsizetype n = head.size();
    const auto isQuote = [](unsigned char c) { return c == '"' || c == '\''; };
    const auto name = [&](qsizetype start, qsizetype end) {
        return QString::fromLatin1(head.data() + start, end - start);
    };
    for (qsizetype at = _findInHead(head, "charset", 0); at >= 0;
         at = _findInHead(head, "charset", at + 1)) {
        qsizetype i = at + 7;
        while (i < n && _isHeadSpace(h[i])) ++i;
        if (i >= n || h[i] != '=') continue;
        ++i;
        while (i < n && _isHeadSpace(h[i])) ++i;
        if (i < n && isQuote(h[i])) ++i;
        while (i < n && _isHeadSpace(h[i])) ++i;
        const qsizetype start = i;
        while (i < n && _isHeadWord(h[i])) ++i;
        if (i > start) return name(start, i);
    }
    for (qsizetype at = _findInHead(head, "<?xml", 0); at >= 0;
         at = _findInHead(head, "<?xml", at + 5)) {
        // The declaration's pattern holds no ">": its match ends before the first one, and of
        // the key words before that the last one that fits wins.
        qsizetype close = head.indexOf('>', at + 5);
        if (close < 0) close = n;
        const QByteArrayView inside = head.first(close);
        QVarLengthArray<qsizetype, 4> words;
        for (qsizetype e = _findInHead(inside, "encoding", at + 5); e >= 0;
             e = _findInHead(inside, "encoding", e + 1))
            words.append(e);
        for (qsizetype k = words.size() - 1; k >= 0; --k) {
            qsizetype i = words[k] + 8;
            while (i < close && _isHeadSpace(h[i])) ++i;
            if (i >= close || h[i] != '=') continue;
            ++i;
            while (i < close && _isHeadSpace(h[i])) ++i;
            if (i >= close || !isQuote(h[i])) continue;
            const qsizetype start = ++i;
            while (i < close && _isHeadWord(h[i])) ++i;
            if (i > start && i < close && isQuote(h[i])) return name(start, i);
        }
    }
    return std::nullopt;
}

QString decodeHtmlBytes(const QByteArray& bytes) {
    const QByteArrayView head =
        QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
    return decodeTextWithoutFeff(bytes, declaredHtmlEncoding(head));
}

HtmlTree parseHtmlTree(QStringView text) { return HtmlTreeBuilder(text).run(); }

QString decodeEntities(const QString& text) {
    if (!text.contains(u'&')) return text;
    return _decodeEntities(text);
}

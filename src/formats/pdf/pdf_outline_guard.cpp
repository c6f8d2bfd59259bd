#include "formats/pdf/pdf_outline_guard.h"

#include <zlib.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "formats/text_util.h"

namespace {

constexpr int kMaxDepth = 256;
constexpr qsizetype kMaxNodes = 100'000;
constexpr int kMaxNesting = 64;                        // the PDF library's own parsing limit
constexpr qsizetype kMaxInflated = 256 * 1024 * 1024;  // over all object streams

// The PDF's white space, and bytes 0x80 and 0xFF, at which the PDF library parts words too.
bool _isSpace(char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '\x80' ||
           c == '\xff';
}
bool _isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}
bool _isRegular(char c) { return !_isSpace(c) && !_isDelimiter(c); }
bool _isDigit(char c) { return c >= '0' && c <= '9'; }
// What the PDF library takes a number's word to be made of.
bool _isNumeric(char c) { return _isDigit(c) || c == '+' || c == '-' || c == '.'; }

// An object's number as the library reads it from such a word: the digits at its start,
// after a plus sign, up to the first other character ("6.0" and "+6" are 6; "-6" is none).
std::optional<qint64> _objectNumber(QByteArrayView word) {
    if (word.startsWith('+')) word = word.sliced(1);
    qsizetype digits = 0;
    while (digits < word.size() && _isDigit(word[digits])) ++digits;
    bool ok = false;
    const qint64 number = word.first(digits).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// The word as an integer, as QByteArrayView::toLongLong reads it; words of a few digits, most
// of them, without its general path.
qint64 _integer(QByteArrayView word, bool* ok) {
    if (!word.isEmpty() && word.size() <= 18) {
        qint64 n = 0;
        qsizetype i = 0;
        for (; i < word.size() && _isDigit(word[i]); ++i) n = n * 10 + (word[i] - '0');
        if (i == word.size()) {
            *ok = true;
            return n;
        }
    }
    return word.toLongLong(ok);
}

// A parsed PDF value, as much of it as the check needs.
struct Value {
    enum class Kind { null, number, name, string, ref, array, dict, keyword };
    Kind kind = Kind::null;
    qint64 number = 0;  // an integer, or a reference's object number
    bool integer = false;
    QByteArray text;  // a name (decoded) or a keyword
    QList<Value> items;
    QList<std::pair<QByteArray, Value>> entries;

    // Every value of the key. A file may give a key twice, and readers differ in which one
    // they take (the PDF library takes the last), so the check heeds them all.
    QVarLengthArray<const Value*, 2> values(QByteArrayView key) const {
        QVarLengthArray<const Value*, 2> found;
        for (const auto& [k, v] : entries)
            if (k == key) found.append(&v);
        return found;
    }
};

// Reads values from PDF syntax; strings and comments are skipped whole, so nothing inside
// them is taken for a key.
class OutlineParser {
public:
    // Lenient, it reads on where the PDF library does: past a word where a key should be, a
    // value that does not parse, a dictionary or an array left open at the end; strict, such a
    // value does not parse.
    OutlineParser(QByteArrayView text, qsizetype at, bool lenient = false)
        : m_text(text), m_at(at), m_lenient(lenient) {}

    qsizetype position() const { return m_at; }

    std::optional<Value> value(int nesting = 0) {
        if (nesting > kMaxNesting) return std::nullopt;
        skipSpace();
        if (m_at >= m_text.size()) return std::nullopt;
        const char c = m_text[m_at];
        if (c == '/') return name();
        if (c == '(') return literalString();
        if (c == '<') {
            if (peek(1) == '<') return dictionary(nesting);
            return hexString();
        }
        if (c == '[') return array(nesting);
        if (_isDigit(c) || c == '+' || c == '-' || c == '.') return numberOrRef();
        if (_isRegular(c)) {
            Value v;
            v.kind = Value::Kind::keyword;
            v.text = word().toByteArray();
            return v;
        }
        return std::nullopt;  // a stray delimiter
    }

    // The keyword that follows, without consuming anything else.
    QByteArrayView nextWord() {
        skipSpace();
        const qsizetype start = m_at;
        QByteArrayView w = word();
        m_at = start;
        return w;
    }
    void skipWord() {
        skipSpace();
        (void)word();
    }

private:
    char peek(qsizetype ahead) const {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0';
    }

    void skipSpace() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (_isSpace(c)) {
                ++m_at;
            } else if (c == '%') {
                while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r') ++m_at;
            } else {
                break;
            }
        }
    }

    QByteArrayView word() {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && _isRegular(m_text[m_at])) ++m_at;
        return m_text.sliced(start, m_at - start);
    }

    std::optional<Value> name() {
        ++m_at;
        const QByteArrayView raw = word();
        Value v;
        v.kind = Value::Kind::name;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && i + 2 < raw.size() && hexDigitValue(raw[i + 1]) >= 0 &&
                hexDigitValue(raw[i + 2]) >= 0) {
                v.text += char(hexDigitValue(raw[i + 1]) * 16 + hexDigitValue(raw[i + 2]));
                i += 2;
            } else {
                v.text += raw[i];
            }
        }
        return v;
    }

    std::optional<Value> literalString() {
        ++m_at;
        int depth = 1;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '\\') {
                ++m_at;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                Value v;
                v.kind = Value::Kind::string;
                return v;
            }
        }
        return std::nullopt;
    }

    std::optional<Value> hexString() {
        const qsizetype end = m_text.indexOf('>', m_at);
        if (end < 0) return std::nullopt;
        m_at = end + 1;
        Value v;
        v.kind = Value::Kind::string;
        return v;
    }

    std::optional<Value> array(int nesting) {
        ++m_at;
        Value v;
        v.kind = Value::Kind::array;
        for (;;) {
            skipSpace();
            if (m_at >= m_text.size()) return m_lenient ? std::optional(v) : std::nullopt;
            if (m_text[m_at] == ']') {
                ++m_at;
                return v;
            }
            std::optional<Value> item = value(nesting + 1);
            if (!item) return m_lenient ? std::optional(v) : std::nullopt;
            v.items.append(std::move(*item));
        }
    }

    std::optional<Value> dictionary(int nesting) {
        m_at += 2;
        Value v;
        v.kind = Value::Kind::dict;
        for (;;) {
            skipSpace();
            if (m_at >= m_text.size()) return m_lenient ? std::optional(v) : std::nullopt;
            if (m_text[m_at] == '>' && peek(1) == '>') {
                m_at += 2;
                return v;
            }
            if (m_lenient && m_text[m_at] != '/') {
                // The library steps over one word where a key should be ("<<" is one), and
                // ends the dictionary at "endobj".
                if (_isDelimiter(m_text[m_at])) {
                    m_at += m_text[m_at] == '<' && peek(1) == '<' ? 2 : 1;
                } else if (word() == QByteArrayView("endobj")) {
                    return v;
                }
                continue;
            }
            std::optional<Value> key = value(nesting + 1);
            if (!key || key->kind != Value::Kind::name) return std::nullopt;
            std::optional<Value> item = value(nesting + 1);
            if (!item) {
                if (!m_lenient) return std::nullopt;
                skipStray();
                continue;
            }
            v.entries.append({key->text, std::move(*item)});
        }
    }

    std::optional<Value> numberOrRef() {
        const QByteArrayView first = word();
        Value v;
        v.kind = Value::Kind::number;
        bool ok = false;
        v.number = _integer(first, &ok);
        v.integer = ok;
        if (!ok) return v;  // a real number, which the check never needs
        // "N G R" is a reference; anything else leaves the parser after the first number.
        const qsizetype after = m_at;
        skipSpace();
        const QByteArrayView second = word();
        bool genOk = false;
        (void)_integer(second, &genOk);
        if (genOk && !second.isEmpty() && _isDigit(second[0])) {
            skipSpace();
            if (word() == QByteArrayView("R")) {
                v.kind = Value::Kind::ref;
                return v;
            }
        }
        m_at = after;
        return v;
    }

    // Past a byte no value starts with, but not past the end of a dictionary.
    void skipStray() {
        skipSpace();
        if (m_at < m_text.size() && !(m_text[m_at] == '>' && peek(1) == '>')) ++m_at;
    }

    QByteArrayView m_text;
    qsizetype m_at;
    bool m_lenient;
};

// One definition of an object: the text it is read from and where its value starts.
struct Definition {
    int source;    // 0: the file; otherwise 1 + index of a decoded object stream
    qsizetype at;  // in that text
};

// Where one definition of an outline node leads: the objects of its /Next (a step of 0 levels)
// and of its /First (1 level down).
using Links = QList<std::pair<qint64, int>>;

// Where a node's definitions lead: each one's links (those that differ) and all of them.
struct NodeLinks {
    QList<Links> ways;
    Links together;
};

// The nodes to visit and their depths.
using Pending = std::vector<std::pair<qint64, int>>;

constexpr qsizetype kMaxVisits = 1'000'000;  // over every walk of one file
constexpr int kMaxBranches = 64;             // nodes with differing definitions on one walk

// The objects of a PDF read from its bytes: every "N G obj" in the file and in its object
// streams, and the values they define.
class ObjectIndex {
public:
    explicit ObjectIndex(QByteArrayView pdf) : m_pdf(pdf) {}
    virtual ~ObjectIndex() = default;

protected:
    QByteArrayView text(int source) const {
        return source == 0 ? m_pdf : QByteArrayView(m_streams[source - 1]);
    }

    std::optional<Value> valueOf(const Definition& def) const {
        OutlineParser parser(text(def.source), def.at);
        return parser.value();
    }

    using Definitions = std::vector<std::pair<qint64, Definition>>;

    // Every definition of the number, in the order they were found.
    std::pair<Definitions::const_iterator, Definitions::const_iterator> definitionsOf(
        qint64 number) const {
        return std::equal_range(m_definitions.cbegin(), m_definitions.cend(),
                                std::pair{number, Definition{}},
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    void sortDefinitions() {
        std::stable_sort(m_definitions.begin(), m_definitions.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Every "N G obj" in the file, those written inside another object's text too; a comment
    // may stand between the parts, as the PDF library allows.
    void indexFile() {
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = m_pdf.indexOf("obj", from);
            if (at < 0) break;
            from = at + 3;
            if (at == 0 || !_isSpace(m_pdf[at - 1])) continue;
            if (at + 3 < m_pdf.size() && _isRegular(m_pdf[at + 3])) continue;
            // Two words of a number's characters before it: the generation, then the number.
            qsizetype i = at;
            QByteArrayView words[2];
            for (QByteArrayView& word : words) {
                i = skipBackSpace(i);
                const qsizetype end = i;
                while (i > 0 && _isNumeric(m_pdf[i - 1])) --i;
                if (i == end) break;
                word = m_pdf.sliced(i, end - i);
            }
            if (words[0].isEmpty() || words[1].isEmpty()) continue;
            if (i > 0 && _isRegular(m_pdf[i - 1])) continue;
            if (const std::optional<qint64> number = _objectNumber(words[1]))
                m_definitions.push_back({*number, {0, at + 3}});
        }
        sortDefinitions();
    }

    // Back over white space and comments that end a line before `i`.
    qsizetype skipBackSpace(qsizetype i) const {
        for (;;) {
            while (i > 0 && _isSpace(m_pdf[i - 1])) --i;
            qsizetype lineStart = i;
            while (lineStart > 0 && m_pdf[lineStart - 1] != '\n' && m_pdf[lineStart - 1] != '\r')
                --lineStart;
            const qsizetype percent = m_pdf.sliced(lineStart, i - lineStart).indexOf('%');
            if (percent < 0) return i;
            i = lineStart + percent;
        }
    }

    // Decodes every object stream, each definition of one, and indexes the objects inside it.
    // False when one cannot be decoded: an outline could hide in it.
    bool decodeObjectStreams() {
        QList<Definition> fileDefinitions;
        for (const auto& [number, def] : m_definitions) fileDefinitions.append(def);
        for (const Definition& def : std::as_const(fileDefinitions)) {
            OutlineParser parser(m_pdf, def.at);
            std::optional<Value> dict = parser.value();
            if (!dict || dict->kind != Value::Kind::dict) continue;
            const auto types = dict->values("Type");
            if (std::none_of(types.cbegin(), types.cend(), [](const Value* type) {
                    return type->kind == Value::Kind::name && type->text == "ObjStm";
                }))
                continue;
            if (parser.nextWord() != QByteArrayView("stream")) return false;
            parser.skipWord();
            qsizetype start = parser.position();
            if (start < m_pdf.size() && m_pdf[start] == '\r') ++start;
            if (start < m_pdf.size() && m_pdf[start] == '\n') ++start;
            std::optional<QByteArray> data = streamData(*dict, start);
            if (!data || !indexObjectStream(*dict, std::move(*data))) return false;
        }
        // The objects inside the streams join the file's once every stream is read.
        m_definitions.insert(m_definitions.end(), m_inStreams.begin(), m_inStreams.end());
        sortDefinitions();
        return true;
    }

    // The integer the key gives, directly or through the object it refers to; none when the
    // key is missing, a value is not an integer, or its values or the referred object's
    // definitions differ.
    std::optional<qint64> integer(const Value& dict, const QByteArray& key) const {
        std::optional<qint64> result;
        const auto agrees = [&result](const Value& v) {
            if (v.kind != Value::Kind::number || !v.integer) return false;
            if (result && *result != v.number) return false;
            result = v.number;
            return true;
        };
        for (const Value* v : dict.values(key)) {
            if (v->kind != Value::Kind::ref) {
                if (!agrees(*v)) return std::nullopt;
                continue;
            }
            const auto [from, to] = definitionsOf(v->number);
            if (from == to) return std::nullopt;
            for (auto it = from; it != to; ++it) {
                const std::optional<Value> target = valueOf(it->second);
                if (!target || !agrees(*target)) return std::nullopt;
            }
        }
        return result;
    }

    // The stream's decoded data; `png`: rows under PNG predictors are undone too (as in
    // cross-reference streams), otherwise a predictor makes the data unknown.
    std::optional<QByteArray> streamData(const Value& dict, qsizetype start, bool png = false) {
        qsizetype length = -1;
        if (std::optional<qint64> l = integer(dict, "Length");
            l && *l >= 0 && *l <= m_pdf.size() - start)
            length = *l;
        if (length < 0) {
            const qsizetype end = m_pdf.indexOf("endstream", start);
            if (end < 0) return std::nullopt;
            length = end - start;
        }
        const QByteArrayView raw = m_pdf.sliced(start, length);
        // A filter or its parameters given twice: which one decodes is not known.
        const auto filters = dict.values("Filter");
        const auto parameters = dict.values("DecodeParms");
        if (filters.size() > 1 || parameters.size() > 1) return std::nullopt;
        const Value* filter = filters.value(0, nullptr);
        if (filter && filter->kind == Value::Kind::array) {
            if (filter->items.size() > 1) return std::nullopt;
            filter = filter->items.isEmpty() ? nullptr : &filter->items.first();
        }
        if (!filter) return raw.toByteArray();
        if (filter->kind != Value::Kind::name ||
            (filter->text != "FlateDecode" && filter->text != "Fl"))
            return std::nullopt;
        qint64 columns = 0;  // of PNG rows; none without a predictor
        if (const Value* parms = parameters.value(0, nullptr);
            parms && parms->kind == Value::Kind::dict) {
            for (const Value* predictor : parms->values("Predictor")) {
                if (predictor->integer && predictor->number <= 1) continue;
                if (!png || !predictor->integer || predictor->number < 10 || predictor->number > 15)
                    return std::nullopt;
                columns = integer(*parms, "Columns").value_or(1);
                if (integer(*parms, "Colors").value_or(1) != 1 ||
                    integer(*parms, "BitsPerComponent").value_or(8) != 8 || columns < 1 ||
                    columns > 4096)
                    return std::nullopt;
            }
        }
        std::optional<QByteArray> data = inflate(raw);
        if (data && columns > 0) data = unpredict(*data, columns);
        return data;
    }

    // Rows of one tag byte and `columns` bytes under the PNG filters, undone.
    static std::optional<QByteArray> unpredict(const QByteArray& data, qint64 columns) {
        const qsizetype row = columns + 1;
        if (data.size() % row != 0) return std::nullopt;
        QByteArray out(data.size() / row * columns, '\0');
        const auto* in = reinterpret_cast<const uchar*>(data.constData());
        auto* to = reinterpret_cast<uchar*>(out.data());
        for (qsizetype r = 0; r < data.size() / row; ++r) {
            const uchar tag = in[r * row];
            const uchar* src = in + r * row + 1;
            uchar* cur = to + r * columns;
            const uchar* up = r > 0 ? cur - columns : nullptr;
            for (qint64 i = 0; i < columns; ++i) {
                const int a = i > 0 ? cur[i - 1] : 0, b = up ? up[i] : 0,
                          c = i > 0 && up ? up[i - 1] : 0;
                int add = 0;
                switch (tag) {
                    case 0:
                        break;
                    case 1:
                        add = a;
                        break;
                    case 2:
                        add = b;
                        break;
                    case 3:
                        add = (a + b) / 2;
                        break;
                    case 4: {
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                                  pc = std::abs(p - c);
                        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                        break;
                    }
                    default:
                        return std::nullopt;
                }
                cur[i] = uchar(src[i] + add);
            }
        }
        return out;
    }

    std::optional<QByteArray> inflate(QByteArrayView raw) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return std::nullopt;
        QByteArray out;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        z.avail_in = uInt(std::min<qsizetype>(raw.size(), 0x7fffffff));
        int status = Z_OK;
        char chunk[65536];
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            status = ::inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) break;
            const qsizetype produced = qsizetype(sizeof chunk - z.avail_out);
            m_inflated += produced;
            if (m_inflated > kMaxInflated) {
                status = Z_MEM_ERROR;
                break;
            }
            out.append(chunk, produced);
            if (produced == 0 && z.avail_in == 0) break;
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END) return std::nullopt;
        return out;
    }

    bool indexObjectStream(const Value& dict, QByteArray data) {
        const std::optional<qint64> count = integer(dict, "N");
        const std::optional<qint64> first = integer(dict, "First");
        if (!count || !first || *count < 0 || *first < 0 || *first > data.size()) return false;
        m_streams.append(std::move(data));
        const int source = int(m_streams.size());
        const QByteArrayView text(m_streams.last());
        OutlineParser header(text.first(*first), 0);
        for (qint64 k = 0; k < *count; ++k) {
            const std::optional<Value> number = header.value();
            const std::optional<Value> offset = header.value();
            if (!number || !offset || !number->integer || !offset->integer) return false;
            if (offset->number < 0 || *first + offset->number >= text.size()) return false;
            m_inStreams.push_back({number->number, {source, qsizetype(*first + offset->number)}});
        }
        return true;
    }

    QByteArrayView m_pdf;
    Definitions m_definitions;  // sorted by number
    Definitions m_inStreams;    // the objects of the streams, until every stream is read
    QList<QByteArray> m_streams;
    qsizetype m_inflated = 0;
};

class OutlineCheck : public ObjectIndex {
public:
    using ObjectIndex::ObjectIndex;

    bool run() {
        indexFile();
        if (!decodeObjectStreams()) return false;
        QSet<qint64> roots;
        for (const auto& [number, def] : m_definitions) {
            std::optional<Value> v = valueOf(def);
            if (!v) {
                if (mentionsOutlines(def)) return false;
                continue;
            }
            if (v->kind != Value::Kind::dict) continue;
            for (const Value* outlines : v->values("Outlines")) {
                if (outlines->kind == Value::Kind::dict) return false;
                if (outlines->kind == Value::Kind::ref) roots.insert(outlines->number);
            }
        }
        // The library reads one catalog, so one outline: each is walked on its own.
        for (qint64 root : std::as_const(roots))
            if (!walk({{root, 0}}, {}, 0)) return false;
        return true;
    }

private:
    // Walks on from the pending nodes. Which definition of a number the library reads is not
    // for the check to know: the cross-reference table may point at any of them, and the table
    // the library rebuilds for a damaged file skips a definition written inside another
    // object. So every way through the outline must be a finite tree, each node read in any of
    // its definitions. All the ways are tried at once first: when the outline is a finite tree
    // with every definition's links together, it is one with any of them.
    bool walk(const Pending& pending, const QSet<qint64>& seen, int branches) {
        m_visits += seen.size();  // the copies of the walk so far
        return follow(pending, seen, branches, true) || follow(pending, seen, branches, false);
    }

    // Together: every definition's links at once. Otherwise the walk goes on once for each
    // definition of a node whose definitions lead to different places.
    bool follow(Pending pending, QSet<qint64> seen, int branches, bool together) {
        while (!pending.empty()) {
            const auto [number, depth] = pending.back();
            pending.pop_back();
            if (++m_visits > kMaxVisits) return false;
            if (depth > kMaxDepth || seen.contains(number)) return false;
            seen.insert(number);
            if (seen.size() > kMaxNodes) return false;
            const NodeLinks* node = linksOf(number);
            if (!node) return false;
            if (!together && node->ways.size() > 1) {
                if (branches == kMaxBranches) return false;
                for (const Links& links : node->ways) {
                    Pending branch = pending;
                    for (const auto& [next, step] : links) branch.push_back({next, depth + step});
                    if (!walk(branch, seen, branches + 1)) return false;
                }
                return true;
            }
            for (const auto& [next, step] : together ? node->together : node->ways.front())
                pending.push_back({next, depth + step});
        }
        return true;
    }

    // The different places a node's definitions lead to, and all of them together; null when
    // the node is not in the file, a definition does not parse or one gives a node inline.
    const NodeLinks* linksOf(qint64 number) {
        const auto known = m_links.constFind(number);
        if (known != m_links.constEnd()) return known->has_value() ? &**known : nullptr;
        std::optional<NodeLinks> node = NodeLinks();
        const auto [from, to] = definitionsOf(number);
        if (from == to) node.reset();
        for (auto it = from; it != to && node; ++it) {
            const std::optional<Value> v = valueOf(it->second);
            if (!v) {
                node.reset();
                break;
            }
            Links links;
            if (v->kind == Value::Kind::dict) {
                for (const auto& [key, step] : {std::pair{"Next", 0}, std::pair{"First", 1}}) {
                    for (const Value* link : v->values(key)) {
                        if (link->kind == Value::Kind::dict) node.reset();
                        if (link->kind == Value::Kind::ref) links.append({link->number, step});
                    }
                }
            }
            if (!node || node->ways.contains(links)) continue;
            if (node->ways.isEmpty()) {
                node->together = links;
            } else {
                for (const auto& link : std::as_const(links))
                    if (!node->together.contains(link)) node->together.append(link);
            }
            node->ways.append(std::move(links));
        }
        const auto stored = m_links.insert(number, std::move(node));
        return stored->has_value() ? &**stored : nullptr;
    }

    // A definition that does not parse may still be the catalog: look at its raw text.
    bool mentionsOutlines(const Definition& def) const {
        const QByteArrayView t = text(def.source);
        const QByteArrayView head = t.sliced(def.at, std::min<qsizetype>(4096, t.size() - def.at));
        return head.contains("Outl") || head.contains('#');
    }

    QHash<qint64, std::optional<NodeLinks>> m_links;
    qsizetype m_visits = 0;
};

// The library's own limit on the levels of a page tree it walks to a page: a deeper way, as
// round a loop, it reports as data still to come, and its load waits for ever.
constexpr int kMaxTreeLevels = 1024;
constexpr qsizetype kMaxTreeObjects = 4'000'000;  // objects of one page tree read
constexpr qsizetype kMaxTreeLinks = 16'000'000;   // kids followed in all
constexpr int kMaxSections = 256;                 // cross-reference sections of one file

// What a walk of the page tree found.
enum class TreeVerdict { tree, broken, unknown, unusable };

// Whether the page tree has a loop or is too deep for the library, read through the
// cross-reference table as the library reads it, or, when the table does not match the file,
// from every object the file defines (as the library rebuilds the table then).
class PageTreeCheck : public ObjectIndex {
public:
    using ObjectIndex::ObjectIndex;

    bool run() {
        if (readCrossReferences()) {
            QList<Value> roots;
            TreeVerdict verdict = TreeVerdict::unusable;
            if (tableRoots(roots)) verdict = walk(roots);
            if (verdict == TreeVerdict::tree || verdict == TreeVerdict::broken)
                return verdict == TreeVerdict::tree;
            // An encrypted object stream stays unread by the objects' index too.
            if (verdict == TreeVerdict::unknown && m_encrypted) return true;
        }
        m_table = false;
        m_state.clear();
        m_objects = 0;
        m_links = 0;
        indexFile();
        m_streamsKnown = decodeObjectStreams();
        // Every dictionary with /Pages stands for a catalog the library may read.
        QList<Value> roots;
        for (const auto& [number, def] : m_definitions) {
            std::optional<Value> v = leniently(def);
            if (!v || v->kind != Value::Kind::dict) continue;
            for (const Value* pages : v->values("Pages")) roots.append(*pages);
        }
        // What the check cannot see (an object stream it cannot decode) it leaves to the library.
        return walk(roots) != TreeVerdict::broken;
    }

private:
    // One part of a cross-reference table: `count` entries from object `first`, either lines
    // of the file's table at `at` or rows of `widths` bytes in a decoded stream.
    struct Section {
        qint64 first = 0;
        qint64 count = 0;
        qsizetype at = 0;
        int stream = -1;  // index into m_streams; -1: a table in the file
        std::array<int, 3> widths{};
    };
    // Where the table puts an object: free (0), at an offset (1), or in an object stream (2).
    struct Entry {
        int kind = 0;
        qint64 a = 0;  // offset, or the stream's number
        qint64 b = 0;  // index in the stream
    };

    static bool isDigits(QByteArrayView v) {
        return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return _isDigit(c); });
    }

    // The sections from the last startxref back through /Prev and /XRefStm, the newest first;
    // false when there is none or one does not read.
    bool readCrossReferences() {
        const qsizetype header =
            m_pdf.first(std::min<qsizetype>(1024, m_pdf.size())).indexOf("%PDF");
        m_base = std::max<qsizetype>(0, header);
        const qsizetype tail = std::max<qsizetype>(0, m_pdf.size() - 4096);
        const qsizetype mark = m_pdf.sliced(tail).lastIndexOf("startxref");
        if (mark < 0) return false;
        OutlineParser parser(m_pdf, tail + mark + 9);
        const std::optional<Value> start = parser.value();
        if (!start || !start->integer) return false;
        QList<qint64> pending{start->number};
        QSet<qint64> read;
        while (!pending.isEmpty()) {
            const qint64 offset = pending.takeFirst();
            if (read.contains(offset)) continue;
            if (read.size() == kMaxSections) return false;
            read.insert(offset);
            std::optional<Value> trailer = readSection(offset);
            if (!trailer || trailer->kind != Value::Kind::dict) return false;
            for (const Value* root : trailer->values("Root")) m_rootRefs.append(*root);
            if (!trailer->values("Encrypt").isEmpty()) m_encrypted = true;
            // The stream of a hybrid file's table comes before the older tables.
            QList<qint64> next;
            for (const char* key : {"XRefStm", "Prev"})
                for (const Value* v : trailer->values(key))
                    if (v->integer) next.append(v->number);
            pending = next + pending;
        }
        m_table = true;
        return !m_rootRefs.isEmpty();
    }

    // Reads the section at `offset`; its trailer dictionary, none when it does not read.
    std::optional<Value> readSection(qint64 offset) {
        if (offset < 0 || offset >= m_pdf.size() - m_base) return std::nullopt;
        OutlineParser parser(m_pdf, m_base + offset);
        if (parser.nextWord() == QByteArrayView("xref")) {
            parser.skipWord();
            for (;;) {
                const QByteArrayView word = parser.nextWord();
                if (word == QByteArrayView("trailer")) {
                    parser.skipWord();
                    return parser.value();
                }
                const std::optional<Value> first = parser.value();
                const std::optional<Value> count = parser.value();
                if (!first || !count || !first->integer || !count->integer || first->number < 0 ||
                    count->number < 0)
                    return std::nullopt;
                qsizetype at = parser.position();
                while (at < m_pdf.size() && _isSpace(m_pdf[at])) ++at;
                if (count->number > (m_pdf.size() - at) / 20) return std::nullopt;
                m_sections.append({first->number, count->number, at, -1, {}});
                parser = OutlineParser(m_pdf, at + count->number * 20);
            }
        }
        // A cross-reference stream: "N G obj << /Type /XRef ... >> stream".
        for (int i = 0; i < 2; ++i) {
            const std::optional<Value> n = parser.value();
            if (!n || !n->integer) return std::nullopt;
        }
        if (parser.nextWord() != QByteArrayView("obj")) return std::nullopt;
        parser.skipWord();
        std::optional<Value> dict = parser.value();
        if (!dict || dict->kind != Value::Kind::dict) return std::nullopt;
        if (parser.nextWord() != QByteArrayView("stream")) return std::nullopt;
        parser.skipWord();
        qsizetype start = parser.position();
        if (start < m_pdf.size() && m_pdf[start] == '\r') ++start;
        if (start < m_pdf.size() && m_pdf[start] == '\n') ++start;
        std::optional<QByteArray> data = streamData(*dict, start, true);
        const auto widths = dict->values("W");
        if (!data || widths.size() != 1 || widths[0]->kind != Value::Kind::array ||
            widths[0]->items.size() != 3)
            return std::nullopt;
        Section section;
        int rowSize = 0;
        for (int i = 0; i < 3; ++i) {
            const Value& w = widths[0]->items[i];
            if (!w.integer || w.number < 0 || w.number > 8) return std::nullopt;
            section.widths[i] = int(w.number);
            rowSize += int(w.number);
        }
        if (rowSize == 0) return std::nullopt;
        m_streams.append(std::move(*data));
        section.stream = int(m_streams.size() - 1);
        QList<qint64> index;
        for (const Value* v : dict->values("Index"))
            if (v->kind == Value::Kind::array)
                for (const Value& item : v->items)
                    if (item.integer) index.append(item.number);
        if (index.isEmpty()) {
            const std::optional<qint64> size = integer(*dict, "Size");
            if (!size) return std::nullopt;
            index = {0, *size};
        }
        qsizetype row = 0;
        const qsizetype rows = m_streams.last().size() / rowSize;
        for (qsizetype i = 0; i + 1 < index.size(); i += 2) {
            if (index[i] < 0 || index[i + 1] < 0 || index[i + 1] > rows - row) return std::nullopt;
            section.first = index[i];
            section.count = index[i + 1];
            section.at = row * rowSize;
            m_sections.append(section);
            row += index[i + 1];
        }
        return dict;
    }

    // The table's entry for the number: the newest section that has it.
    std::optional<Entry> entry(qint64 number) const {
        for (const Section& s : m_sections) {
            if (number < s.first || number - s.first >= s.count) continue;
            if (s.stream < 0) {
                // "oooooooooo ggggg n" and two bytes of line end, read as the library reads
                // it: free when marked "f", otherwise at the offset its leading digits give.
                const QByteArrayView line = m_pdf.sliced(s.at + (number - s.first) * 20, 18);
                if (line[17] == 'f') return Entry{};
                qint64 offset = 0;
                for (qsizetype i = 0; i < 10 && _isDigit(line[i]); ++i)
                    offset = offset * 10 + (line[i] - '0');
                if (offset == 0 && !isDigits(line.first(10))) return std::nullopt;
                return Entry{1, offset, 0};
            }
            const QByteArray& data = m_streams[s.stream];
            qsizetype at = s.at + (number - s.first) * (s.widths[0] + s.widths[1] + s.widths[2]);
            qint64 fields[3] = {1, 0, 0};
            for (int f = 0; f < 3; ++f) {
                if (s.widths[f] == 0) continue;
                qint64 v = 0;
                for (int k = 0; k < s.widths[f]; ++k) v = v << 8 | uchar(data[at++]);
                fields[f] = v;
            }
            if (fields[0] > 2 || fields[0] < 0) return Entry{};
            return Entry{int(fields[0]), fields[1], fields[2]};
        }
        return Entry{};
    }

    // The catalogs the trailers name, and their /Pages.
    bool tableRoots(QList<Value>& roots) {
        for (const Value& ref : std::as_const(m_rootRefs)) {
            if (ref.kind != Value::Kind::ref) continue;
            QVarLengthArray<Definition, 2> defs;
            const TreeVerdict found = definitions(ref.number, defs);
            if (found != TreeVerdict::tree) return false;
            for (const Definition& def : defs) {
                const std::optional<Value> catalog = leniently(def);
                if (!catalog || catalog->kind != Value::Kind::dict) return false;
                for (const Value* pages : catalog->values("Pages")) roots.append(*pages);
            }
        }
        return true;
    }

    // The definitions the library reads for the number: through the table, the one it points
    // at (unusable when the file does not hold it there); otherwise every one in the file
    // (unknown when an object stream could not be read, and the number is not found).
    TreeVerdict definitions(qint64 number, QVarLengthArray<Definition, 2>& defs) {
        if (!m_table) {
            const auto [from, to] = definitionsOf(number);
            for (auto it = from; it != to; ++it) defs.append(it->second);
            return defs.isEmpty() && !m_streamsKnown ? TreeVerdict::unknown : TreeVerdict::tree;
        }
        const std::optional<Entry> e = entry(number);
        if (!e || e->kind == 0) return TreeVerdict::unusable;
        if (e->kind == 1) {
            if (e->a < 0 || e->a >= m_pdf.size() - m_base) return TreeVerdict::unusable;
            const qsizetype body = objectBody(m_base + e->a, number);
            if (body < 0) return TreeVerdict::unusable;
            defs.append({0, body});
            return TreeVerdict::tree;
        }
        const auto known = m_objectStreams.constFind(e->a);
        if (known == m_objectStreams.constEnd()) {
            readObjectStream(e->a);
            return definitions(number, defs);
        }
        if (!known->has_value()) return TreeVerdict::unknown;
        const Definitions& inside = **known;
        if (e->b < 0 || e->b >= qint64(inside.size()) || inside[e->b].first != number)
            return TreeVerdict::unusable;
        defs.append(inside[e->b].second);
        return TreeVerdict::tree;
    }

    // Where the value of "number G obj" at `at` starts; -1 when no such header is there.
    qsizetype objectBody(qsizetype at, qint64 number) const {
        // Most headers are "N G obj" with single spaces: read without the parser.
        const auto digits = [this](qsizetype& i) {
            const qsizetype start = i;
            while (i < m_pdf.size() && _isDigit(m_pdf[i])) ++i;
            return m_pdf.sliced(start, i - start);
        };
        qsizetype i = at;
        const QByteArrayView n = digits(i);
        if (i < m_pdf.size() && m_pdf[i] == ' ' && !n.isEmpty() && n.size() < 16 &&
            n.toLongLong() == number) {
            ++i;
            static constexpr QByteArrayView kObj(" obj");
            if (!digits(i).isEmpty() && m_pdf.sliced(i).startsWith(kObj) &&
                (i + 4 == m_pdf.size() || !_isRegular(m_pdf[i + 4])))
                return i + 4;
        }
        OutlineParser parser(m_pdf, at);
        const std::optional<Value> num = parser.value();
        const std::optional<Value> gen = parser.value();
        if (!num || !gen || !num->integer || !gen->integer || num->number != number ||
            parser.nextWord() != QByteArrayView("obj"))
            return -1;
        parser.skipWord();
        return parser.position();
    }

    // Decodes the object stream the table puts at `number`, once.
    void readObjectStream(qint64 number) {
        std::optional<Definitions>& objects = m_objectStreams[number];
        const std::optional<Entry> e = entry(number);
        if (!e || e->kind != 1 || e->a < 0 || e->a >= m_pdf.size() - m_base) return;
        OutlineParser parser(m_pdf, m_base + e->a);
        for (int i = 0; i < 2; ++i) (void)parser.value();
        if (parser.nextWord() != QByteArrayView("obj")) return;
        parser.skipWord();
        const std::optional<Value> dict = parser.value();
        if (!dict || dict->kind != Value::Kind::dict) return;
        if (parser.nextWord() != QByteArrayView("stream")) return;
        parser.skipWord();
        qsizetype start = parser.position();
        if (start < m_pdf.size() && m_pdf[start] == '\r') ++start;
        if (start < m_pdf.size() && m_pdf[start] == '\n') ++start;
        std::optional<QByteArray> data = streamData(*dict, start);
        m_inStreams.clear();
        if (!data || !indexObjectStream(*dict, std::move(*data))) return;
        objects = std::move(m_inStreams);
        m_inStreams.clear();
    }

    // The kids of a node of the tree, and whether it is one the library walks through
    // (anything but a page: a /Pages dictionary, or an array of kids).
    static bool kidsOf(const Value& v, QList<qint64>& kids) {
        const auto refsIn = [&kids](const Value& array) {
            for (const Value& item : array.items)
                if (item.kind == Value::Kind::ref) kids.append(item.number);
        };
        if (v.kind == Value::Kind::array) {
            refsIn(v);
            return true;
        }
        if (v.kind != Value::Kind::dict) return false;
        const auto types = v.values("Type");
        if (!types.isEmpty() && std::all_of(types.cbegin(), types.cend(), [](const Value* t) {
                return t->kind == Value::Kind::name && t->text == "Page";
            }))
            return false;
        for (const Value* k : v.values("Kids")) {
            if (k->kind == Value::Kind::ref) kids.append(k->number);
            if (k->kind == Value::Kind::array) refsIn(*k);
        }
        return true;
    }

    // The node's kids over every definition read for it; whether it is walked through.
    TreeVerdict node(qint64 number, QList<qint64>& kids, bool& inner) {
        if (++m_objects > kMaxTreeObjects) return TreeVerdict::broken;
        QVarLengthArray<Definition, 2> defs;
        const TreeVerdict found = definitions(number, defs);
        if (found != TreeVerdict::tree) return found;
        inner = false;
        for (const Definition& def : defs) {
            if (!mayHaveKids(text(def.source), def.at)) continue;
            const std::optional<Value> v = leniently(def);
            inner |= v ? kidsOf(*v, kids) : true;
        }
        return TreeVerdict::tree;
    }

    // The definition's value read as the library reads it: a damaged node still has its kids.
    std::optional<Value> leniently(const Definition& def) const {
        return OutlineParser(text(def.source), def.at, true).value();
    }

    // Whether the value at `at` may be a node with kids: an array, or a dictionary that names
    // /Kids or /Pages (or a name with # escapes) anywhere in it. A byte scan without parsing,
    // since most of the tree's objects are pages, which need not be read.
    static bool mayHaveKids(QByteArrayView t, qsizetype at) {
        // The bytes the scan stops at; it steps over all others.
        static constexpr auto kStop = [] {
            std::array<bool, 256> stop{};
            for (const char c : {'<', '>', '(', '%', '/'}) stop[uchar(c)] = true;
            return stop;
        }();
        static const auto kRegular = [] {
            std::array<bool, 256> regular{};
            for (int c = 0; c < 256; ++c) regular[c] = _isRegular(char(c));
            return regular;
        }();
        const qsizetype size = t.size();
        while (at < size && _isSpace(t[at])) ++at;
        if (at < size && (t[at] == '[' || t[at] == '%')) return true;
        if (at + 1 >= size || t[at] != '<' || t[at + 1] != '<') return false;
        int depth = 0;
        while (at < size) {
            const char c = t[at];
            if (c == '<' && at + 1 < size && t[at + 1] == '<') {
                ++depth;
                at += 2;
            } else if (c == '>' && at + 1 < size && t[at + 1] == '>') {
                if (--depth == 0) return false;
                at += 2;
            } else if (c == '<') {
                const qsizetype end = t.indexOf('>', at);
                if (end < 0) return true;
                at = end + 1;
            } else if (c == '(') {
                int open = 0;
                do {
                    if (t[at] == '\\')
                        ++at;
                    else if (t[at] == '(')
                        ++open;
                    else if (t[at] == ')')
                        --open;
                    ++at;
                } while (open > 0 && at < size);
            } else if (c == '%') {
                return true;  // a comment: left to the parser
            } else if (c == '/') {
                const qsizetype start = ++at;
                while (at < size && kRegular[uchar(t[at])]) {
                    if (t[at] == '#') return true;
                    ++at;
                }
                static constexpr QByteArrayView kKids("Kids"), kPages("Pages");
                const QByteArrayView name = t.sliced(start, at - start);
                if (name == kKids || name == kPages) return true;
            } else {
                ++at;
                while (at < size && !kStop[uchar(t[at])]) ++at;
            }
        }
        return true;
    }

    static constexpr int kOnPath = -1;
    static constexpr int kPage = -2;

    // Depth first through every way from the roots: a kid on the way to itself is a loop; a
    // node reached once more is not walked again, its deepest way below counts.
    TreeVerdict walk(const QList<Value>& roots) {
        struct Frame {
            qint64 number;
            int level;
            QList<qint64> kids;
            qsizetype next = 0;
            int below = 0;  // levels of the deepest way under it
        };
        constexpr qint64 kInline = std::numeric_limits<qint64>::min();
        for (const Value& root : roots) {
            std::vector<Frame> path;
            Frame first{kInline, 0, {}};
            if (root.kind == Value::Kind::ref) {
                first.number = root.number;
                if (m_state.contains(root.number)) continue;
                bool inner = false;
                const TreeVerdict found = node(root.number, first.kids, inner);
                if (found != TreeVerdict::tree) return found;
                if (!inner) continue;
                m_state.insert(root.number, kOnPath);
            } else if (!kidsOf(root, first.kids)) {
                continue;
            }
            m_state.reserve(m_state.size() + first.kids.size());
            path.push_back(std::move(first));
            while (!path.empty()) {
                Frame& top = path.back();
                if (top.next == top.kids.size()) {
                    const int below = top.below;
                    if (top.number != kInline) m_state.insert(top.number, below);
                    path.pop_back();
                    if (!path.empty()) path.back().below = std::max(path.back().below, below + 1);
                    continue;
                }
                if (++m_links > kMaxTreeLinks) return TreeVerdict::broken;
                const qint64 kid = top.kids[top.next++];
                const int level = top.level + 1;
                const auto seen = m_state.constFind(kid);
                if (seen != m_state.constEnd()) {
                    if (*seen == kOnPath) return TreeVerdict::broken;
                    if (*seen == kPage) continue;
                    if (level + *seen >= kMaxTreeLevels) return TreeVerdict::broken;
                    top.below = std::max(top.below, *seen + 1);
                    continue;
                }
                Frame next{kid, level, {}};
                bool inner = false;
                const TreeVerdict found = node(kid, next.kids, inner);
                if (found != TreeVerdict::tree) return found;
                if (!inner) {
                    m_state.insert(kid, kPage);
                    continue;
                }
                if (level >= kMaxTreeLevels) return TreeVerdict::broken;
                m_state.insert(kid, kOnPath);
                m_state.reserve(m_state.size() + next.kids.size());
                path.push_back(std::move(next));
            }
        }
        return TreeVerdict::tree;
    }

    bool m_table = false;  // objects are read through the cross-reference table
    bool m_streamsKnown = true;
    bool m_encrypted = false;  // a trailer names /Encrypt
    qsizetype m_base = 0;      // where the file's header starts, which its offsets count from
    QList<Section> m_sections;
    QList<Value> m_rootRefs;
    QHash<qint64, std::optional<Definitions>> m_objectStreams;
    QHash<qint64, int> m_state;  // a node on the way, a page, or the levels under a node
    qsizetype m_objects = 0;
    qsizetype m_links = 0;
};

}  // namespace

bool pdfOutlineIsSafe(QByteArrayView pdf) { return OutlineCheck(pdf).run(); }

bool pdfPageTreeIsSafe(QByteArrayView pdf) { return PageTreeCheck(pdf).run(); }

#pragma once

// The PDF syntax and object index that the outline and page-tree guards read a file with.

#include <zlib.h>

#include <QByteArray>
#include <QByteArrayView>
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

namespace pdf_guard {

inline constexpr int kMaxNesting = 64;                        // the PDF library's own parsing limit
inline constexpr qsizetype kMaxInflated = 256 * 1024 * 1024;  // over all object streams

// The PDF's white space, and bytes 0x80 and 0xFF, at which the PDF library parts words too.
inline bool _isSpace(char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '\x80' ||
           c == '\xff';
}
inline bool _isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}
inline bool _isRegular(char c) { return !_isSpace(c) && !_isDelimiter(c); }
inline bool _isDigit(char c) { return c >= '0' && c <= '9'; }
// What the PDF library takes a number's word to be made of.
inline bool _isNumeric(char c) { return _isDigit(c) || c == '+' || c == '-' || c == '.'; }

// An object's number as the library reads it from such a word: the digits at its start,
// after a plus sign, up to the first other character ("6.0" and "+6" are 6; "-6" is none).
inline std::optional<qint64> _objectNumber(QByteArrayView word) {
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
inline qint64 _integer(QByteArrayView word, bool* ok) {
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

}  // namespace pdf_guard

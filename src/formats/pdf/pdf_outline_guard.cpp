#include "formats/pdf/pdf_outline_guard.h"

#include <zlib.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>
#include <utility>
#include <vector>

#include "formats/text_util.h"

namespace {

constexpr int kMaxDepth = 256;
constexpr qsizetype kMaxNodes = 100'000;
constexpr int kMaxNesting = 64;                        // the PDF library's own parsing limit
constexpr qsizetype kMaxInflated = 256 * 1024 * 1024;  // over all object streams

bool _isSpace(char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
bool _isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}
bool _isRegular(char c) { return !_isSpace(c) && !_isDelimiter(c); }
bool _isDigit(char c) { return c >= '0' && c <= '9'; }

// A parsed PDF value, as much of it as the check needs.
struct Value {
    enum class Kind { null, number, name, string, ref, array, dict, keyword };
    Kind kind = Kind::null;
    qint64 number = 0;  // an integer, or a reference's object number
    bool integer = false;
    QByteArray text;  // a name (decoded) or a keyword
    QList<Value> items;
    QList<std::pair<QByteArray, Value>> entries;

    const Value* get(const QByteArray& key) const {
        for (const auto& [k, v] : entries)
            if (k == key) return &v;
        return nullptr;
    }
};

// Reads values from PDF syntax; strings and comments are skipped whole, so nothing inside
// them is taken for a key.
class OutlineParser {
public:
    OutlineParser(QByteArrayView text, qsizetype at) : m_text(text), m_at(at) {}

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
            if (m_at >= m_text.size()) return std::nullopt;
            if (m_text[m_at] == ']') {
                ++m_at;
                return v;
            }
            std::optional<Value> item = value(nesting + 1);
            if (!item) return std::nullopt;
            v.items.append(std::move(*item));
        }
    }

    std::optional<Value> dictionary(int nesting) {
        m_at += 2;
        Value v;
        v.kind = Value::Kind::dict;
        for (;;) {
            skipSpace();
            if (m_at >= m_text.size()) return std::nullopt;
            if (m_text[m_at] == '>' && peek(1) == '>') {
                m_at += 2;
                return v;
            }
            std::optional<Value> key = value(nesting + 1);
            if (!key || key->kind != Value::Kind::name) return std::nullopt;
            std::optional<Value> item = value(nesting + 1);
            if (!item) return std::nullopt;
            v.entries.append({key->text, std::move(*item)});
        }
    }

    std::optional<Value> numberOrRef() {
        const QByteArrayView first = word();
        Value v;
        v.kind = Value::Kind::number;
        bool ok = false;
        v.number = first.toLongLong(&ok);
        v.integer = ok;
        if (!ok) return v;  // a real number, which the check never needs
        // "N G R" is a reference; anything else leaves the parser after the first number.
        const qsizetype after = m_at;
        skipSpace();
        const QByteArrayView second = word();
        bool genOk = false;
        (void)second.toLongLong(&genOk);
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

    QByteArrayView m_text;
    qsizetype m_at;
};

// One definition of an object: the text it is read from and where its value starts.
struct Definition {
    int source;     // 0: the file; otherwise 1 + index of a decoded object stream
    qsizetype at;   // in that text
    qsizetype pos;  // in the file: later definitions replace earlier ones
};

class Check {
public:
    explicit Check(QByteArrayView pdf) : m_pdf(pdf) {}

    bool run() {
        indexFile();
        if (!decodeObjectStreams()) return false;
        QSet<qint64> roots;
        for (const Definition& def : std::as_const(m_latest)) {
            std::optional<Value> v = valueOf(def);
            if (!v) {
                if (mentionsOutlines(def)) return false;
                continue;
            }
            if (v->kind != Value::Kind::dict) continue;
            const Value* outlines = v->get("Outlines");
            if (!outlines) continue;
            if (outlines->kind == Value::Kind::dict) return false;
            if (outlines->kind == Value::Kind::ref) roots.insert(outlines->number);
        }
        std::vector<std::pair<qint64, int>> stack;  // object number, depth
        for (qint64 root : std::as_const(roots)) stack.push_back({root, 0});
        QSet<qint64> seen;
        while (!stack.empty()) {
            const auto [number, depth] = stack.back();
            stack.pop_back();
            if (depth > kMaxDepth || seen.contains(number)) return false;
            seen.insert(number);
            if (seen.size() > kMaxNodes) return false;
            const auto def = m_latest.constFind(number);
            if (def == m_latest.constEnd()) return false;
            std::optional<Value> v = valueOf(*def);
            if (!v) return false;
            if (v->kind != Value::Kind::dict) continue;
            for (const auto& [key, step] : {std::pair{"Next", 0}, std::pair{"First", 1}}) {
                const Value* link = v->get(key);
                if (!link) continue;
                if (link->kind == Value::Kind::dict) return false;
                if (link->kind == Value::Kind::ref) stack.push_back({link->number, depth + step});
            }
        }
        return true;
    }

private:
    QByteArrayView text(int source) const {
        return source == 0 ? m_pdf : QByteArrayView(m_streams[source - 1]);
    }

    std::optional<Value> valueOf(const Definition& def) const {
        OutlineParser parser(text(def.source), def.at);
        return parser.value();
    }

    // A definition that does not parse may still be the catalog: look at its raw text.
    bool mentionsOutlines(const Definition& def) const {
        const QByteArrayView t = text(def.source);
        const QByteArrayView head = t.sliced(def.at, std::min<qsizetype>(4096, t.size() - def.at));
        return head.contains("Outl") || head.contains('#');
    }

    // Every "N G obj" in the file, the last definition of a number winning as after an
    // incremental update; a comment may stand between the parts, as the PDF library allows.
    void indexFile() {
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = m_pdf.indexOf("obj", from);
            if (at < 0) break;
            from = at + 3;
            if (at == 0 || !_isSpace(m_pdf[at - 1])) continue;
            if (at + 3 < m_pdf.size() && _isRegular(m_pdf[at + 3])) continue;
            qsizetype i = at;
            std::optional<qint64> numbers[2];
            for (auto& n : numbers) {
                i = skipBackSpace(i);
                const qsizetype end = i;
                while (i > 0 && _isDigit(m_pdf[i - 1])) --i;
                if (i == end) break;
                n = m_pdf.sliced(i, end - i).toLongLong();
            }
            if (!numbers[0] || !numbers[1]) continue;
            if (i > 0 && _isRegular(m_pdf[i - 1])) continue;
            define(*numbers[1], {0, at + 3, at});
        }
    }

    void define(qint64 number, Definition def) {
        auto it = m_latest.find(number);
        if (it == m_latest.end())
            m_latest.insert(number, def);
        else if (def.pos >= it->pos)
            *it = def;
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

    // Decodes every object stream and indexes the objects inside it. False when one cannot
    // be decoded: an outline could hide in it.
    bool decodeObjectStreams() {
        const QList<Definition> fileDefinitions = m_latest.values();
        for (const Definition& def : fileDefinitions) {
            OutlineParser parser(m_pdf, def.at);
            std::optional<Value> dict = parser.value();
            if (!dict || dict->kind != Value::Kind::dict) continue;
            const Value* type = dict->get("Type");
            if (!type || type->kind != Value::Kind::name || type->text != "ObjStm") continue;
            if (parser.nextWord() != QByteArrayView("stream")) return false;
            parser.skipWord();
            qsizetype start = parser.position();
            if (start < m_pdf.size() && m_pdf[start] == '\r') ++start;
            if (start < m_pdf.size() && m_pdf[start] == '\n') ++start;
            std::optional<QByteArray> data = streamData(*dict, start);
            if (!data || !indexObjectStream(*dict, std::move(*data), def.pos)) return false;
        }
        return true;
    }

    std::optional<qint64> integer(const Value* v) const {
        if (!v) return std::nullopt;
        if (v->kind == Value::Kind::number && v->integer) return v->number;
        if (v->kind != Value::Kind::ref) return std::nullopt;
        const auto def = m_latest.constFind(v->number);
        if (def == m_latest.constEnd()) return std::nullopt;
        std::optional<Value> target = valueOf(*def);
        if (!target || target->kind != Value::Kind::number || !target->integer) return std::nullopt;
        return target->number;
    }

    std::optional<QByteArray> streamData(const Value& dict, qsizetype start) {
        qsizetype length = -1;
        if (std::optional<qint64> l = integer(dict.get("Length"));
            l && *l >= 0 && *l <= m_pdf.size() - start)
            length = *l;
        if (length < 0) {
            const qsizetype end = m_pdf.indexOf("endstream", start);
            if (end < 0) return std::nullopt;
            length = end - start;
        }
        const QByteArrayView raw = m_pdf.sliced(start, length);
        const Value* filter = dict.get("Filter");
        if (filter && filter->kind == Value::Kind::array) {
            if (filter->items.size() > 1) return std::nullopt;
            filter = filter->items.isEmpty() ? nullptr : &filter->items.first();
        }
        if (!filter) return raw.toByteArray();
        if (filter->kind != Value::Kind::name ||
            (filter->text != "FlateDecode" && filter->text != "Fl"))
            return std::nullopt;
        if (const Value* parms = dict.get("DecodeParms")) {
            const Value* predictor =
                parms->kind == Value::Kind::dict ? parms->get("Predictor") : nullptr;
            if (predictor && !(predictor->integer && predictor->number <= 1)) return std::nullopt;
        }
        return inflate(raw);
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

    bool indexObjectStream(const Value& dict, QByteArray data, qsizetype pos) {
        const std::optional<qint64> count = integer(dict.get("N"));
        const std::optional<qint64> first = integer(dict.get("First"));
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
            define(number->number, {source, qsizetype(*first + offset->number), pos});
        }
        return true;
    }

    QByteArrayView m_pdf;
    QHash<qint64, Definition> m_latest;
    QList<QByteArray> m_streams;
    qsizetype m_inflated = 0;
};

}  // namespace

bool pdfOutlineIsSafe(QByteArrayView pdf) { return Check(pdf).run(); }

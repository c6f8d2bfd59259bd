#include "formats/pdf/pdf_page_tree_guard.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <array>
#include <optional>

#include "formats/pdf/pdf_object_index.h"

namespace pdf_guard {
namespace {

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
}  // namespace pdf_guard

bool pdfPageTreeIsSafe(QByteArrayView pdf) { return pdf_guard::PageTreeCheck(pdf).run(); }

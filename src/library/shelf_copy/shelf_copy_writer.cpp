/*
 * Builds the JSON text of a copy by hand in one byte buffer: fixed pieces for keys, brackets and
 * line breaks, and nlohmann's serializer for the values that need escaping or number formatting.
 * The calls must come in the order begin, book rows, bookmarks, bookmark rows, finish.
 * m_firstInArray carries the state between them, deciding the comma before a row and how an array
 * is closed. finish moves the buffer out, so one writer makes one copy.
 */
#include "library/shelf_copy/shelf_copy_writer.h"

using Json = nlohmann::ordered_json;

QString shelfCopySavedAt(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// The text goes into a QByteArray through nlohmann's own writer, so every value is written
// byte for byte as its dump writes it.
struct ShelfCopyWriter::Output {
    struct Sink : nlohmann::detail::output_adapter_protocol<char> {
        QByteArray* bytes;
        explicit Sink(QByteArray* b) : bytes(b) {}
        void write_character(char c) override { bytes->append(c); }
        void write_characters(const char* s, std::size_t length) override {
            bytes->append(s, qsizetype(length));
        }
    };

    // The sink holds the address of this member, so an Output must stay where it was made; the
    // writer keeps it behind a unique_ptr.
    QByteArray bytes;
    nlohmann::detail::serializer<Json> serializer{std::make_shared<Sink>(&bytes), ' ',
                                                  Json::error_handler_t::replace};

    void text(const char* s) { bytes.append(s); }
    void indent(int n) { bytes.append(qsizetype(n), ' '); }
    void dump(const Json& value, int currentIndent) {
        // Lines inside an object or array start one space past currentIndent, and its closing
        // bracket stands at currentIndent: settings dumped at 1 have their keys at 2.
        serializer.dump(value, true, false, 1, unsigned(currentIndent));
    }
};

ShelfCopyWriter::ShelfCopyWriter(std::size_t limit)
    : m_limit(limit), m_out(std::make_unique<Output>()) {}

ShelfCopyWriter::~ShelfCopyWriter() = default;

bool ShelfCopyWriter::full() const { return std::size_t(m_out->bytes.size()) > m_limit; }

void ShelfCopyWriter::begin(const std::string& savedAt) {
    Output& o = *m_out;
    o.text("{\n \"kind\": \"lunoka-reader-shelf\",\n \"version\": 1,\n \"savedAt\": ");
    o.dump(savedAt, 1);
    o.text(",\n \"books\": [");
    m_firstInArray = true;
}

bool ShelfCopyWriter::row(const ShelfRows::Row& row) {
    row.values(m_values);
    return values(row.table(), m_values);
}

bool ShelfCopyWriter::values(ShelfTable table, const std::vector<ShelfRows::Value>& values) {
    // The limit is tested before and after a row, never inside one, so the text may pass it by
    // part of a row but holds only whole rows.
    if (full()) return false;
    Output& o = *m_out;
    o.text(m_firstInArray ? "\n" : ",\n");
    m_firstInArray = false;
    o.indent(2);
    o.text("{\n");
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ShelfColumn& column = shelfColumn(table, int(i));
        o.indent(3);
        o.bytes.append('"');
        o.text(column.name);
        o.text("\": ");
        const ShelfRows::Value& value = values[i];
        using K = ShelfRows::Kind;
        switch (value.kind) {
            case K::null:
                o.text("null");
                break;
            case K::text:
                o.dump(Json(value.text), 3);
                break;
            case K::integer:
                if (column.kind == ShelfColumn::Kind::real)
                    o.dump(Json(double(value.integer)), 3);
                else
                    o.dump(Json(value.integer), 3);
                break;
            case K::unsignedInteger:
                if (column.kind == ShelfColumn::Kind::real)
                    o.dump(Json(double(value.unsignedInteger)), 3);
                else
                    o.dump(Json(value.unsignedInteger), 3);
                break;
            case K::real:
                // nlohmann writes a NaN or an infinity as null.
                o.dump(Json(value.real), 3);
                break;
            case K::boolean:
                o.text(value.boolean ? "true" : "false");
                break;
            case K::other:
                o.text("[]");
                break;
        }
        o.text(i + 1 < values.size() ? ",\n" : "\n");
    }
    o.indent(2);
    o.text("}");
    return !full();
}

void ShelfCopyWriter::_endArray() {
    Output& o = *m_out;
    // An array without rows closes on the same line, as [], which is how nlohmann's dump lays out
    // an empty one.
    if (m_firstInArray) {
        o.text("]");
    } else {
        o.text("\n");
        o.indent(1);
        o.text("]");
    }
}

void ShelfCopyWriter::bookmarks() {
    _endArray();
    m_out->text(",\n \"bookmarks\": [");
    m_firstInArray = true;
}

// The limit is not tested here: after a refused row this still returns well-formed JSON, without
// the rows that were refused.
QByteArray ShelfCopyWriter::finish(const std::optional<Json>& settings) {
    Output& o = *m_out;
    _endArray();
    if (settings) {
        o.text(",\n \"settings\": ");
        o.dump(*settings, 1);
    }
    o.text("\n}");
    return std::move(o.bytes);
}

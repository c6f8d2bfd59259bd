// book_dump FILE [--text] [--search QUERY] [--lang de|en|ru|zh]
// Detects a book file's format, parses it (PDF: reads its metadata) and prints one JSON object
// with the metadata and the structure counts, or with --text the blocks' texts, one per line,
// or with --search what the reader's search finds for QUERY: {"count", "truncated", "hits":
// [{"block", "offset", "chapter", "text"}]}, each hit's text as its row shows it.
// A parse failure prints {"file", "format", "error"} and exits with 1.

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/await_task.h"
#include "base/process_end.h"
#include "core/model/book_document.h"
#include "formats/book_parse_exception.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "l10n/l10n.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system_error.h"
#include "offscreen_platform.h"
#include "reader/search/book_search_engine.h"
#include "ui/reader/panels/book_search_model.h"

using Json = nlohmann::ordered_json;

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// An absent text becomes null, so the output keeps it apart from a text that is present but empty.
Json optionalText(const std::optional<QString>& s) { return s ? Json(u8(*s)) : Json(nullptr); }

Json metaJson(const BookMeta& meta) {
    Json j;
    j["title"] = u8(meta.title);
    Json authors = Json::array();
    for (const QString& a : meta.authors) authors.push_back(u8(a));
    j["authors"] = authors;
    j["series"] = optionalText(meta.series);
    j["seriesIndex"] = meta.seriesIndex ? Json(*meta.seriesIndex) : Json(nullptr);
    j["language"] = optionalText(meta.language);
    Json genres = Json::array();
    for (const QString& g : meta.genres) genres.push_back(u8(g));
    j["genres"] = genres;
    // Annotation and cover are reported by size alone, with 0 standing both for absent and for
    // empty.
    j["annotationChars"] = meta.annotation ? meta.annotation->size() : 0;
    j["coverBytes"] = meta.cover ? meta.cover->size() : 0;
    return j;
}

// Walks the tree depth first. The counter is shared by all levels of the recursion, so a chapter
// with two sections adds 3, while the returned list holds just the entries of its own level.
Json tocJson(const QList<TocEntry>& entries, long long& count) {
    Json list = Json::array();
    for (const TocEntry& e : entries) {
        ++count;
        Json j;
        j["title"] = u8(e.title);
        j["level"] = e.level;
        j["blockIndex"] = e.blockIndex;
        j["children"] = tocJson(e.children, count);
        list.push_back(std::move(j));
    }
    return list;
}

// Points into the block itself, so the result is valid as long as the block is. Kinds of block
// without inline runs give null, which callers must check.
const QList<Inline>* runsOf(const BlockPtr& block) {
    if (auto* p = blockAs<ParagraphBlock>(block)) return &p->inlines();
    if (auto* h = blockAs<HeadingBlock>(block)) return &h->inlines();
    return nullptr;
}

Json documentJson(const BookDocument& doc) {
    long long paragraphs = 0, headings = 0, images = 0, breaks = 0, chars = 0;
    for (const BlockPtr& b : doc.blocks()) {
        if (blockAs<ParagraphBlock>(b))
            ++paragraphs;
        else if (blockAs<HeadingBlock>(b))
            ++headings;
        else if (blockAs<ImageBlock>(b))
            ++images;
        else if (blockAs<BreakBlock>(b))
            ++breaks;
        // Added for every block, also for one that matches none of the four kinds above. The
        // length is in UTF-16 units, so a character outside the basic plane counts as 2.
        chars += b->text().size();
    }
    long long links = 0, dangling = 0;
    // Used for the main text and again for the notes, adding to the same two counters.
    auto countLinks = [&](const QList<BlockPtr>& blocks) {
        for (const BlockPtr& b : blocks) {
            const QList<Inline>* runs = runsOf(b);
            if (!runs) continue;
            for (const Inline& run : *runs) {
                if (!run.link) continue;
                ++links;
                // A link is dangling when its target is neither a note nor an anchor; one match is
                // enough. It is counted in links as well, so dangling is never larger than links.
                if (!doc.notes().contains(*run.link) && !doc.anchors().contains(*run.link))
                    ++dangling;
            }
        }
    };
    countLinks(doc.blocks());
    // Links inside notes count too, although the notes' paragraphs are not part of the block
    // counts above.
    for (const QList<BlockPtr>& note : doc.notes()) countLinks(note);

    Json j;
    j["meta"] = metaJson(doc.meta());
    j["blocks"] = doc.blocks().size();
    j["paragraphs"] = paragraphs;
    j["headings"] = headings;
    j["images"] = images;
    j["breaks"] = breaks;
    j["chars"] = chars;
    // Filled in by tocJson while it builds the tree, so it has to be stored after that call.
    long long tocEntries = 0;
    j["toc"] = tocJson(doc.toc(), tocEntries);
    j["tocEntries"] = tocEntries;
    j["notes"] = doc.notes().size();
    j["anchors"] = doc.anchors().size();
    j["links"] = links;
    j["danglingLinks"] = dangling;
    j["imagesStored"] = doc.images().size();
    return j;
}

// What the reader's search panel finds and shows for the query.
Json searchJson(const BookDocument& doc, const QString& query) {
    // One text per block in block order, which is what lets a hit's block number index this list
    // below.
    const QStringList texts = searchTextsOf(doc);
    const SearchResult result = findMatches(texts, query);
    // Built once from the table of contents and then asked for the chapter of each hit.
    const ChapterLines chapters(doc.toc());
    Json hits = Json::array();
    for (const SearchHit& hit : result.hits) {
        Json j;
        j["block"] = hit.block;
        j["offset"] = hit.offset;
        j["chapter"] = u8(chapters.lineOf(hit.block));
        // The row's text is made from the hit and the full length of its block's text.
        j["text"] = u8(hitText(hit, texts[hit.block].size()).text);
        hits.push_back(std::move(j));
    }
    Json j;
    j["count"] = result.hits.size();
    j["truncated"] = result.truncated;
    j["hits"] = std::move(hits);
    return j;
}

void print(const Json& j) {
    // Indented by one space, with letters outside ASCII printed as they are. Invalid UTF-8 is
    // replaced by the replacement character; the default handler would throw instead and lose the
    // whole output.
    std::cout << j.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Exit code 2 stands for a wrong call or an unreadable file, while 1 means the file was read but
// gave no result.
int usage() {
    std::cerr << "usage: book_dump FILE [--text] [--search QUERY] [--lang de|en|ru|zh]\n";
    return 2;
}

int run(int argc, char** argv) {
    // Has to come before the application object, because Qt chooses its platform plugin while
    // constructing it.
    useOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QString path;
    bool textMode = false;
    std::optional<QString> search;
    QString lang = QStringLiteral("en");
    const QStringList args = app.arguments();
    // An option that lacks its value, as in a final --search, fails the i + 1 test, is no path
    // because of its dashes, and so ends in usage. A second path ends there too, as path is no
    // longer empty.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--text"))
            textMode = true;
        else if (args[i] == QLatin1String("--search") && i + 1 < args.size())
            search = args[++i];
        else if (args[i] == QLatin1String("--lang") && i + 1 < args.size())
            lang = args[++i];
        else if (path.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            path = args[i];
        else
            return usage();
    }
    const auto locale = L10n::fromSetting(lang);
    // An empty language is refused by itself, whatever fromSetting makes of it.
    if (path.isEmpty() || lang.isEmpty() || !locale) return usage();
    L10n::use(*locale);

    // What the library refuses (devices, pipes, files past its size limit) is refused here too.
    QByteArray bytes;
    try {
        // The whole file is held in memory, and both the format detection and the parser work on
        // these bytes.
        bytes = fileops::readBookFile(path);
    } catch (const FileSystemException& e) {
        std::cerr << "book_dump: cannot read " << e.what() << '\n';
        return 2;
    }
    const std::optional<BookFormat> format = detectFormat(path, bytes);

    Json out;
    out["file"] = u8(path);
    // Set before the format is checked, so an unknown file still reports its path and a null
    // format next to the error.
    out["format"] = format ? Json(u8(bookFormatName(*format))) : Json(nullptr);
    if (!format) {
        out["error"] = "not a book file";
        print(out);
        return 1;
    }
    // Started after reading and detection, so disk time is not part of the measurement.
    QElapsedTimer timer;
    timer.start();
    try {
        if (*format == BookFormat::pdf) {
            // The reader is a coroutine; awaitTask waits for its result, so the rest of this
            // function can stay sequential.
            const BookMeta meta = awaitTask(readMeta(bytes, *format, path));
            // A PDF yields metadata and no blocks here, so text mode succeeds with nothing
            // printed. The metadata has been read by then, so a broken PDF still fails.
            if (textMode) return 0;
            if (search) {
                // The reader's search is not the PDF viewer's.
                out["error"] = "no text search in PDF books";
                print(out);
                return 1;
            }
            out["meta"] = metaJson(meta);
        } else {
            const BookDocument doc = awaitTask(parseBook(bytes, *format, path));
            // Tested before text mode, so --search wins when both options are given for these
            // formats.
            if (search) {
                print(searchJson(doc, *search));
                return 0;
            }
            if (textMode) {
                QTextStream stream(stdout);
                stream.setEncoding(QStringConverter::Utf8);
                for (const BlockPtr& b : doc.blocks()) {
                    QString text = b->text();
                    // A line break inside a block would otherwise split it and spoil the rule of
                    // one block per line. The text is a copy, so the document is unchanged.
                    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                    stream << text << '\n';
                }
                // Leaving the block destroys the stream, which writes out what it still buffers.
                return 0;
            }
            // Merges the document's keys behind file and format; the ordered JSON type keeps that
            // order in the output.
            out.update(documentJson(doc));
        }
    } catch (const BookParseException& e) {
        // The object already holds file and format, which gives the three keys of a failure
        // report.
        out["error"] = u8(e.message());
        print(out);
        return 1;
    }
    // Covers parsing and also the building of the counts and the contents tree above, but not the
    // printing.
    out["parseMs"] = timer.elapsed();
    print(out);
    return 0;
}

}  // namespace

// The application is gone when `run` returns.
int main(int argc, char** argv) { return endProcess(run(argc, argv)); }

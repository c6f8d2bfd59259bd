#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>

#include "library/shelf_backup.h"

namespace {

// A copy of 5,000 books with two bookmarks each, in the layout the program writes.
QByteArray largeCopy() {
    using Json = nlohmann::ordered_json;
    Json copy{
        {"kind", "lunoka-reader-shelf"}, {"version", 1}, {"savedAt", "2025-01-05T14:03:12.345"}};
    Json books = Json::array();
    Json bookmarks = Json::array();
    for (int i = 0; i < 5000; ++i) {
        const std::string hash = std::string(32, 'a') + std::to_string(10000000 + i);
        books.push_back({{"hash", hash},
                         {"title", "Война и мир, том " + std::to_string(i)},
                         {"author", "Лев Толстой"},
                         {"series", nullptr},
                         {"series_index", nullptr},
                         {"status", "reading"},
                         {"added_at", 1736000000000 + i},
                         {"last_opened_at", 1736085792345 + i},
                         {"progress", 0.25},
                         {"position", R"({"b":120,"c":34})"},
                         {"pdf_page", nullptr},
                         {"reading_seconds", 3600},
                         {"start_progress", 0.0}});
        for (int k = 0; k < 2; ++k) {
            bookmarks.push_back(
                {{"hash", hash},
                 {"position", R"({"b":12,"c":3})"},
                 {"pdf_page", nullptr},
                 {"excerpt", "«Ну, князь, Генуя и Лукка — поместья фамилии Буонапарте…»"},
                 {"note", nullptr},
                 {"created_at", 1736000000000 + k}});
        }
    }
    copy["books"] = std::move(books);
    copy["bookmarks"] = std::move(bookmarks);
    const std::string text = copy.dump(1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void BM_ParseShelfCopy5000Books(benchmark::State& state) {
    const QByteArray bytes = largeCopy();
    for (auto _ : state) benchmark::DoNotOptimize(ShelfBackup::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseShelfCopy5000Books)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

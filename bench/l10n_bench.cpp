// The message catalogue. BM_FirstUse/<language>: the first text of a language in the process
// (its catalogue made: for the translation files, loading the .qm and reading every text once),
// measured once per language. BM_Text: one text look-up, over every registered message in
// Russian. BM_Format: a message with three placeholders filled. BM_Plural: a plural message
// over counts of every category. Goal: the first use of a language within a few milliseconds,
// look-ups not slower than a few hundred nanoseconds.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QString>

#include "l10n/add_books_messages.h"
#include "l10n/app_localizations.h"
#include "l10n/message.h"

namespace {

void BM_FirstUse(benchmark::State& state) {
    const auto language = static_cast<Language>(state.range(0));
    const l10n::Message& message = *l10n::allMessages().front();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(catalogueFor(language).text(message).size());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FirstUse)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Text(benchmark::State& state) {
    const AppLocalizations& ru = catalogueFor(Language::ru);
    const auto& messages = l10n::allMessages();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ru.text(*messages[i]).size());
        if (++i == messages.size()) i = 0;
    }
}
BENCHMARK(BM_Text);

void BM_Format(benchmark::State& state) {
    const AppLocalizations& ru = catalogueFor(Language::ru);
    const QString title = QStringLiteral("Война и мир");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ru.format(msg::addCopyingOneFmt, {{"position", QStringLiteral("12")},
                                              {"count", QStringLiteral("40")},
                                              {"title", title}})
                .size());
}
BENCHMARK(BM_Format);

void BM_Plural(benchmark::State& state) {
    const AppLocalizations& ru = catalogueFor(Language::ru);
    long long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ru.booksAcc(n).size());
        n = (n + 7) % 200;
    }
}
BENCHMARK(BM_Plural);

}  // namespace

BENCHMARK_MAIN();

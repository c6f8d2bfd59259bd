// The first layer of the reading engine: Russian hyphenation and block styling.
#include <benchmark/benchmark.h>

#include <QFile>

#include "formats/epub/epub_parser.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/hyphenation/hyphenation_patterns.h"
#include "reader/layout/hyphenation/hyphenator.h"

namespace {

// Written paragraphs of ordinary Russian prose, repeated to at least `units` UTF-16 units.
QString russianText(qsizetype units) {
    const char* paragraphs[] = {
        "Вечером мы долго разговаривали о путешествиях, о дальних странах и о том, как "
        "непросто бывает возвращаться домой после долгой дороги. Каждый вспоминал что-то своё: "
        "кто-то — горные перевалы и ледяные ручьи, кто-то — шумные вокзалы и бесконечные "
        "очереди за билетами.",
        "Электрификация всей страны продвигалась медленно, но неуклонно. Инженеры проверяли "
        "трансформаторы, монтажники тянули провода через заснеженные поля, а в деревнях впервые "
        "загорались лампочки, и старики удивлённо качали головами.",
        "«Достопримечательности города, — сказал экскурсовод, — лучше осматривать пешком». Мы "
        "согласились и отправились по узким переулкам мимо старинных особняков, библиотек и "
        "небольших кофеен, где пахло свежей выпечкой.",
        "ГЛАВА ТРЕТЬЯ. Предложение оказалось неожиданным: правительство решило построить новую "
        "железную дорогу, соединяющую отдалённые посёлки с областным центром.",
    };
    QString text;
    for (int i = 0; text.size() < units; ++i) {
        text += QString::fromUtf8(paragraphs[i % 4]);
        text += u'\n';
    }
    return text;
}

// What the first hyphenated paragraph costs: reading the compiled-in dictionary and building.
void BM_BuildRussianHyphenator(benchmark::State& state) {
    for (auto _ : state) {
        const HyphenationData data = russianHyphenationData();
        const Hyphenator h(data.patterns, data.exceptions);
        benchmark::DoNotOptimize(h.maxPatternLength());
    }
}

// Goal: under 30 ms for 1 MiB of text (counted in UTF-16 units, about 1.9 MB as UTF-8).
void BM_SoftHyphenPositions1MiB(benchmark::State& state) {
    const QString text = russianText(1 << 20);
    const Hyphenator& ru = Hyphenator::russian();
    qsizetype points = 0;
    for (auto _ : state) {
        const QList<int> p = ru.softHyphenPositions(text);
        points = p.size();
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["units"] = double(text.size());
    state.counters["points"] = double(points);
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

QByteArray warAndPeace() {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.se.epub"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goal: under 50 ms for the style and displayed text of every block of War and Peace.
void BM_StyleEveryBlockOfWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) return state.SkipWithError("corpus absent");
    const BookDocument doc = parseEpub(bytes, QStringLiteral("war-and-peace.se.epub"));
    Hyphenator::russian();  // built at first use, once per process
    qint64 chars = 0;
    for (auto _ : state) {
        const BlockStyler styler(doc, ReaderSettings(), 1);
        chars = 0;
        for (const BlockPtr& block : doc.blocks()) {
            const BlockText t = styler.textOf(*block, 560);
            chars += t.length();
            benchmark::DoNotOptimize(t.softHyphens().data());
        }
    }
    state.counters["blocks"] = double(doc.blocks().size());
    state.counters["chars"] = double(chars);
}

// The same work on Russian paragraphs of the same total size, where every block is hyphenated.
void BM_StyleRussianBookOfWarAndPeaceSize(benchmark::State& state) {
    const QString text = russianText(3'250'000);
    QList<BlockPtr> blocks;
    for (QStringView p : QStringView(text).split(u'\n', Qt::SkipEmptyParts))
        blocks.append(makeParagraph({Inline{p.toString()}}));
    const BookDocument doc(BookMeta{}, blocks);
    Hyphenator::russian();
    for (auto _ : state) {
        const BlockStyler styler(doc, ReaderSettings(), 1);
        for (const BlockPtr& block : doc.blocks())
            benchmark::DoNotOptimize(styler.textOf(*block, 560).softHyphens().data());
    }
    state.counters["blocks"] = double(blocks.size());
}

}  // namespace

BENCHMARK(BM_BuildRussianHyphenator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftHyphenPositions1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleEveryBlockOfWarAndPeace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleRussianBookOfWarAndPeaceSize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

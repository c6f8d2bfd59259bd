#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "library/import_candidate.h"
#include "library/known_author.h"
#include "ui/common/kit/completion.h"
#include "ui/shelf/author_series_dialog.h"
#include "ui/shelf/plan_item.h"

namespace shelf_test {

// Lets queued resumes, deferred deletions and zero timers run.
inline void settle(int turns = 4) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// An analysed file: author and series count as present exactly when the file names usable
// ones, as the analysis decides.
inline ImportCandidate candidate(const QString& title, const QStringList& authors = {},
                                 std::optional<QString> series = std::nullopt,
                                 std::optional<double> index = std::nullopt,
                                 const QString& extension = QStringLiteral("fb2")) {
    ImportCandidate c;
    c.book = PickedBook::fromBytes(title + QLatin1Char('.') + extension, title.toUtf8());
    c.format = bookFormatFromName(extension.toLower()).value_or(BookFormat::fb2);
    c.meta.title = title;
    c.meta.authors = authors;
    c.meta.series = series;
    c.meta.seriesIndex = index;
    c.noAuthor = !knownAuthor(c.meta).has_value();
    c.noSeries = !isKnownName(series);
    c.hash = QString::fromLatin1(
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex());
    c.size = title.size();
    return c;
}

inline std::shared_ptr<PlanItem> item(ImportCandidate c,
                                      std::shared_ptr<PlanItem> copyOf = nullptr) {
    return std::make_shared<PlanItem>(std::move(c), std::move(copyOf));
}

inline QCoro::Task<QStringList> ready(QStringList names) { co_return names; }

inline QCoro::Task<QStringList> failing() {
    throw std::runtime_error("the library is not there");
    co_return QStringList();
}

inline QCoro::Task<QStringList> waitFor(Completion<QStringList> done) {
    QStringList names = co_await done;
    co_return names;
}

// Loaders with fixed answers, counting their calls.
struct FixedLoaders {
    QStringList authors;
    QMap<QString, QStringList> series;
    std::shared_ptr<QStringList> seriesCalls = std::make_shared<QStringList>();
    std::shared_ptr<int> authorCalls = std::make_shared<int>(0);

    AuthorsLoader authorsLoader() const {
        const QStringList names = authors;
        auto calls = authorCalls;
        return [names, calls] {
            ++*calls;
            return ready(names);
        };
    }
    SeriesLoader seriesLoader() const {
        const QMap<QString, QStringList> all = series;
        auto calls = seriesCalls;
        return [all, calls](QString author) {
            calls->append(author);
            return ready(all.value(author));
        };
    }
};

// Series loads that finish when the test says: one pending answer per call, in call order.
struct PendingSeries {
    std::shared_ptr<QList<std::pair<QString, Completion<QStringList>>>> calls =
        std::make_shared<QList<std::pair<QString, Completion<QStringList>>>>();

    SeriesLoader loader() const {
        auto all = calls;
        return [all](QString author) {
            Completion<QStringList> done;
            all->append({author, done});
            return waitFor(done);
        };
    }
};

// Runs the dialog and keeps its answer once it closes.
struct DialogRun {
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    std::shared_ptr<std::optional<PlaceResult>> result =
        std::make_shared<std::optional<PlaceResult>>();
};

inline DialogRun runDialog(QWidget* context, bool offerApplyRest, const QString& title,
                           const ImportDecision& decision, AuthorsLoader authors,
                           SeriesLoader series, AuthorSeriesDialogOptions options = {}) {
    DialogRun run;
    [](DialogRun out, QWidget* ctx, bool rest, QString t, ImportDecision d, AuthorsLoader a,
       SeriesLoader s, AuthorSeriesDialogOptions o) -> QCoro::Task<> {
        auto showing = showAuthorSeriesDialog(ctx, rest, t, d, a, s, o);
        *out.result = co_await std::move(showing);
        *out.closed = true;
    }(run, context, offerApplyRest, title, decision, std::move(authors), std::move(series),
                                                    std::move(options));
    return run;
}

}  // namespace shelf_test

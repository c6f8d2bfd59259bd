#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "library/book_record.h"
#include "ui/shelf/library/library_page.h"

class BookCover;
class Chip;
class ElidedLabel;
class LinearProgress;
class QBoxLayout;
class QGridLayout;
class QPushButton;
class QScrollArea;
class SegmentedControl;
class SelectableText;

// The full page of one stored book: its cover, title, author and series, the progress and a
// button to read it, its status, its description, the genres read from its file, its format,
// size, path and dates, and the buttons that move or delete it. It shows what the database
// holds and follows every change of the library: each event loads the record again (the
// record of the load that ends last is shown); a record that is gone shows "This book is no
// longer in the library". The genres are read once per file path, in the background, never
// for PDF books or files over 30 MiB; a read that fails keeps what was shown. From a window
// width of 560 the cover stands beside the texts and the status is a segmented control;
// narrower, the cover is centred above them and the status is a row of chips.
class BookCardScreen : public LibraryPage {
    Q_OBJECT
public:
    static constexpr int kWideMinWindowWidth = 560;
    static constexpr int kMaxWidth = 760;
    static constexpr int kCoverWidth = 150;
    static constexpr int kLabelWidth = 120;
    static constexpr std::int64_t kMaxGenreFileBytes = 31'457'280;

    explicit BookCardScreen(std::int64_t bookId, QWidget* parent = nullptr);

    std::int64_t bookId() const { return m_bookId; }
    // None until loaded and when the book is gone.
    const std::optional<BookRecord>& record() const { return m_record; }
    bool isLoaded() const { return m_loaded; }
    const QStringList& genres() const { return m_genres; }
    const std::optional<QString>& genresPath() const { return m_genresPath; }
    bool isWide() const { return m_wide; }

    // What the card shows, for tests.
    BookCover* cover() const { return m_cover; }
    ElidedLabel* titleLabel() const { return m_title; }
    ElidedLabel* authorLabel() const { return m_author; }
    ElidedLabel* seriesLabel() const { return m_series; }
    LinearProgress* progressBar() const { return m_progress; }
    ElidedLabel* percentLabel() const { return m_percent; }
    QPushButton* readButton() const { return m_read; }
    SegmentedControl* statusSegments() const { return m_segments; }
    QList<Chip*> statusChips() const { return m_chips; }
    QWidget* descriptionBlock() const { return m_descriptionBlock; }
    SelectableText* descriptionText() const { return m_description; }
    // The details rows as shown: label and value.
    QList<QPair<QString, QString>> detailRows() const { return m_detailTexts; }
    QPushButton* moveButton() const { return m_move; }
    QPushButton* deleteButton() const { return m_delete; }

Q_SIGNALS:
    // After each load that was shown, and after genres were put in.
    void loaded();
    void genresShown();

protected:
    void load() override;
    void retranslate() override;

private:
    static QCoro::Task<> _load(QPointer<BookCardScreen> self);
    static QCoro::Task<> _loadGenres(QPointer<BookCardScreen> self, BookRecord record);
    void _refresh();
    void _refreshDetails();
    void _updateWidth();
    void _setStatus(BookStatus status);

    std::int64_t m_bookId;
    std::optional<BookRecord> m_record;
    bool m_loaded = false;
    QStringList m_genres;
    std::optional<QString> m_genresPath;
    bool m_wide = true;

    QScrollArea* m_scroll;
    QBoxLayout* m_head;
    BookCover* m_cover;
    ElidedLabel* m_title;
    ElidedLabel* m_author;
    ElidedLabel* m_series;
    LinearProgress* m_progress;
    ElidedLabel* m_percent;
    QPushButton* m_read;
    ElidedLabel* m_statusHeading;
    SegmentedControl* m_segments;
    QWidget* m_chipBox;
    QList<Chip*> m_chips;
    QWidget* m_descriptionBlock;
    ElidedLabel* m_descriptionHeading;
    SelectableText* m_description;
    QGridLayout* m_details;
    QList<QPair<QString, QString>> m_detailTexts;
    QPushButton* m_move;
    QPushButton* m_delete;
    QList<QPair<ElidedLabel*, SelectableText*>> m_detailWidgets;
};

// Pushes the card of the book with `bookId` as a new full page on the navigation stack of
// `context`'s window; completes when it is closed.
QCoro::Task<> openBookCard(QWidget* context, std::int64_t bookId);

// The series line of the card: the series alone without a number, else the series, the number
// mark and the number with a point ("Dune · #2.5"; "Nr. " in German, "№" in Russian, "第 … 册"
// in Chinese); empty without a series.
QString cardSeriesLine(const BookRecord& book);
// The genres joined by ", " (by "，" in Chinese).
QString genresText(const QStringList& genres);

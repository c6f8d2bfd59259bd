#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class BottomSheet;
class ElidedLabel;
class IconButton;
class QAbstractScrollArea;
class QVBoxLayout;
class SnackHost;

namespace l10n {
struct Message;
}

// What the reader's contents, bookmarks and search panels stand in: the sheet's column with
// its header (the title in Commissioner 20/800 and a close cross, "reader-sheet-close") and the
// panel below it. The panel gets the frame: its `close`, the sheet's own message area, and the
// sheet's scrolling for a list that scrolls with the sheet. The panel's first control takes the
// keyboard when the sheet opens.
class ReaderSheetFrame : public QWidget {
    Q_OBJECT
public:
    ReaderSheetFrame(BottomSheet* sheet, const QString& title, QWidget* parent = nullptr);

    BottomSheet* sheet() const { return m_sheet; }
    // Closes the sheet without a result, as the cross does.
    void close();
    // A list that scrolls with the sheet: turning the wheel on first raises the sheet.
    void followScroll(QAbstractScrollArea* area);
    // The sheet's own message area: its messages appear at the bottom of the sheet and go
    // away with it.
    SnackHost* messages() const;

    ElidedLabel* titleLabel() const { return m_title; }
    IconButton* closeButton() const { return m_close; }
    // The panel the builder made.
    QWidget* content() const { return m_content; }
    void setContent(QWidget* content);

private:
    BottomSheet* m_sheet;
    ElidedLabel* m_title;
    IconButton* m_close;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
};

// Makes a panel for the frame; the frame takes it over.
using ReaderSheetBuilder = std::function<QWidget*(ReaderSheetFrame& frame)>;

// The sheet's height: it starts at kReaderSheetStart of the window's height and is dragged
// between kReaderSheetMin and kReaderSheetMax; it is at most kReaderSheetMaxWidth wide.
inline constexpr double kReaderSheetStart = 0.85;
inline constexpr double kReaderSheetMin = 0.4;
inline constexpr double kReaderSheetMax = 0.95;
inline constexpr int kReaderSheetMaxWidth = 680;

// Opens the reader's sheet over the window of `context` (the reader screen) with the title and
// the panel `build` makes, and completes when the sheet has closed (the cross, a drag down, a
// tap outside, Escape or the frame's `close`). Without an overlay host it completes at once.
QCoro::Task<> showReaderSheet(QWidget* context, QString title, ReaderSheetBuilder build);

// The date and time of a bookmark in the current interface language: "5 Jan 2025, 09:05",
// "5. Jan. 2025, 09:05", "5 янв. 2025, 09:05", "2025年1月5日 09:05".
QString formatDateTime(const QDateTime& time);

// A panel's centred part: `content` in the middle of the space it is given, `padding` around
// it, placed by `alignment` across (none: the whole width).
QWidget* centredPart(QWidget* content, int padding, Qt::Alignment alignment = {});
// The text of a panel's centred part ("No bookmarks yet", "Nothing found"): body-large in the
// muted colour, its lines centred, with the key `key`.
ElidedLabel* panelMessage(const QString& key, const QString& text = {});

// A failed library call in a sentence for a panel's message: a LibraryException says it in
// its own words; any other failure goes into `wording` as its {reason}.
QString panelProblem(const l10n::Message& wording, const std::exception_ptr& error);

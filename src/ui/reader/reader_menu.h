#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "library/book_record.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/icons.h"

class ElidedLabel;
class QAbstractButton;
class QMenu;
class QPushButton;
class StepSlider;

// The colours of the reader's menu panels.
inline constexpr QRgb kReaderMenuColor = 0xFF12364A;
inline constexpr QRgb kReaderMenuTextColor = 0xFFDCEEF6;
inline constexpr QRgb kReaderMenuAccent = 0xFF46E0CC;

// One large button of the bottom panel: its glyph, its label and what a tap does.
struct ReaderMenuButton {
    KitIcon icon = KitIcon::home;
    QString label;
    std::function<void()> onTap;
};

// The "more" control at the right of the top panel (three dots, "Book menu",
// "reader-book-menu"): a pop-up list of "Book status" (item "status": the status dialog) and
// "Book card" (item "info": the book card), each 48 high, shown over `readerContext`.
// Choosing nothing does nothing.
class ReaderBookMenu : public IconButton {
    Q_OBJECT
public:
    ReaderBookMenu(BookRecord book, QWidget* readerContext, QWidget* parent = nullptr);

    void setBook(BookRecord book) { m_book = std::move(book); }
    QMenu* menu() const { return m_menu; }
    void retranslate();

private:
    BookRecord m_book;
    QWidget* m_readerContext;
    QMenu* m_menu;
};

// The top panel of the reader's menu, a row 56 high on the menu colour: the back arrow ("To
// the shelf"), the book title (Onest 17 semibold, one line, cut with "…"), the undo arrow ("Back
// to previous place", "reader-return") only with `onReturn`, the day/night control
// ("reader-day-night": a sun offering "Day background" on a dark theme, else a moon offering
// "Night background") and the book menu. A plain view: every action is a callback.
class ReaderTopPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    struct Fields {
        // Empty: no return control.
        std::function<void()> onReturn;
        BookRecord book;
        QString title;
        bool dark = false;
        std::function<void()> onBack;
        std::function<void()> onDayNight;
    };

    ReaderTopPanel(Fields fields, QWidget* readerContext, QWidget* parent = nullptr);

    void setFields(Fields fields);

    IconButton* backButton() const { return m_back; }
    ElidedLabel* titleLabel() const { return m_title; }
    IconButton* returnButton() const { return m_return; }
    IconButton* dayNightButton() const { return m_dayNight; }
    ReaderBookMenu* bookMenu() const { return m_bookMenu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _apply();

    Fields m_fields;
    IconButton* m_back;
    ElidedLabel* m_title;
    IconButton* m_return;
    IconButton* m_dayNight;
    ReaderBookMenu* m_bookMenu;
};

// The bottom panel of the reader's menu, three rows on the menu colour: the chapter (13, one
// line) and the whole per cent ("reader-slider-percent"); the progress slider
// ("reader-slider", 0 ... 1) with "Go back" beside it only with `onReturn`; and the buttons,
// sharing the width. At rest the chapter line names the chapter of the place shown; while the
// thumb is dragged the chapter line and the per cent follow it; releasing it seeks there.
class ReaderBottomPanel : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        double progress = 0;
        // The chapter of the place shown (the one the contents mark); none: no chapter.
        std::optional<QString> chapter;
        // The chapter at a value of the slider, while its thumb is dragged.
        std::function<std::optional<QString>(double)> chapterAt;
        std::function<void(double)> onSeek;
        QList<ReaderMenuButton> buttons;
        // Empty: no "Go back".
        std::function<void()> onReturn;
    };

    explicit ReaderBottomPanel(Fields fields, QWidget* parent = nullptr);

    void setFields(Fields fields);
    // The slider's value while it is dragged.
    const std::optional<double>& dragValue() const { return m_dragValue; }
    // The value shown: the dragged one, else the progress, within 0 ... 1.
    double shownValue() const;

    ElidedLabel* chapterLabel() const { return m_chapter; }
    ElidedLabel* percentLabel() const { return m_percent; }
    StepSlider* slider() const { return m_slider; }
    QPushButton* goBackButton() const { return m_goBack; }
    QList<QAbstractButton*> buttons() const { return m_buttons; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _showValue();
    void _makeButtons();

    Fields m_fields;
    std::optional<double> m_dragValue;
    ElidedLabel* m_chapter;
    ElidedLabel* m_percent;
    StepSlider* m_slider;
    QPushButton* m_goBack;
    QWidget* m_buttonRow;
    QList<QAbstractButton*> m_buttons;
};

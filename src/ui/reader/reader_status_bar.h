#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <optional>

class ElidedLabel;
class GlyphView;

// The strip under the reader's pages: the page text (one line, cut with "…", object name
// "reader-page-info"), 12 further the clock as "HH:MM" and, when a battery level is known, 8
// further a battery symbol of 13 and the level with "%". Texts in Onest 12 with a line height
// of 1.2, all in one colour; the given horizontal padding on both sides.
class ReaderStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 26;

    struct Values {
        QString pageText;
        QDateTime clock;
        std::optional<int> battery;  // per cent
        QColor color{Qt::black};
        qreal horizontalPadding = 0;

        bool operator==(const Values&) const = default;
    };

    explicit ReaderStatusBar(QWidget* parent = nullptr);
    explicit ReaderStatusBar(const Values& values, QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    // Shows new values; unchanged ones cost nothing.
    void setValues(const Values& values);

    ElidedLabel* pageLabel() const { return m_page; }
    ElidedLabel* clockLabel() const { return m_clock; }
    // The battery level's text, hidden without a level.
    ElidedLabel* batteryLabel() const { return m_batteryText; }

    QSize sizeHint() const override;

private:
    void _apply();

    Values m_values;
    ElidedLabel* m_page;
    ElidedLabel* m_clock;
    GlyphView* m_batteryGlyph;
    ElidedLabel* m_batteryText;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>
#include <functional>

class ElidedLabel;
class PreferencesStore;
class PressObserver;

// The first-run hint over the reader: on a dark translucent veil, three equal columns that
// match the tap zones (back, menu, next), each with a symbol of 40, a bold title and a caption,
// and under them the other ways to turn pages and how to close the hint. A pointer going down
// anywhere on it calls the dismiss action and goes no further: the click that closes the hint
// does not also turn the page or open the menu. The wheel still reaches the page beneath. The
// screen places it over its whole area and shows it while the hint is due.
class ReaderTapHint : public QWidget {
    Q_OBJECT
public:
    // The preference that remembers the hint was seen; set once, never cleared.
    static QString preferenceKey() { return QStringLiteral("reader.tap_hint_shown_v1"); }

    // True while the hint is still to be shown: the flag is missing or false. A stored value
    // that is no boolean, or any failure, answers false.
    static QCoro::Task<bool> shouldShow(PreferencesStore& preferences);
    // Remembers that the hint was seen; a failure is ignored, so it may run without being
    // awaited.
    static QCoro::Task<> markShown(PreferencesStore& preferences);

    explicit ReaderTapHint(std::function<void()> dismiss, QWidget* parent = nullptr);

    // The column widgets, left to right (each scrolls when its text does not fit).
    QWidget* column(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _levelCaptions();

    std::function<void()> m_dismiss;
    PressObserver* m_presses;
    QList<QWidget*> m_columns;
    QList<ElidedLabel*> m_captions;
};

#pragma once

#include <QWidget>
#include <memory>

class ElidedLabel;
class PdfSession;
class QAbstractButton;
class StepSlider;

// The page slider of a document: pages 1 .. max(2, count) in count − 1 steps, at the current
// page (clamped); disabled below two pages.
struct PdfPageSliderSpec {
    double minimum = 1;
    double maximum = 2;
    int divisions = 0;
    double value = 1;
    bool enabled = false;

    bool operator==(const PdfPageSliderSpec&) const = default;
};
PdfPageSliderSpec pdfPageSlider(int page, int count);

// The PDF screen's bottom bar on the top bars' colour, three rows: the page text
// ("pdf-page-text", "p. 3 of 10") with the page slider ("pdf-slider"); five actions spread
// evenly, each an icon over a label ("pdf-home", "pdf-contents", "pdf-bookmarks", "pdf-layout"
// naming the layout in use, "pdf-night" naming the mode a press switches to); and a note that a
// PDF keeps its own look ("pdf-note"). It follows the reading record's notifications; while
// the slider is dragged each step reached asks for its page.
class PdfBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit PdfBottomBar(QWidget* parent = nullptr);

    void setSession(std::shared_ptr<PdfSession> session);
    // The layout in use and the colours in use, for the labels of their actions.
    void setModes(bool byPage, bool night);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void pageRequested(int page);
    void homeRequested();
    void contentsRequested();
    void bookmarksRequested();
    void layoutToggled();
    void nightToggled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _refresh();
    void _retranslate();

    ElidedLabel* m_pageText;
    StepSlider* m_slider;
    QAbstractButton* m_home;
    QAbstractButton* m_contents;
    QAbstractButton* m_bookmarks;
    QAbstractButton* m_layout;
    QAbstractButton* m_night;
    ElidedLabel* m_note;
    std::shared_ptr<PdfSession> m_session;
    bool m_byPage = false;
    bool m_nightMode = false;
};

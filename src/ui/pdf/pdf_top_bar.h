#pragma once

#include <QWidget>
#include <memory>

class ElidedLabel;
class IconButton;
class PdfSession;

// The PDF screen's top bar, 56 high on the top bars' colour: a back button ("pdf-back"), the
// book's title on one line ("pdf-title") and the bookmark button of the current page
// ("pdf-bookmark"): a filled accent ribbon when the page has a bookmark, an outlined one when
// not. Pressing it toggles the page's bookmark through the reading record, not waited for; the
// button follows the record's notifications.
class PdfTopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit PdfTopBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSession(std::shared_ptr<PdfSession> session);
    // Whether the bookmark button shows the filled ribbon.
    bool showsBookmarked() const { return m_bookmarked; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _refresh();
    void _retranslate();

    IconButton* m_back;
    ElidedLabel* m_title;
    IconButton* m_bookmark;
    std::shared_ptr<PdfSession> m_session;
    bool m_bookmarked = false;
};

#pragma once

#include <memory>

#include "ui/common/kit/top_bar.h"

class IconButton;
class PdfSession;

// The PDF screen's top bar ("pdf-top-bar"), the kit's bar: a back button ("pdf-back"), the
// book's title on one line ("pdf-title") and the bookmark button of the current page
// ("pdf-bookmark"): a filled accent ribbon when the page has a bookmark, an outlined one when
// not. Pressing it toggles the page's bookmark through the reading record, not waited for; the
// button follows the record's notifications.
class PdfTopBar : public TopBar {
    Q_OBJECT
public:
    explicit PdfTopBar(QWidget* parent = nullptr);

    void setSession(std::shared_ptr<PdfSession> session);
    // Whether the bookmark button shows the filled ribbon.
    bool showsBookmarked() const { return m_bookmarked; }

private:
    void _refresh();

    IconButton* m_bookmark;
    std::shared_ptr<PdfSession> m_session;
    bool m_bookmarked = false;
};

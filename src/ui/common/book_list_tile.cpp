/*
 * Shows one book as a list row: a BookListTileLayout, kept for the current width, paints all but
 * the information button. That button is a real child widget, laid over the layout's info
 * rectangle on each resize. A language change rewords the button and drops the layout, which the
 * next use builds anew.
 */
#include "ui/common/book_list_tile.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "l10n/app_messages.h"
#include "l10n/l10n.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/buttons.h"
#include "ui/shell/app_theme.h"

BookListTile::BookListTile(const BookRecord& book, std::function<void()> onTap,
                           std::function<void()> onLongPress, std::function<void()> onInfo,
                           QWidget* parent, CoverCache* cache)
    : BookTileWidget(book, std::move(onTap), std::move(onLongPress), parent, cache) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The title may wrap, so the row's height depends on the width it is given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_info = new IconButton(KitIcon::infoOutline, QString(), this);
    m_info->setIconColor(AppTheme::light().muted());
    m_info->setEnabled(static_cast<bool>(onInfo));
    if (onInfo) connect(m_info, &IconButton::clicked, this, [fn = std::move(onInfo)] { fn(); });
    // The child button draws its own icon; without this the painter would draw a second one
    // beneath it.
    m_state.drawInfo = false;

    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &BookListTile::_retranslate);
    _retranslate();
}

void BookListTile::_retranslate() {
    const QString tip = L10n::current().text(msg::tileBookCardTooltip);
    m_info->setToolTip(tip);
    m_info->setAccessibleName(tip);
    m_layout.reset();  // the series and status lines are worded in the interface language
    updateGeometry();
    update();
}

const BookListTileLayout& BookListTile::tileLayout() const {
    if (!m_layout || m_layout->width() != width()) m_layout.emplace(m_book, width());
    return *m_layout;
}

int BookListTile::heightForWidth(int width) const {
    // Uses a temporary layout, since the width asked about may not be the current one and m_layout
    // must keep matching the widget. Rounding up keeps a fractional height from cutting off the
    // last pixels.
    return static_cast<int>(std::ceil(BookListTileLayout(m_book, width).height()));
}

QSize BookListTile::sizeHint() const { return {360, heightForWidth(360)}; }

void BookListTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_info->setGeometry(tileLayout().infoRect().toRect());
}

void BookListTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) _retranslate();
}

void BookListTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    tileLayout().paint(p, QPointF(0, 0), m_book, m_state, *m_cache);
}

#include "moc_book_list_tile.cpp"

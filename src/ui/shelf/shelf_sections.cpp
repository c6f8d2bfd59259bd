/*
 * Paints the navigation rows, groups them in three cards and turns a click on a row into a
 * destination for the callback. Each row is stored beside its destination, and that pair decides
 * its count, its label and where it leads, so nothing depends on a row's position. The cards and
 * rows are made once; a change of the column count only moves the cards within the grid. Labels
 * are set during construction, while counts arrive with setData.
 */
#include "ui/shelf/shelf_sections.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/text_formatters.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr qreal kSectionPadH = 16;
constexpr qreal kSectionIcon = 24;
constexpr qreal kChevron = 20;
// Left edge of the label: 16 + 24 + 16 = 56. The size hints and the painting share it, so a change
// of the icon or padding reaches both.
constexpr qreal kLabelX = kSectionPadH + kSectionIcon + 16;

}  // namespace

ShelfNavRow::ShelfNavRow(KitIcon icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Tab alone gives focus; a mouse click does not, so clicking a row leaves no focus ring on it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(AppTheme::light().font(TextRole::bodyLarge));
}

void ShelfNavRow::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    // The size hint depends on the text, so the layout has to ask again after a label of another
    // length.
    updateGeometry();
    update();
}

void ShelfNavRow::setCount(std::optional<std::int64_t> count) {
    // A repaint is enough, because the size hint does not measure the count.
    m_count = count;
    update();
}

QSize ShelfNavRow::sizeHint() const {
    const QFontMetricsF metrics(font());
    // A label 100 wide gives 56 + 100 + 64 + 20 + 16 = 256.
    const int width =
        qRound(kLabelX + metrics.horizontalAdvance(text()) + 64 + kChevron + kSectionPadH);
    return {width, kMinHeight};
}

QSize ShelfNavRow::minimumSizeHint() const {
    // Leaves the label out: 56 + 20 + 16 = 92. A narrow card can therefore shrink the row, and
    // paintEvent shortens the text.
    return {qRound(kLabelX + kChevron + kSectionPadH), kMinHeight};
}

void ShelfNavRow::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ShelfNavRow::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ShelfNavRow::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = rect();
    // A pressed row uses the same highlight colour with its alpha set to 0.2, whether or not the
    // pointer is still over it.
    if (isDown() || m_hovered) {
        QColor highlight = theme.focusHighlight();
        if (isDown()) highlight.setAlphaF(0.2f);
        p.fillRect(box, highlight);
    }
    // The keyboard's row (Tab), which Return opens.
    if (hasFocus()) paintFocusRing(p, box.adjusted(4, 2, -4, -2));
    const qreal mid = box.height() / 2;
    paintKitIcon(p, QRectF(kSectionPadH, mid - kSectionIcon / 2, kSectionIcon, kSectionIcon),
                 m_icon, theme.secondary);
    const QRectF chevron(box.width() - kSectionPadH - kChevron, mid - kChevron / 2, kChevron,
                         kChevron);
    paintKitIcon(p, chevron, KitIcon::chevronRight, theme.muted());

    // The right end of the free space, moved leftwards as parts are placed. In a row 300 wide the
    // chevron starts at 264, so this is 256; a count 20 wide then fills 236 to 256, and the label
    // may reach 224, which leaves it 224 - 56 = 168.
    qreal right = chevron.left() - 8;
    // A count of zero is drawn as "0"; only an absent count gives its space to the label.
    if (m_count) {
        const QFont countFont = theme.font(TextRole::bodyMedium);
        const QString count = QString::number(*m_count);
        const QFontMetricsF metrics(countFont);
        const qreal width = metrics.horizontalAdvance(count);
        p.setFont(countFont);
        p.setPen(theme.muted());
        p.drawText(QRectF(right - width, 0, width, box.height()), Qt::AlignVCenter, count);
        right -= width + 12;
    }
    const QFontMetricsF metrics(font());
    p.setFont(font());
    p.setPen(theme.text);
    // The clamp covers a row so narrow that the count reaches past the label's start.
    const QString label =
        metrics.elidedText(text(), Qt::ElideRight, std::max<qreal>(0, right - kLabelX));
    p.drawText(QRectF(kLabelX, 0, right - kLabelX, box.height()), Qt::AlignVCenter, label);
}

ShelfSectionCard::ShelfSectionCard(QWidget* parent) : QFrame(parent) {
    setProperty("kind", QStringLiteral("card"));
    setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    // The card has no side margins, so a row's highlight reaches from edge to edge. The title
    // brings its own 16, in line with the icons of the rows.
    column->setContentsMargins(0, 16, 0, 8);
    column->setSpacing(0);
    m_title = new ElidedLabel(TextRole::titleMedium, 1, this);
    m_title->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QVBoxLayout;
    titleRow->setContentsMargins(16, 0, 16, 4);
    titleRow->addWidget(m_title);
    column->addLayout(titleRow);
}

void ShelfSectionCard::setTitle(const QString& title) { m_title->setText(title); }

QString ShelfSectionCard::title() const { return m_title->text(); }

// The card becomes the row's parent and so deletes it. Rows appear under the title in the order of
// the calls. The cast holds because the constructor installs a QVBoxLayout.
void ShelfSectionCard::addRow(ShelfNavRow* row) {
    row->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
    m_rows.append(row);
}

ShelfSections::ShelfSections(std::function<void(const ShelfDestination&)> navigate, QWidget* parent)
    : QWidget(parent), m_navigate(std::move(navigate)) {
    setObjectName(QStringLiteral("shelf-sections"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(16);
    m_library = new ShelfSectionCard(this);
    m_library->setObjectName(QStringLiteral("shelf-section-library"));
    m_statuses = new ShelfSectionCard(this);
    m_statuses->setObjectName(QStringLiteral("shelf-section-statuses"));
    m_bookmarks = new ShelfSectionCard(this);
    m_bookmarks->setObjectName(QStringLiteral("shelf-section-bookmarks"));

    using Kind = ShelfDestination::Kind;
    _add(m_library, "shelf-all-books", KitIcon::library, {Kind::allBooks});
    _add(m_library, "shelf-authors", KitIcon::person, {Kind::authors});
    _add(m_library, "shelf-series", KitIcon::series, {Kind::series});
    _add(m_library, "shelf-titles", KitIcon::titles, {Kind::titles});
    _add(m_library, "shelf-search", KitIcon::search, {Kind::search});
    _add(m_statuses, "shelf-status-reading", KitIcon::openBook,
         {Kind::status, BookStatus::reading});
    _add(m_statuses, "shelf-status-planned", KitIcon::calendarNote,
         {Kind::status, BookStatus::planned});
    _add(m_statuses, "shelf-status-finished", KitIcon::checkCircle,
         {Kind::status, BookStatus::finished});
    _add(m_statuses, "shelf-status-unread", KitIcon::circle, {Kind::status, BookStatus::unread});
    _add(m_bookmarks, "shelf-all-bookmarks", KitIcon::bookmark, {Kind::bookmarks});
    // Called directly because setTwoColumns returns early when the value is unchanged, and the
    // cards are not in the grid yet. The labels come after the rows exist, as retranslate walks
    // m_rows.
    _arrange();
    retranslate();
}

// A destination of Kind::status must carry its status: setData and retranslate read it without a
// check.
ShelfNavRow* ShelfSections::_add(ShelfSectionCard* card, const char* key, KitIcon icon,
                                 ShelfDestination destination) {
    auto* row = new ShelfNavRow(icon);
    row->setObjectName(QString::fromLatin1(key));
    card->addRow(row);
    // The destination is captured by value, since the parameter is gone by the time of a click. An
    // empty callback makes the click do nothing.
    connect(row, &QAbstractButton::clicked, this, [this, destination] {
        if (m_navigate) m_navigate(destination);
    });
    m_rows.append({row, destination});
    return row;
}

void ShelfSections::setData(const ShelfData& data) {
    for (const Row& r : m_rows) {
        switch (r.destination.kind) {
            case ShelfDestination::Kind::allBooks:
                r.row->setCount(data.total());
                break;
            case ShelfDestination::Kind::status:
                r.row->setCount(data.statusCount(*r.destination.status));
                break;
            case ShelfDestination::Kind::bookmarks:
                r.row->setCount(data.bookmarkCount());
                break;
            default:
                // Authors, series, titles and search show no number. Passing 0 instead would paint
                // a zero.
                r.row->setCount(std::nullopt);
                break;
        }
    }
}

void ShelfSections::setTwoColumns(bool twoColumns) {
    if (m_twoColumns == twoColumns) return;
    m_twoColumns = twoColumns;
    _arrange();
}

// Takes the cards out of the grid before placing them again, or a card would be held by two layout
// items. removeWidget neither deletes nor hides them.
void ShelfSections::_arrange() {
    for (QWidget* card : {static_cast<QWidget*>(m_library), static_cast<QWidget*>(m_statuses),
                          static_cast<QWidget*>(m_bookmarks)})
        m_grid->removeWidget(card);
    if (m_twoColumns) {
        // The library card spans both rows on the left, with the statuses above the bookmarks on
        // the right. AlignTop keeps each card at its own height instead of stretching it to its
        // cell.
        m_grid->addWidget(m_library, 0, 0, 2, 1, Qt::AlignTop);
        m_grid->addWidget(m_statuses, 0, 1, Qt::AlignTop);
        m_grid->addWidget(m_bookmarks, 1, 1, Qt::AlignTop);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
        // Row 1 takes the spare height when the left card is taller than the two on the right, so
        // the bookmarks stay directly under the statuses.
        m_grid->setRowStretch(1, 1);
    } else {
        m_grid->addWidget(m_library, 0, 0);
        m_grid->addWidget(m_statuses, 1, 0);
        m_grid->addWidget(m_bookmarks, 2, 0);
        m_grid->setColumnStretch(0, 1);
        // Stretch factors belong to the grid and survive the removal of the cards. Without this
        // reset, column 1 would still claim half the width after a switch from two columns to one.
        m_grid->setColumnStretch(1, 0);
        m_grid->setRowStretch(1, 0);
    }
}

void ShelfSections::retranslate() {
    const AppLocalizations& l = L10n::current();
    m_library->setTitle(l.text(msg::shelfSectionLibrary));
    m_statuses->setTitle(l.text(msg::shelfSectionStatuses));
    m_bookmarks->setTitle(l.text(msg::shelfSectionBookmarks));
    // Only labels change here; the counts stay in the rows, so a language change needs no new
    // data.
    for (const Row& r : m_rows) {
        switch (r.destination.kind) {
            case ShelfDestination::Kind::allBooks:
                r.row->setLabel(l.text(msg::shelfAllBooks));
                break;
            case ShelfDestination::Kind::authors:
                r.row->setLabel(l.text(msg::shelfAuthors));
                break;
            case ShelfDestination::Kind::series:
                r.row->setLabel(l.text(msg::shelfSeries));
                break;
            case ShelfDestination::Kind::titles:
                r.row->setLabel(l.text(msg::shelfTitles));
                break;
            case ShelfDestination::Kind::search:
                r.row->setLabel(l.text(msg::shelfSearch));
                break;
            case ShelfDestination::Kind::status:
                r.row->setLabel(statusLabel(*r.destination.status));
                break;
            case ShelfDestination::Kind::bookmarks:
                r.row->setLabel(l.text(msg::shelfAllBookmarks));
                break;
        }
    }
}

#include "moc_shelf_sections.cpp"

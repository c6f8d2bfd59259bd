/*
 * Lays the shelf's cards out in one scrolling column and hands the shelf data on to them. The
 * constructor builds the widgets once; after that setData() only refills, shows and hides them,
 * and the current-book card and the hint are never visible together.
 */
#include "ui/shelf/shelf_body.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "ui/common/kit/elided_label.h"
#include "ui/shelf/shelf_sections.h"
#include "ui/shell/app_theme.h"

ShelfBody::ShelfBody(ShelfBodyActions actions, const ShelfData& data, const QDateTime& now,
                     bool twoColumns, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("shelf-body"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Made in the viewport, where setWidget puts it, so that it is styled once.
    auto* content = new QWidget(viewport());
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    centring->setSpacing(0);
    m_column = new QWidget(content);
    m_column->setMaximumWidth(kMaxWidth);
    // The side stretches have factor 0, so the column takes all the width until it reaches its
    // maximum. In a viewport 1400 wide, 1368 remain inside the margins: the column gets 1000 and
    // each side 184.
    centring->addStretch(0);
    centring->addWidget(m_column, 1);
    centring->addStretch(0);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_current = new ShelfCurrentBookCard(actions.books, m_column);
    column->addWidget(m_current);
    m_hint = new ElidedLabel(TextRole::bodyLarge, 0, m_column);
    m_hint->setObjectName(QStringLiteral("shelf-nothing-opened"));
    m_hint->setColor(AppTheme::light().muted());
    column->addWidget(m_hint);
    m_recent = new ShelfRecentRow(actions.books, m_column);
    column->addWidget(m_recent);
    m_add = new ShelfAddCard(actions.add, m_column);
    column->addWidget(m_add);
    m_sections = new ShelfSections(actions.navigate, m_column);
    column->addWidget(m_sections);
    // Takes the height left over when the viewport is taller than the cards, so they stay at the
    // top.
    column->addStretch(1);
    // Texts and content first: setWidget measures the whole column.
    retranslate();
    setData(data, now);
    setTwoColumns(twoColumns);
    setWidget(content);
}

void ShelfBody::setData(const ShelfData& data, const QDateTime& now) {
    // Without a current book the card keeps its former one and is only hidden.
    if (data.current()) m_current->setBook(*data.current(), now);
    m_current->setVisible(data.current().has_value());
    m_hint->setVisible(!data.current().has_value());
    m_recent->setBooks(data.recent());
    m_recent->setVisible(!data.recent().isEmpty());
    m_sections->setData(data);
}

void ShelfBody::setTwoColumns(bool twoColumns) { m_sections->setTwoColumns(twoColumns); }

// The current-book card is not called here: setBook() writes its texts, so they follow a new
// language with the next setData().
void ShelfBody::retranslate() {
    m_hint->setText(L10n::current().text(msg::shelfNothingOpened));
    m_recent->retranslate();
    m_add->retranslate();
    m_sections->retranslate();
}

#include "moc_shelf_body.cpp"

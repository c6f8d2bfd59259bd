/*
 * Works out where each part of a placement row goes and draws it later. The constructor chooses a
 * layout by the row's kind; each one runs down from the top, measures its texts and leaves
 * rectangles, text positions and the total height in the members. Parts a row does not have stay
 * empty, and `paint` takes that as the sign to leave them out. `paint` must be given the content
 * the layout was made from, because it reads the kind, the cover's texts and the skipped flag from
 * it again.
 */
#include "ui/shelf/add/placement_row.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "l10n/l10n.h"
#include "l10n/placement_messages.h"
#include "ui/common/book_tile_painter.h"
#include "ui/common/drawn_cover.h"
#include "ui/common/kit/icons.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr qreal kRowSide = 16;  // between the column's edges and the cards
constexpr qreal kCardGap = 10;  // below every card
constexpr qreal kPad = 12;      // inside a card
constexpr qreal kRowRadius = 16;
constexpr qreal kCoverGap = 14;
constexpr qreal kCoverRadius = 6;
constexpr qreal kPencilBox = 40;
constexpr qreal kLineGap = 2;
constexpr qreal kTagHeight = 24;
constexpr qreal kTagPadding = 10;
constexpr qreal kTagGap = 6;
constexpr qreal kBandPadH = 12;
constexpr qreal kBandPadV = 8;
constexpr qreal kButtonHeight = 36;
constexpr qreal kButtonPad = 12;
constexpr qreal kIcon = 24;
constexpr qreal kHeadlineTop = 20;
constexpr qreal kHeadlineBottom = 12;
constexpr int kReasonLines = 4;

const QColor kWarningBackground{0xFF, 0xE4, 0xD2};
const QColor kWarningText{0xA3, 0x40, 0x0A};
const QColor kNeutralBackground{0xEE, 0xF2, 0xF4};
const QColor kNeutralText{0x4B, 0x5E, 0x6B};
const QColor kBand{0xD5, 0xF7, 0xF2};

RoleStyle _role(TextRole role) { return AppTheme::light().textStyle(role); }

RoleStyle _tagStyle() {
    RoleStyle style;
    style.family = AppTheme::textFamily();
    style.size = 13;
    style.weight = 600;
    style.lineHeight = 1.3;
    return style;
}

// The texts every row repeats (the band's sentence, the tags) are laid out once per width:
// shaping them again for each of a thousand rows would cost most of a long plan's layout.
ElidedText _shared(const QString& text, const RoleStyle& style, qreal width, int maxLines) {
    static QHash<QString, ElidedText> cache;
    // The separators keep the parts apart: without them "A1" at width 20 and "A" at width 120
    // would both begin "A120". Of the style only size and weight are in the key, so styles passed
    // here must differ in one of these to be told apart.
    const QString key = text + QChar(0x1F) + QString::number(width) + QChar(0x1F) +
                        QString::number(maxLines) + QChar(0x1F) + QString::number(style.size) +
                        QChar(0x1F) + QString::number(style.weight);
    if (const auto it = cache.constFind(key); it != cache.cend()) return *it;
    // Everything goes at once when a new text finds more than 256 entries. Texts handed out
    // earlier are copies and are not touched.
    if (cache.size() > 256) cache.clear();  // widths change while a window is resized
    ElidedText laidOut(text, style, width, maxLines);
    cache.insert(key, laidOut);
    return laidOut;
}

}  // namespace

PlacementRowLayout::PlacementRowLayout(const PlacementRowContent& content, qreal width)
    : m_width(width) {
    // At a width of 1200 the column is 900 and starts at 150; at 600 it fills the width and starts
    // at 0.
    const qreal column = std::min(kMaxColumn, width);
    const qreal left = (width - column) / 2;
    switch (content.kind) {
        case PlacementRowContent::Kind::headline:
            _layoutHeadline(content, left, column);
            break;
        case PlacementRowContent::Kind::item:
            _layoutItem(content, left, column);
            break;
        case PlacementRowContent::Kind::extra:
            _layoutExtra(content, left, column);
            break;
    }
}

void PlacementRowLayout::_layoutHeadline(const PlacementRowContent& content, qreal left,
                                         qreal column) {
    const qreal textWidth = std::max<qreal>(40, column - 2 * kRowSide);
    // A line limit of 0 lets the headline wrap in full, so the row grows with it.
    m_title = ElidedText(content.title, _role(TextRole::bodyLarge), textWidth, 0);
    m_titleAt = QPointF(left + kRowSide, kHeadlineTop);
    m_height = kHeadlineTop + m_title.height() + kHeadlineBottom;
}

void PlacementRowLayout::_layoutItem(const PlacementRowContent& content, qreal left, qreal column) {
    const qreal cardLeft = left + kRowSide;
    // The lower limits here and for the text keep the widths positive in a very narrow view: below
    // a column of 152 the card stays 120 wide and runs past its margin.
    const qreal cardWidth = std::max<qreal>(120, column - 2 * kRowSide);
    m_cover = QRectF(cardLeft + kPad, kPad, kCoverWidth, kCoverHeight);
    const qreal textLeft = m_cover.right() + kCoverGap;
    qreal textRight = cardLeft + cardWidth - kPad;
    if (content.pencil) {
        // The box starts at 28 and is 40 high, so its centre lies at 48, level with the middle of
        // the cover (12 + 36). In a column of 360 starting at 0 the card ends at 344, the pencil
        // spans 300 to 340 and the text runs from 90 to 296; without a pencil it would run to 332.
        m_pencil = QRectF(cardLeft + cardWidth - 4 - kPencilBox, kPad + 16, kPencilBox, kPencilBox);
        textRight = m_pencil.left() - 4;
    }
    const qreal textWidth = std::max<qreal>(40, textRight - textLeft);

    qreal y = kPad;
    m_title = ElidedText(content.title, _role(TextRole::titleSmall), textWidth, 2);
    m_titleAt = QPointF(textLeft, y);
    y += m_title.height() + kLineGap;
    // A row without a source takes no space for it; the placement line moves up instead.
    if (!content.source.isEmpty()) {
        m_source = ElidedText(content.source, _role(TextRole::bodySmall), textWidth, 1);
        m_sourceAt = QPointF(textLeft, y);
        y += m_source.height() + kLineGap;
    }
    m_line = ElidedText(content.line, _role(TextRole::bodyMedium), textWidth, 2);
    m_lineAt = QPointF(textLeft, y);
    y += m_line.height();
    if (!content.detail.isEmpty()) {
        // The gap is added only when a detail follows, so a row without one has no spare space
        // below its placement line.
        y += kLineGap;
        m_detail = ElidedText(content.detail, _role(TextRole::bodySmall), textWidth,
                              content.detailIsNote ? 0 : 2);
        m_detailAt = QPointF(textLeft, y);
        y += m_detail.height();
    }
    if (!content.tags.isEmpty()) {
        y += 6;
        const RoleStyle style = _tagStyle();
        qreal x = textLeft;
        for (const PlacementTag& tag : content.tags) {
            // Tags run from left to right and wrap when the next does not fit. With a text width
            // of 206, a first tag of 120 leaves the next one starting at 126 with 80 of room, so a
            // tag of 90 moves to a new row 30 lower. The test against the left edge keeps a tag
            // that is first in its row where it is; moving it would gain no room and leave an
            // empty row.
            const qreal room = textLeft + textWidth - x;
            ElidedText probe = _shared(tag.caption, style, textWidth - 2 * kTagPadding, 1);
            qreal w = probe.naturalWidth() + 2 * kTagPadding;
            if (w > room && x > textLeft) {  // wraps to a new row
                x = textLeft;
                y += kTagHeight + kTagGap;
            }
            // Keeps the tag's box inside the text column whatever natural width its caption
            // reports.
            w = std::min(w, textWidth);
            m_tags.append({QRectF(x, y, w, kTagHeight), std::move(probe), tag.warning});
            x += w + kTagGap;
        }
        // Wrapping has added only the rows before the last one, so the last row's height is added
        // here.
        y += kTagHeight;
    }
    // The cover ends at 84, so even a card with little text is at least 96 high before any band.
    const qreal mainHeight = std::max(m_cover.bottom(), y) + kPad;
    qreal cardHeight = mainHeight;

    if (content.similar) {
        const AppLocalizations& l = L10n::current();
        const qreal inner = cardWidth - 2 * kBandPadH;
        const RoleStyle bandStyle = _role(TextRole::bodyMedium);
        const RoleStyle buttonStyle = _role(TextRole::labelLarge);
        const QString text = l.text(msg::placementSimilarSeries);
        const QString label = msg::placementPutInto(l, *content.similar);
        // Laid out on one line first to learn whether the sentence fits uncut beside the button.
        const ElidedText oneLine = _shared(text, bandStyle, inner, 1);
        // Not taken from the shared texts, since the label carries the suggested series and so can
        // differ from row to row.
        ElidedText button(label, buttonStyle, std::max<qreal>(40, inner - 2 * kButtonPad), 1);
        const qreal buttonWidth = button.naturalWidth() + 2 * kButtonPad;
        qreal bandHeight;
        // In a card of 328 the inner width is 304. A sentence of 150 and a button of 124 need 286
        // with the gap of 12, so they share a line and the band is 52 high; a sentence of 180
        // would need 316, so the button goes below it.
        if (!oneLine.isElided() && oneLine.naturalWidth() + 12 + buttonWidth <= inner) {
            // Text and button side by side.
            m_bandText = oneLine;
            bandHeight = kButtonHeight + 2 * kBandPadV;
            m_bandTextAt =
                QPointF(cardLeft + kBandPadH, mainHeight + (bandHeight - m_bandText.height()) / 2);
        } else {
            // Stacked, the sentence may take three lines, and the band is as high as the sentence
            // plus 60 for the button and the spaces.
            m_bandText = _shared(text, bandStyle, inner, 3);
            m_bandTextAt = QPointF(cardLeft + kBandPadH, mainHeight + kBandPadV + 4);
            bandHeight = kBandPadV + 4 + m_bandText.height() + 4 + kButtonHeight + kBandPadV;
        }
        m_band = QRectF(cardLeft, mainHeight, cardWidth, bandHeight);
        const qreal bw = std::min(buttonWidth, inner);
        // Placed from the band's bottom right corner, which suits both forms: in the band of 52 it
        // leaves 8 above and below the button.
        m_button = QRectF(m_band.right() - kBandPadH - bw,
                          m_band.bottom() - kBandPadV - kButtonHeight, bw, kButtonHeight);
        m_buttonText = std::move(button);
        cardHeight += bandHeight;
    }
    // The card includes the band, so code that wants only the item's part has to leave out
    // `bandRect`. The row's height adds the gap below, which lies outside the card.
    m_card = QRectF(cardLeft, 0, cardWidth, cardHeight);
    m_height = cardHeight + kCardGap;
}

void PlacementRowLayout::_layoutExtra(const PlacementRowContent& content, qreal left,
                                      qreal column) {
    const qreal cardLeft = left + kRowSide;
    const qreal cardWidth = std::max<qreal>(120, column - 2 * kRowSide);
    // An extra row has an icon of 24 in place of the cover, so its card can be as low as 48. The
    // members for cover, tags and band stay unset.
    m_icon = QRectF(cardLeft + kPad, kPad, kIcon, kIcon);
    const qreal textLeft = m_icon.right() + kPad;
    const qreal textWidth = std::max<qreal>(40, cardLeft + cardWidth - kPad - textLeft);
    qreal y = kPad;
    m_title = ElidedText(content.title, _role(TextRole::titleSmall), textWidth, 2);
    m_titleAt = QPointF(textLeft, y);
    y += m_title.height() + kLineGap;
    m_line = ElidedText(content.line, _role(TextRole::bodySmall), textWidth, kReasonLines);
    m_lineAt = QPointF(textLeft, y);
    y += m_line.height();
    const qreal cardHeight = std::max(m_icon.bottom(), y) + kPad;
    m_card = QRectF(cardLeft, 0, cardWidth, cardHeight);
    m_height = cardHeight + kCardGap;
}

void PlacementRowLayout::paint(QPainter& p, QPointF topLeft, const PlacementRowContent& content,
                               const PaintState& state) const {
    const AppTheme& theme = AppTheme::light();
    p.save();
    // The layout counts from the row's own top left corner, so one layout serves wherever the row
    // is scrolled to.
    p.translate(topLeft);
    p.setRenderHint(QPainter::Antialiasing);
    if (content.kind == PlacementRowContent::Kind::headline) {
        m_title.paint(p, m_titleAt, theme.text);
        p.restore();
        return;
    }

    // A pen of width 1 is drawn half to each side of its path; moving the path in by 0.5 keeps the
    // border inside the card.
    const QRectF card = m_card.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kRowRadius, kRowRadius);
    p.setPen(QPen(theme.divider(), 1));
    p.setBrush(theme.surface);
    p.drawPath(shape);
    if (!m_band.isEmpty()) {
        p.save();
        // The band is a plain rectangle reaching the card's bottom edge; without the clip its
        // corners would stick out of the rounded ones.
        p.setClipPath(shape);
        p.fillRect(m_band, kBand);
        p.restore();
    }
    if (content.kind == PlacementRowContent::Kind::item) {
        TileState tile;
        // Only one of card and button is highlighted: while the pointer is on the button, the card
        // stays plain.
        tile.hovered = state.hovered && !state.buttonHovered;
        tile.pressed = state.pressed && !state.buttonPressed;
        QRectF ripple = card;
        // The highlight stops at the band, just as taps on the item do. Its lower edge is then
        // straight, so it is drawn with radius 0, and the clip still rounds the top corners.
        if (!m_band.isEmpty()) ripple.setBottom(m_band.top());
        p.save();
        p.setClipPath(shape);
        paintTileRipple(p, ripple, m_band.isEmpty() ? kRowRadius : 0, tile);
        p.restore();
    }

    // A skipped item has its cover and title drawn at half opacity, while its placement line
    // changes to the muted colour instead.
    const qreal dim = content.skipped ? 0.5 : 1.0;
    if (content.kind == PlacementRowContent::Kind::extra) {
        paintKitIcon(p, m_icon, KitIcon::infoOutline, theme.muted());
        m_title.paint(p, m_titleAt, theme.text);
        m_line.paint(p, m_lineAt, theme.muted());
        p.restore();
        return;
    }

    // The clip and the opacity are meant for the cover alone; restoring them here keeps the texts
    // from being cut to its shape.
    p.save();
    p.setOpacity(dim);
    QPainterPath coverShape;
    coverShape.addRoundedRect(m_cover, kCoverRadius, kCoverRadius);
    p.setClipPath(coverShape);
    paintDrawnCover(p, m_cover, content.title, content.coverAuthor);
    p.restore();

    p.save();
    p.setOpacity(dim);
    m_title.paint(p, m_titleAt, theme.text);
    p.restore();
    // No lines means that the row was laid out without this text.
    if (m_source.lineCount() > 0) m_source.paint(p, m_sourceAt, theme.muted());
    m_line.paint(p, m_lineAt, content.skipped ? theme.muted() : theme.text);
    if (m_detail.lineCount() > 0) m_detail.paint(p, m_detailAt, theme.muted());

    for (const Tag& tag : m_tags) {
        // Without this the tag would be outlined with the pen in use, such as that of the card's
        // border.
        p.setPen(Qt::NoPen);
        p.setBrush(tag.warning ? kWarningBackground : kNeutralBackground);
        p.drawRoundedRect(tag.box, tag.box.height() / 2, tag.box.height() / 2);
        const QPointF at(tag.box.left() + kTagPadding,
                         tag.box.top() + (tag.box.height() - tag.text.height()) / 2);
        tag.text.paint(p, at, tag.warning ? kWarningText : kNeutralText);
    }

    if (!m_pencil.isEmpty()) {
        // The glyph of 24 is centred in the box of 40, with 8 free on each side.
        const QRectF glyph(m_pencil.center() - QPointF(12, 12), QSizeF(24, 24));
        paintKitIcon(p, glyph, KitIcon::edit, theme.muted());
    }

    if (!m_band.isEmpty()) {
        m_bandText.paint(p, m_bandTextAt, theme.onPrimaryContainer);
        // Pressed is tested as well as hovered, because a press may come without a hover before
        // it. It doubles the highlight's opacity, say from 0.1 to 0.2, which needs a theme value
        // of at most 0.5.
        if (state.buttonHovered || state.buttonPressed) {
            p.setPen(Qt::NoPen);
            QColor highlight = theme.focusHighlight();
            if (state.buttonPressed) highlight.setAlphaF(highlight.alphaF() * 2);
            p.setBrush(highlight);
            p.drawRoundedRect(m_button, m_button.height() / 2, m_button.height() / 2);
        }
        const QPointF at(m_button.left() + kButtonPad,
                         m_button.top() + (m_button.height() - m_buttonText.height()) / 2);
        m_buttonText.paint(p, at, theme.secondary);
    }
    // Ends the state saved at the start; the returns for the headline and extra rows each do this
    // themselves, so a new early return must do so too.
    p.restore();
}

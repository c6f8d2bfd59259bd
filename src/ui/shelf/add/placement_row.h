#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

#include "ui/common/kit/elided_text.h"
#include "ui/shelf/add/placement_state.h"

class QPainter;

// What one row of the placement list shows; rows are compared to find what changed.
struct PlacementRowContent {
    enum class Kind { headline, item, extra };

    Kind kind = Kind::item;
    int index = -1;             // the plan item's or the extra file's index; -1 for the headline
    QString title;              // the book's title, the file name, or the headline
    QString source;             // a plan row's file: its name and format, one line
    QString coverAuthor;        // the author on the drawn cover
    QString line;               // the placement line, or the extra file's reason
    QString detail;             // the path or the copy note; may be empty
    bool detailIsNote = false;  // the copy note is never cut; a path takes two lines at most
    QList<PlacementTag> tags;   // below the lines
    bool pencil = false;        // an item that can be edited
    bool skipped = false;       // drawn dimmed
    std::optional<QString> similar;  // the suggestion band's series

    bool operator==(const PlacementRowContent&) const = default;
};

// One row laid out for a width: a card in a column at most 900 wide and centred (the headline
// without a card). A plan row holds a 48 x 72 drawn cover, the title (two lines at most), the
// file's name and format (one line, so rows of files without metadata are told apart), the
// placement line, the path or note in small type (two lines at most), the tags, a pencil at
// the end, and below, across the card, the pale teal suggestion band with its button. An extra
// row holds an information icon, the file name (two lines at most) and the reason. Texts are
// laid out once here; `paint` only draws.
class PlacementRowLayout {
public:
    static constexpr qreal kMaxColumn = 900;
    static constexpr qreal kCoverWidth = 48;
    static constexpr qreal kCoverHeight = 72;

    PlacementRowLayout() = default;
    PlacementRowLayout(const PlacementRowContent& content, qreal width);

    qreal width() const { return m_width; }
    qreal height() const { return m_height; }
    // Relative to the row's top left; empty where the row has none.
    QRectF cardRect() const { return m_card; }
    QRectF bandRect() const { return m_band; }
    QRectF bandButtonRect() const { return m_button; }

    struct PaintState {
        bool hovered = false;
        bool pressed = false;
        bool buttonHovered = false;
        bool buttonPressed = false;
    };
    void paint(QPainter& painter, QPointF topLeft, const PlacementRowContent& content,
               const PaintState& state) const;

private:
    struct Tag {
        QRectF box;
        ElidedText text;
        bool warning = false;
    };

    void _layoutHeadline(const PlacementRowContent& content, qreal left, qreal column);
    void _layoutItem(const PlacementRowContent& content, qreal left, qreal column);
    void _layoutExtra(const PlacementRowContent& content, qreal left, qreal column);

    qreal m_width = 0;
    qreal m_height = 0;
    QRectF m_card;
    QRectF m_cover;
    QRectF m_icon;
    QRectF m_pencil;
    QRectF m_band;
    QRectF m_button;
    QPointF m_titleAt;
    QPointF m_sourceAt;
    QPointF m_lineAt;
    QPointF m_detailAt;
    QPointF m_bandTextAt;
    ElidedText m_title;
    ElidedText m_source;
    ElidedText m_line;
    ElidedText m_detail;
    ElidedText m_bandText;
    ElidedText m_buttonText;
    QList<Tag> m_tags;
};

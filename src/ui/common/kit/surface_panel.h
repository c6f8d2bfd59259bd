#pragma once

#include <QColor>
#include <QWidget>

// A plain surface with rounded corners (all four, or only the top two for sheets), an optional
// border and a soft shadow; the base of dialogs, sheets and side panels. Children are clipped
// to the shape only where they paint inside it, so give it margins of at least the radius at
// rounded corners.
class SurfacePanel : public QWidget {
    Q_OBJECT
public:
    enum class Corners { all, top, none };

    explicit SurfacePanel(qreal radius, Corners corners = Corners::all, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    Corners m_corners;
    QColor m_color;
    QColor m_border = Qt::transparent;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QPixmap>
#include <QPointF>

#include "ui/common/kit/overlay_host.h"

class GestureRecognizer;
class IconButton;
class QPainter;

// Shows a picture of the book full screen on black, over a black barrier, and completes when
// the viewer is closed: by a tap on the picture area, the close control at the top right
// ("Close") or Escape. The viewer goes away with `context` too. Throws std::logic_error when
// `context` has no overlay host.
QCoro::Task<> showImageViewer(QWidget* context, QByteArray bytes);

// The viewer's layer. The picture is decoded on a worker (bounded by Qt's image allocation
// limit) and shown centred, shrunk to fit the window when larger; the user zooms it from 1 to
// 5 times that size with the wheel or a pinch, about the pointer, and pans it by dragging
// while it is larger than the window. Bytes that do not decode leave the viewer black.
class ImageViewer : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr qreal kMinZoom = 1;
    static constexpr qreal kMaxZoom = 5;

    explicit ImageViewer(QByteArray bytes, QWidget* parent = nullptr);
    ~ImageViewer() override;

    bool isDecoding() const { return m_decoding; }
    bool hasPicture() const { return !m_picture.isNull(); }
    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    // Zooms to `zoom` (kept inside the limits) so that the picture point at `anchor` (layer
    // coordinates) stays where it is.
    void zoomTo(qreal zoom, QPointF anchor);
    // Moves the picture by `offset` from where it is, as far as its edges allow.
    void panBy(QPointF offset);
    // Where the picture is drawn, in layer coordinates; empty without a picture.
    QRectF pictureRect() const;

    IconButton* closeButton() const { return m_close; }
    QWidget* pictureArea() const { return m_area; }

Q_SIGNALS:
    // Decoding has ended, with or without a picture.
    void decoded();

protected:
    void layoutPanel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _paintPicture(QPainter& painter) const;
    qreal _fitScale() const;
    QPointF _clampedPan(QPointF pan) const;

    QWidget* m_area;
    IconButton* m_close;
    GestureRecognizer* m_gestures;
    QPixmap m_picture;
    bool m_decoding = true;
    qreal m_zoom = 1;
    QPointF m_pan;
    QPointF m_dragStartPan;
};

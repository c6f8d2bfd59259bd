#include "ui/reader/image_viewer.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "formats/picture/picture_reader.h"
#include "l10n/l10n.h"
#include "l10n/reader_messages.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/gesture_recognizer.h"

namespace {

constexpr int kCloseMargin = 8;
// One wheel notch (120) zooms by about 20 %.
constexpr qreal kViewerWheelStep = 1.2;

// The picture area: takes every press, so that the gestures see the whole of it.
class PictureArea : public QWidget {
public:
    explicit PictureArea(std::function<void(QPainter&)> paint) : m_paint(std::move(paint)) {
        setObjectName(QStringLiteral("image-viewer-picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        m_paint(p);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void(QPainter&)> m_paint;
};

// At its own size (an SVG within kMaxSvgSide). Qt's reader refuses pictures past its
// allocation limit (256 MiB), so a hostile size header gives no picture instead of the memory
// it asks for.
QImage _decode(const QByteArray& bytes) { return PictureReader(bytes).read(); }

}  // namespace

QCoro::Task<> showImageViewer(QWidget* context, QByteArray bytes) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) throw std::logic_error("showImageViewer: no overlay host above the widget");
    auto* viewer = new ImageViewer(std::move(bytes));
    QObject::connect(context, &QObject::destroyed, viewer, [viewer] { viewer->close(); });
    auto showing = host->exec(viewer);
    co_await std::move(showing);
}

ImageViewer::ImageViewer(QByteArray bytes, QWidget* parent) : OverlayLayer(parent) {
    setObjectName(QStringLiteral("image-viewer"));
    setBarrierColor(Qt::black);
    m_area = new PictureArea([this](QPainter& p) { _paintPicture(p); });
    m_gestures = new GestureRecognizer(m_area);
    m_gestures->setLongPressEnabled(false);
    connect(m_gestures, &GestureRecognizer::tapped, this, [this] { close(); });
    connect(m_gestures, &GestureRecognizer::dragStarted, this, [this] { m_dragStartPan = m_pan; });
    connect(m_gestures, &GestureRecognizer::dragMoved, this, [this](QPointF offset) {
        m_pan = _clampedPan(m_dragStartPan + offset);
        m_area->update();
    });
    // Installed after the recogniser, so this filter sees two-finger touches first.
    m_area->installEventFilter(this);

    m_close = new IconButton(KitIcon::close, L10n::current().text(msg::readerClose), m_area);
    m_close->setObjectName(QStringLiteral("image-viewer-close"));
    m_close->setIconColor(Qt::white);
    connect(m_close, &QAbstractButton::clicked, this, [this] { close(); });
    setPanel(m_area);

    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (!image.isNull()) m_picture = QPixmap::fromImage(image);
        m_decoding = false;
        m_zoom = kMinZoom;
        m_pan = {};
        m_area->update();
        Q_EMIT decoded();
    });
    watcher->setFuture(QtConcurrent::run(_decode, std::move(bytes)));
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::layoutPanel() {
    m_area->setGeometry(rect());
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(width() - button.width() - kCloseMargin, kCloseMargin, button.width(),
                         button.height());
    m_pan = _clampedPan(m_pan);
}

qreal ImageViewer::_fitScale() const {
    if (m_picture.isNull() || m_area->width() <= 0 || m_area->height() <= 0) return 1;
    const QSizeF size = m_picture.size();
    // Larger pictures shrink to fit; smaller ones keep their own size.
    return std::min({1.0, m_area->width() / size.width(), m_area->height() / size.height()});
}

QRectF ImageViewer::pictureRect() const {
    if (m_picture.isNull()) return {};
    const QSizeF size = QSizeF(m_picture.size()) * (_fitScale() * m_zoom);
    const QPointF centre = QRectF(m_area->rect()).center() + m_pan;
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

QPointF ImageViewer::_clampedPan(QPointF pan) const {
    if (m_picture.isNull()) return {};
    const QSizeF size = QSizeF(m_picture.size()) * (_fitScale() * m_zoom);
    const qreal spareX = std::max(0.0, (size.width() - m_area->width()) / 2);
    const qreal spareY = std::max(0.0, (size.height() - m_area->height()) / 2);
    return {std::clamp(pan.x(), -spareX, spareX), std::clamp(pan.y(), -spareY, spareY)};
}

void ImageViewer::zoomTo(qreal zoom, QPointF anchor) {
    if (m_picture.isNull() || !std::isfinite(zoom)) return;
    const qreal next = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (next == m_zoom) return;
    // The point under the anchor keeps its place: the centre moves along the anchor's ray.
    const QPointF viewCentre = QRectF(m_area->rect()).center();
    const QPointF centre = viewCentre + m_pan;
    // The picture area covers the layer, so both share coordinates.
    const QPointF moved = anchor - (anchor - centre) * (next / m_zoom);
    m_zoom = next;
    m_pan = _clampedPan(moved - viewCentre);
    m_area->update();
}

void ImageViewer::panBy(QPointF offset) {
    m_pan = _clampedPan(m_pan + offset);
    m_area->update();
}

void ImageViewer::_paintPicture(QPainter& p) const {
    if (m_picture.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture with transparent parts lies on white, as on a page: black lettering on a
    // transparent ground (the title pages of many EPUBs) would vanish on the viewer's black.
    if (m_picture.hasAlphaChannel()) p.fillRect(pictureRect(), Qt::white);
    p.drawPixmap(pictureRect(), m_picture, QRectF(m_picture.rect()));
}

bool ImageViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_area) return OverlayLayer::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(event);
            const int delta = e->angleDelta().y();
            if (delta != 0)
                zoomTo(m_zoom * std::pow(kViewerWheelStep, delta / 120.0), e->position());
            e->accept();
            return true;
        }
        case QEvent::NativeGesture: {
            auto* e = static_cast<QNativeGestureEvent*>(event);
            if (e->gestureType() == Qt::ZoomNativeGesture)
                zoomTo(m_zoom * (1 + e->value()), e->position());
            return true;
        }
        case QEvent::TouchUpdate: {
            auto* e = static_cast<QTouchEvent*>(event);
            if (e->points().size() != 2) return false;
            // A pinch: the spread of two fingers zooms about their middle, which also pans.
            const QEventPoint& a = e->points()[0];
            const QEventPoint& b = e->points()[1];
            const qreal before = QLineF(a.lastPosition(), b.lastPosition()).length();
            const qreal now = QLineF(a.position(), b.position()).length();
            const QPointF middle = (a.position() + b.position()) / 2;
            const QPointF lastMiddle = (a.lastPosition() + b.lastPosition()) / 2;
            panBy(middle - lastMiddle);
            if (before > 0) zoomTo(m_zoom * now / before, middle);
            return false;  // the recogniser sees two points and lets the press go
        }
        default:
            return false;
    }
}

#include "moc_image_viewer.cpp"

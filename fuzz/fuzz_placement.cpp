// libFuzzer target for the saved window placement: the text under "window_bounds_v1" and the
// displays it is restored on. The input's first 29 bytes give the displays (byte 0: how many
// work areas, 0 to 3, and whether the first is the primary one; then per area its left and
// top as signed and its width and height as unsigned 16-bit numbers; then the frame's four
// margins, a byte each), the rest is the stored text.
//
// A placement that reads is finite, at least 480 x 600 and within the coordinates Qt holds,
// and reads back from its own text. Placed on the displays it keeps at most its size and
// either overlaps an area by 40 x 40 or is centred on the primary area within it. The first
// window's size fits its area with the frame but never goes below 480 x 600; centred, the
// window with its frame lies in the area when it fits; a frame fitted into an area lies in it
// when the area can hold the smallest window with that frame.

#include <QCoreApplication>
#include <cmath>
#include <cstring>

#include "app/window_placement.h"
#include "fuzz_support.h"
#include "settings/preferences_store.h"

namespace {

using fuzz_support::finding;
namespace wp = window_placement;

constexpr std::size_t kHeader = 29;

struct Input {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    uint8_t byte() { return at < size && at < kHeader ? data[at++] : (at++, 0); }
    int word() {
        const int low = byte();
        return low | byte() << 8;
    }
};

bool _finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// `inner` inside `outer`, give or take rounding.
bool _inside(const QRectF& inner, const QRectF& outer) {
    const qreal slack = 1e-6 * std::max<qreal>(1, outer.width() + outer.height());
    return inner.left() >= outer.left() - slack && inner.top() >= outer.top() - slack &&
           inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

bool _near(qreal a, qreal b) { return std::abs(a - b) <= 1e-9 * std::max<qreal>(1, std::abs(a)); }

QByteArray _shown(const QRectF& r) {
    return QByteArray::number(r.x(), 'g', 17) + "," + QByteArray::number(r.y(), 'g', 17) + " " +
           QByteArray::number(r.width(), 'g', 17) + "x" + QByteArray::number(r.height(), 'g', 17);
}

std::optional<SavedWindow> _read(const QString& text) {
    MemoryPreferencesStore preferences;
    preferences.setString(QString::fromLatin1(wp::kPreference), text);
    return readSavedWindow(preferences);
}

void _checkSaved(const SavedWindow& saved) {
    const QRectF& r = saved.bounds;
    if (!_finite(r)) finding("read bounds that are not finite");
    if (r.width() < wp::kMinimumSize.width() || r.height() < wp::kMinimumSize.height())
        finding("read bounds below the minimum: %s", _shown(r).constData());
    for (qreal edge : {r.left(), r.top(), r.right(), r.bottom()})
        if (std::abs(edge) > 2 * wp::kMaxCoordinate)
            finding("read bounds beyond any desktop: %s", _shown(r).constData());
    const std::optional<SavedWindow> again = _read(encodeSavedWindow(saved));
    if (!again || again->maximized != saved.maximized || !_near(again->bounds.x(), r.x()) ||
        !_near(again->bounds.y(), r.y()) || !_near(again->bounds.width(), r.width()) ||
        !_near(again->bounds.height(), r.height()))
        finding("%s does not read back from its own text", _shown(r).constData());
}

void _checkPlaced(const QRectF& rect, const QList<QRectF>& areas,
                  const std::optional<QRectF>& primary) {
    const QRectF placed = placeOnScreen(rect, areas, primary);
    if (areas.isEmpty()) {
        if (placed != rect) finding("moved without a display");
        return;
    }
    if (!_finite(placed)) finding("placed where it is not finite");
    if (placed.width() > rect.width() || placed.height() > rect.height() || placed.width() < 0 ||
        placed.height() < 0)
        finding("%s placed at the size %s", _shown(rect).constData(), _shown(placed).constData());
    for (const QRectF& area : areas) {
        const QRectF common = placed.intersected(area);
        if (common.width() >= wp::kMinimumOverlap && common.height() >= wp::kMinimumOverlap) return;
    }
    if (!_inside(placed, primary.value_or(areas.first())))
        finding("%s placed at %s, neither on a display nor on the primary one",
                _shown(rect).constData(), _shown(placed).constData());
}

void _checkFirst(const QRectF& area, const QMarginsF& frame) {
    const QSizeF size = fitToWorkArea(wp::kDefaultSize, area, frame);
    if (size.width() < wp::kMinimumSize.width() || size.height() < wp::kMinimumSize.height() ||
        size.width() > wp::kDefaultSize.width() || size.height() > wp::kDefaultSize.height())
        finding("the first window's size %gx%g", size.width(), size.height());
    const QRectF centred = centreInWorkArea(size, area, frame);
    if (centred.size() != size) finding("centring changed the size");
    const QRectF outer = centred.marginsAdded(frame);
    if (outer.width() <= area.width() && outer.height() <= area.height() && !_inside(outer, area))
        finding("the centred window %s is not in its area %s", _shown(outer).constData(),
                _shown(area).constData());
}

void _checkFitted(const QRectF& bounds, const QRectF& area, const QMarginsF& frame) {
    const QRectF fitted = fitFrameIntoWorkArea(bounds, area, frame);
    if (!_finite(fitted)) finding("fitted where it is not finite");
    if (area.isEmpty()) return;
    if (fitted.width() < wp::kMinimumSize.width() || fitted.height() < wp::kMinimumSize.height())
        finding("fitted below the minimum: %s", _shown(fitted).constData());
    const bool room = area.width() >= wp::kMinimumSize.width() + frame.left() + frame.right() &&
                      area.height() >= wp::kMinimumSize.height() + frame.top() + frame.bottom();
    if (room && !_inside(fitted.marginsAdded(frame), area))
        finding("%s fitted at %s is not in its area %s", _shown(bounds).constData(),
                _shown(fitted).constData(), _shown(area).constData());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t displays = in.byte();
    QList<QRectF> areas;
    for (int i = 0; i < 3; ++i) {
        const qreal left = qint16(in.word());
        const qreal top = qint16(in.word());
        const qreal width = in.word();
        const qreal height = in.word();
        if (i < displays % 4) areas << QRectF(left, top, width, height);
    }
    qreal margins[4];
    for (qreal& margin : margins) margin = in.byte();
    const QMarginsF frame(margins[0], margins[1], margins[2], margins[3]);
    std::optional<QRectF> primary;
    if ((displays & 4) && !areas.isEmpty()) primary = areas.first();
    const QString text = size > kHeader
                             ? QString::fromUtf8(reinterpret_cast<const char*>(data) + kHeader,
                                                 qsizetype(size - kHeader))
                             : QString();

    const std::optional<SavedWindow> saved = _read(text);
    if (saved) _checkSaved(*saved);
    const QRectF bounds = saved ? saved->bounds : QRectF(QPointF(0, 0), wp::kDefaultSize);
    _checkPlaced(bounds, areas, primary);
    for (const QRectF& area : areas) {
        _checkFirst(area, frame);
        _checkFitted(bounds, area, frame);
    }
    return 0;
}

/*
 * Builds and paints the brand bar: the constructor lays out the avatar, the logo with the tagline
 * and an action row that stays empty until setActions fills it. Both pictures come through
 * FirstFramePicture, so until they arrive the avatar is a plain disc and the logo label has its
 * height but no pixmap. The tagline's text follows the language notifier, while its visibility
 * follows the width of the window and is checked both on a resize of the bar and by a
 * WindowSizeWatch. The background is painted by hand beneath these children.
 */
#include "ui/common/app_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "base/program_name.h"
#include "l10n/app_messages.h"
#include "l10n/l10n.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/first_frame_picture.h"
#include "ui/common/kit/picture_label.h"
#include "ui/common/kit/window_size_watch.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kAvatar = 48;
// Used for both the label's height and the pixmap's pixel ratio; the two must agree or the logo no
// longer fits its label.
constexpr int kLogoHeight = 24;
constexpr QRgb kAvatarBackground = 0xFF12364A;
constexpr QRgb kGlow = 0xFF2B8193;
constexpr QRgb kTaglineColor = 0xFFDCEEF6;

// The round avatar: the mascot picture covering the circle, aligned to its top centre.
class Avatar : public QWidget {
public:
    explicit Avatar(QWidget* parent) : QWidget(parent) {
        setFixedSize(kAvatar, kAvatar);
        setAttribute(Qt::WA_TranslucentBackground);
        // The circle is there at once, the mascot in it after the first frame.
        new FirstFramePicture(
            this, QString::fromLatin1(AppHeader::kAvatarPicture),
            [] { return QImage(QString::fromLatin1(AppHeader::kAvatarPicture)); },
            [this](const QImage& picture) {
                m_picture = picture;
                update();
            });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // The clip holds for the fill and the picture alike, so the corners outside the circle
        // stay transparent.
        p.setClipPath(circle);
        p.fillRect(rect(), QColor::fromRgba(kAvatarBackground));
        // Without a picture the disc is the whole result; returning here also keeps the divisions
        // below away from a zero width or height.
        if (m_picture.isNull()) return;
        // The larger ratio makes the picture cover the circle in both directions. A picture of 100
        // x 200 gives max(0.48, 0.24) = 0.48 and is drawn 48 x 96; its lower half falls outside
        // the clip.
        const qreal scale =
            std::max(qreal(width()) / m_picture.width(), qreal(height()) / m_picture.height());
        const QSizeF drawn(m_picture.width() * scale, m_picture.height() * scale);
        p.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, 0), drawn), m_picture);
    }

private:
    QImage m_picture;
};

}  // namespace

AppHeader::AppHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app-header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    // Qt does not clear the background before painting, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    m_avatar = new Avatar(this);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addSpacing(12);

    auto* brand = new QWidget(this);
    auto* column = new QVBoxLayout(brand);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Equal stretches above and below keep the logo and tagline centred as a group, and the logo
    // alone when the tagline is hidden.
    column->addStretch(1);
    m_logo = new PictureLabel(brand);
    // After the first frame too; its place is kept (fixed height, its width once it is shown).
    new FirstFramePicture(
        m_logo, QString::fromLatin1(kLogoPicture),
        [] { return QImage(QString::fromLatin1(kLogoPicture)); },
        [label = m_logo](const QImage& logo) {
            // 24 high at any pixel ratio: the picture is drawn larger and scaled down.
            QPixmap pixmap = QPixmap::fromImage(logo);
            // A picture 96 pixels high gets the ratio 96 / 24 = 4, so it takes up 24 logical
            // pixels in height and a quarter of its pixel width.
            pixmap.setDevicePixelRatio(logo.height() / qreal(kLogoHeight));
            label->setPixmap(pixmap);
        });
    // The program's name is the same in every language.
    m_logo->setAccessibleName(QString::fromLatin1(program::kName));
    m_logo->setFixedHeight(kLogoHeight);
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_logo, 0, Qt::AlignLeft);
    m_tagline = new ElidedLabel(TextRole::bodySmall, 1, brand);
    m_tagline->setFontAndLineBox(themeFont(AppTheme::textFamily(), 13, 400), 13 * 1.45);
    m_tagline->setColor(QColor::fromRgba(kTaglineColor));
    m_tagline->setObjectName(QStringLiteral("app-header-tagline"));
    column->addWidget(m_tagline);
    column->addStretch(1);
    // The brand column takes all spare width, which pushes the actions to the right end.
    row->addWidget(brand, 1);

    m_actionRow = new QHBoxLayout;
    m_actionRow->setSpacing(0);
    row->addLayout(m_actionRow);

    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &AppHeader::_retranslate);
    _retranslate();
    // The window's width can change without a resize of this bar, so resizeEvent alone would not
    // be enough.
    new WindowSizeWatch(this, [this] { _updateTagline(); });
}

void AppHeader::_retranslate() {
    const AppLocalizations& l = L10n::current();
    m_tagline->setText(l.text(msg::headerTagline));
}

void AppHeader::setActions(const QList<QWidget*>& actions) {
    // The old controls are deleted at once, which also takes them out of the row. A widget of the
    // old list must not be in the new one, since it would be deleted before it is added.
    qDeleteAll(m_actions);
    m_actions = actions;
    for (QWidget* action : actions) {
        if (auto* icon = qobject_cast<IconButton*>(action)) icon->setIconColor(Qt::white);
        m_actionRow->addWidget(action, 0, Qt::AlignVCenter);
    }
}

// Asks whether the tagline would be visible if the header were shown, so the answer holds before
// the header itself is on screen.
bool AppHeader::isTaglineShown() const { return m_tagline->isVisibleTo(this); }

QSize AppHeader::sizeHint() const {
    const int w = parentWidget() ? parentWidget()->width() : QWidget::sizeHint().width();
    return {w, kHeight};
}

void AppHeader::_updateTagline() {
    const QWidget* w = window();
    // The limit is inclusive: a window 420 wide shows the tagline, one of 419 hides it. A header
    // without a parent is its own window and is measured by its own width.
    m_tagline->setVisible(w->width() >= kTaglineMinWindowWidth);
}

void AppHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _updateTagline();
}

void AppHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box = rect();
    p.fillRect(box, AppTheme::light().brandBar);
    // Centre at x = 1, y = -1.2 in coordinates where -1 and 1 are the bar's edges; radius 1.6
    // times the shorter side; the glow fades out at 70 % of the radius.
    const QPointF centre(box.right(), box.center().y() - 1.2 * box.height() / 2);
    // While the height of 72 is the shorter side, the centre lies at y = 36 - 43.2 = -7.2, the
    // radius is 115.2 and the glow ends 80.64 pixels from the centre.
    const qreal radius = 1.6 * std::min(box.width(), box.height());
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, QColor::fromRgba(kGlow));
    // From here on the gradient has the colour of the fill below it, so the glow ends without a
    // visible edge; past the radius the last colour continues.
    glow.setColorAt(0.7, AppTheme::light().brandBar);
    glow.setColorAt(1, AppTheme::light().brandBar);
    p.fillRect(box, glow);
}

#include "moc_app_header.cpp"

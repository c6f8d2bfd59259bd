/*
 * Builds a scrolling page from a tinted picture, a title, an optional message and an optional row
 * of buttons. The constructor lays out all the parts once and gives a FirstFramePicture two
 * callbacks: one makes the image through mascotPicture, the other scales it into the label. Later
 * calls only change texts and visibility or ask for the picture at once.
 */
#include "ui/common/mascot_message.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/first_frame_picture.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/picture_label.h"
#include "ui/shell/app_theme.h"

// The constructor also builds the picture's key from this path, so two poses with the same path
// would have the same key.
QString mascotPicturePath(MascotPose pose) {
    return pose == MascotPose::error ? QStringLiteral("assets/mascot/stop-320.webp")
                                     : QStringLiteral("assets/mascot/404-320.webp");
}

QImage mascotPicture(MascotPose pose) {
    const QImage source(QStringLiteral(":/") + mascotPicturePath(pose));
    if (source.isNull()) return {};
    // The copy needs an alpha channel for the DestinationIn step below, whatever format the file
    // was decoded to.
    QImage tinted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Each colour channel is multiplied as a fraction of 255: a channel of 128 under a page
    // channel of 240 becomes about 120, while black stays black.
    p.fillRect(tinted.rect(), AppTheme::light().pageBackground());
    // Multiplying fills transparent pixels too; the picture's own alpha is put back.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, source);
    return tinted;
}

MascotMessage::MascotMessage(MascotPose pose, const QString& title, const QString& message,
                             QWidget* action, QWidget* details, QWidget* parent)
    : QScrollArea(parent), m_pose(pose) {
    setObjectName(QStringLiteral("mascot-message"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(0);
    outer->addStretch(1);

    m_column = new QWidget(page);
    m_column->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_picture = new PictureLabel(m_column);
    m_picture->setFixedSize(kPicture, kPicture);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAccessibleName(QString());
    // Made once per pose and run; the first time after the view's first frame.
    m_pictureLater = new FirstFramePicture(
        m_picture, QStringLiteral("mascot|") + mascotPicturePath(pose),
        [pose] { return mascotPicture(pose); },
        [label = m_picture](const QImage& picture) {
            // Fit into 200 x 200 keeping proportions, sharp on screens of higher pixel ratio.
            QPixmap pixmap = QPixmap::fromImage(picture);
            // The longer side decides: 320 x 240 pixels give a ratio of 1.6 and so a logical size
            // of 200 x 150. The qreal divisor keeps this from being an integer division.
            pixmap.setDevicePixelRatio(std::max(picture.width(), picture.height()) /
                                       qreal(kPicture));
            label->setPixmap(pixmap);
        });
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    m_title = new ElidedLabel(title, TextRole::titleLarge, 0, m_column);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setObjectName(QStringLiteral("mascot-title"));
    column->addWidget(m_title);

    // The gap is a widget and not layout spacing, so that it can be hidden together with the
    // message.
    m_messageGap = new QWidget(m_column);
    m_messageGap->setFixedHeight(12);
    column->addWidget(m_messageGap);
    m_message = new ElidedLabel(message, TextRole::bodyLarge, 0, m_column);
    m_message->setColor(AppTheme::light().muted());
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setObjectName(QStringLiteral("mascot-text"));
    column->addWidget(m_message);
    m_messageGap->setVisible(!message.isEmpty());
    m_message->setVisible(!message.isEmpty());

    // The row exists even without buttons, so actionRow() is not null; its spacing is added only
    // when there is a button, because spacing would stay when the row is hidden.
    m_row = new QWidget(m_column);
    m_row->setObjectName(QStringLiteral("mascot-actions"));
    auto* flow = new FlowLayout(m_row, 12, 12);
    flow->setRowAlignment(Qt::AlignHCenter);
    if (action) flow->addWidget(action);
    if (details) flow->addWidget(details);
    const bool hasRow = action || details;
    if (hasRow) column->addSpacing(24);
    column->addWidget(m_row);
    m_row->setVisible(hasRow);

    // The column takes the page's width up to its maximum, centred between two stretches: an
    // alignment would give it its hinted width while its height came from the page's width.
    auto* centring = new QHBoxLayout;
    centring->setSpacing(0);
    // The column alone has a stretch factor, so the sides get room only once it is at its maximum.
    // A page 600 wide leaves 552 inside the margins: 440 for the column and 56 on each side.
    centring->addStretch(0);
    centring->addWidget(m_column, 1);
    centring->addStretch(0);
    outer->addLayout(centring);
    outer->addStretch(1);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setWidget(page);
}

QSize MascotMessage::sizeHint() const {
    const int frame = 2 * frameWidth();
    const QWidget* content = widget();
    return (content ? content->sizeHint() : QSize(0, 0)) + QSize(frame, frame);
}

// Stays false when the resource is missing, because the null image gives a null pixmap.
bool MascotMessage::hasPicture() const { return !m_picture->pixmap().isNull(); }

void MascotMessage::ensurePicture() { m_pictureLater->ensure(); }

void MascotMessage::setTitle(const QString& title) { m_title->setText(title); }

// Label and gap are switched together; with an empty text the title is followed directly by the
// row's spacing, if there is a row.
void MascotMessage::setMessage(const QString& message) {
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_messageGap->setVisible(!message.isEmpty());
}

#include "moc_mascot_message.cpp"

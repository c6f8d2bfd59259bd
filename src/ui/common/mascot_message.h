#pragma once

#include <QScrollArea>
#include <QString>

class ElidedLabel;
class FirstFramePicture;
class FlowLayout;
class PictureLabel;

// The mascot's two pictures, in this order.
enum class MascotPose { empty, error };

// The asset path of a pose's picture ("assets/mascot/404-320.webp" for empty,
// "assets/mascot/stop-320.webp" for error); the resource is ":/" followed by it.
QString mascotPicturePath(MascotPose pose);
// The pose's picture tinted with the page background by multiplication (its white takes the
// page's colour); null when the resource is missing.
QImage mascotPicture(MascotPose pose);

// The centred picture-and-text view of empty states and error views: the pose's picture at
// 200 x 200, 24 below it the title (title-large), then optionally 12 and the message
// (body-large, muted) and 24 and a centred, wrapping row of `action` and `details` (12 apart).
// The column is at most 440 wide, 24 from every edge, and scrolls when the window is shorter.
// The picture is made once per pose: the first view of a pose shows it from the event loop's
// turn after its first frame (`ensurePicture` makes it at once), later ones at once.
class MascotMessage : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kPicture = 200;
    static constexpr int kMaxWidth = 440;

    // `action` and `details` are taken over; each may be null.
    MascotMessage(MascotPose pose, const QString& title, const QString& message = {},
                  QWidget* action = nullptr, QWidget* details = nullptr, QWidget* parent = nullptr);

    MascotPose pose() const { return m_pose; }
    void setTitle(const QString& title);
    void setMessage(const QString& message);
    ElidedLabel* titleLabel() const { return m_title; }
    ElidedLabel* messageLabel() const { return m_message; }
    QWidget* actionRow() const { return m_row; }
    PictureLabel* pictureLabel() const { return m_picture; }
    // The column that holds picture, texts and buttons.
    QWidget* column() const { return m_column; }
    bool hasPicture() const;
    // Makes and shows the picture now, if it is not shown yet.
    void ensurePicture();
    // The content's hint, as QScrollArea gives it, without QScrollArea's cap of 36 by 24 lines
    // of the area's font: that cap made a font engine nothing here draws with. The view fills
    // the room it is given wherever it stands.
    QSize sizeHint() const override;

private:
    FirstFramePicture* m_pictureLater;
    MascotPose m_pose;
    QWidget* m_column;
    PictureLabel* m_picture;
    ElidedLabel* m_title;
    ElidedLabel* m_message;
    QWidget* m_messageGap;
    QWidget* m_row;
};

#pragma once

#include <QList>
#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class PictureLabel;

// The brand bar at the top of the shelf: a 72-pixel row over the brand colour with a radial
// glow from above its right end, holding the round mascot avatar, the logo with the tagline
// under it (only while the window is at least 420 wide) and the given actions at the right,
// whose icons are white. Its preferred size is the full width by 72.
class AppHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 72;
    static constexpr int kTaglineMinWindowWidth = 420;
    static constexpr const char* kAvatarPicture = ":/assets/mascot/lunoka-nobg.webp";
    static constexpr const char* kLogoPicture = ":/assets/brand/logo-dark.webp";

    explicit AppHeader(QWidget* parent = nullptr);

    // Replaces the action controls (the header takes them over); IconButtons are made white.
    void setActions(const QList<QWidget*>& actions);
    bool isTaglineShown() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _retranslate();
    void _updateTagline();

    QWidget* m_avatar;
    PictureLabel* m_logo;
    ElidedLabel* m_tagline;
    QHBoxLayout* m_actionRow;
    QList<QWidget*> m_actions;
};

#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include "base/scheduler.h"
#include "ui/shelf/shelf_screen_state.h"

class AppHeader;
class IconButton;
class MascotMessage;
class Spinner;
class QAction;
class QMenu;
class QPushButton;
class QStackedLayout;
class ShelfBody;
class ShelfEnvironment;

// The home screen: the brand header with the menu, and below it one drop target that shows a
// spinner until the first load, then the shelf of the library's books or, in an empty
// library, the mascot's invitation to add books; while files are dragged over it the drop
// zone lies on top. It keeps no data of its own (see ShelfScreenState) and starts when first
// shown. Ctrl+F opens the library search. The environment must outlive the screen.
class ShelfScreen : public QWidget {
    Q_OBJECT
public:
    // Section cards stand in two columns from this window width on.
    static constexpr int kTwoColumnsMinWindowWidth = 860;
    // The menu entries' identifiers, in their order.
    static const QStringList& menuIds();

    explicit ShelfScreen(ShelfEnvironment& environment, QWidget* parent = nullptr,
                         Scheduler* scheduler = nullptr);
    ~ShelfScreen() override;

    ShelfEnvironment& environment() const;
    ShelfScreenState* state() const { return m_state; }

    enum class View { loading, shelf, empty };
    View view() const { return m_view; }
    // The shelf of a library with books: none before the first load that found books.
    ShelfBody* body() const { return m_body; }
    // The empty library's view: none before the first load that found no book.
    MascotMessage* emptyView() const { return m_empty; }
    QWidget* dropTarget() const { return m_dropTarget; }
    QWidget* dropZone() const { return m_dropZone; }
    IconButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    QAction* menuAction(const QString& id) const { return m_actions.value(id); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _start();
    void _retranslate();
    void _makeEmptyView();
    void _setEmptyTexts();
    void _refresh();
    void _showBody(const ShelfData& data);
    bool _twoColumns() const;
    void _updateColumns();
    void _showMenu();

    ShelfScreenState* m_state;
    AppHeader* m_header;
    IconButton* m_menuButton;
    QMenu* m_menu;
    QMap<QString, QAction*> m_actions;
    QWidget* m_dropTarget;
    QStackedLayout* m_pages;
    Spinner* m_spinner;
    QWidget* m_spinnerPage;
    ShelfBody* m_body = nullptr;
    MascotMessage* m_empty = nullptr;
    QPushButton* m_emptyAdd = nullptr;
    QPushButton* m_emptyReturn = nullptr;
    QWidget* m_dropZone;
    View m_view = View::loading;
    // Until the first frame with content (FirstFramePicture::hold).
    bool m_holdsPictures = true;
    bool m_firstFrameSeen = false;
};

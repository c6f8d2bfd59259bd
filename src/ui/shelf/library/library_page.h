#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

class LibraryRepository;
class MascotMessage;
class QStackedLayout;
class Spinner;
class TopBar;

// A full page of the library's screens: the top bar, whose back button closes the page, over
// a body that shows a spinner until the first load, the mascot's empty message, or the
// page's content. The page starts when first shown: it loads, and follows its window's
// repository's change stream from then on (a load at every event, without delay) until it
// is destroyed. UI thread only.
class LibraryPage : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, empty, content };

    View view() const { return m_view; }
    TopBar* topBar() const { return m_topBar; }
    // The empty message, made when it is first shown (null until then).
    MascotMessage* emptyView() const { return m_empty; }
    // Closes the page on its window's navigation stack.
    void closePage();
    // Starts a load now (once started).
    void reload();

protected:
    explicit LibraryPage(QWidget* parent = nullptr);

    // The content shown in the content view (the page takes it over).
    void setContent(QWidget* content);
    // The title and message of the empty view.
    void setEmptyTexts(const QString& title, const QString& message = {});
    void setView(View view);
    // The window's repository, once started.
    LibraryRepository* repository() const;

    // Starts the page's load: when first shown, at every change of the library, and after a
    // change of the interface language (texts a load words). Loads may overlap.
    virtual void load() = 0;
    // The texts again, after a change of the interface language.
    virtual void retranslate() = 0;

    void showEvent(QShowEvent* event) override;
    // The keyboard given to the page (the window shows it, or a page over it closed) goes on
    // to keyTarget(), so the arrows and Return act on the list at once. The page itself is no
    // Tab stop: it shows no mark of the keys.
    void focusInEvent(QFocusEvent* event) override;
    // Where the keys given to the page go: the content while it is shown (when it takes the
    // keyboard), else nowhere.
    virtual QWidget* keyTarget() const;

private:
    void _start();

    TopBar* m_topBar;
    QStackedLayout* m_pages;
    QWidget* m_spinnerPage;
    Spinner* m_spinner;
    QWidget* m_body;
    MascotMessage* m_empty = nullptr;
    QString m_emptyTitle;
    QString m_emptyMessage;
    QWidget* m_content = nullptr;
    QPointer<LibraryRepository> m_repository;
    View m_view = View::loading;
};

// Pushes `page` as a new full page on the navigation stack of `context`'s window, with the
// standard page change, and completes when it is closed. Throws ServiceNotFoundError when the
// window has no stack (the page is deleted then).
QCoro::Task<> pushPage(QWidget* context, QWidget* page);

#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class AddBooksRun;
class QWidget;
class ShelfEnvironment;
class ShelfBringBack;

// The shelf's ways to add books: the add button and files dropped on the window. Each waits
// for a running bringing back, then starts a new add-books run of the screen's window. UI
// thread only; stops quietly once it is gone.
class ShelfAdding : public QObject {
    Q_OBJECT
public:
    // `screen` is the context of the services; the environment and the bringing back outlive
    // this.
    ShelfAdding(QWidget* screen, ShelfEnvironment& environment, ShelfBringBack& bringBack,
                QObject* parent = nullptr);
    ~ShelfAdding() override;

    // A run that lets the user pick files.
    QCoro::Task<> add();
    // The books of the dropped paths, added by a run when there are any.
    QCoro::Task<> dropped(QStringList paths);

private:
    std::unique_ptr<AddBooksRun> _flow();

    QPointer<QWidget> m_screen;
    ShelfEnvironment& m_environment;
    ShelfBringBack& m_bringBack;
};

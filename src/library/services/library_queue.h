#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// Runs the library's long operations (rescans, folder changes, restores, adding books, moves
// and deletions) one at a time, in the order they asked: an operation takes a turn, works, and
// lets the turn go; a later one waits for it. UI thread only.
class LibraryQueue {
public:
    // An operation's turn: while it (or a copy of it) lives, later operations wait. An empty
    // turn holds nothing.
    class Turn {
    public:
        Turn() = default;
        bool holds() const { return m_hold != nullptr; }
        // Lets the next operation go now; later calls do nothing.
        void release() { m_hold.reset(); }

    private:
        friend class LibraryQueue;
        std::shared_ptr<void> m_hold;
    };

    LibraryQueue();
    LibraryQueue(const LibraryQueue&) = delete;
    LibraryQueue& operator=(const LibraryQueue&) = delete;

    // Completes with a turn once every operation that asked before has let its turn go. When
    // it has to wait, `waiting` is called first (before this call first suspends), so the
    // caller can say that it waits. A queue destroyed meanwhile still hands its turns out.
    QCoro::Task<Turn> enter(std::function<void()> waiting = {});
    // Whether an operation holds a turn now.
    bool isBusy() const;
    // Operations waiting for a turn.
    int waiting() const;

private:
    struct State;
    static Turn turnOf(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};

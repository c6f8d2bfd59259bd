/*
 * Hands a single turn from one operation to the next through a state shared by the queue, its
 * turns and its waiters. The last copy of a Turn to go wakes the oldest waiter.
 */
#include "library/services/library_queue.h"

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QPromise>
#include <deque>

struct LibraryQueue::State {
    bool held = false;
    // Each waiter's promise; finishing it hands the turn over.
    std::deque<std::shared_ptr<QPromise<void>>> waiters;
};

LibraryQueue::LibraryQueue() : m_state(std::make_shared<State>()) {}

LibraryQueue::Turn LibraryQueue::turnOf(const std::shared_ptr<State>& state) {
    Turn turn;
    // With B and C waiting, A's end finishes B's promise and `held` stays true, so a newcomer
    // cannot slip in before B resumes; C's end finds no waiter and clears it.
    turn.m_hold = std::shared_ptr<void>(state.get(), [state](void*) {
        if (state->waiters.empty()) {
            state->held = false;
            return;
        }
        const std::shared_ptr<QPromise<void>> next = state->waiters.front();
        state->waiters.pop_front();
        next->finish();
    });
    return turn;
}

QCoro::Task<LibraryQueue::Turn> LibraryQueue::enter(std::function<void()> waiting) {
    const std::shared_ptr<State> state = m_state;
    if (!state->held) {
        state->held = true;
    } else {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        state->waiters.push_back(promise);
        // Called after the promise is queued, so waiting() already counts this operation.
        if (waiting) waiting();
        const QFuture<void> handedOver = promise->future();
        co_await handedOver;
    }
    Turn turn = turnOf(state);
    co_return turn;
}

bool LibraryQueue::isBusy() const { return m_state->held; }

int LibraryQueue::waiting() const { return int(m_state->waiters.size()); }

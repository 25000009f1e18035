/*
 * Keeps one mutex-guarded list that post() fills and deliverPending() empties. Both emptying paths
 * swap the list out under the lock and finish outside it, so a callback may post again without
 * deadlock.
 */
#include "platform/services/ServiceCallbacks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine::services {

namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void ServiceCallbacks::post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(queue().mutex);
    queue().pending.push_back(std::move(callback));
}

// With A and B queued and A posting C, this call runs A and B; C stays for the next one.
void ServiceCallbacks::deliverPending() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(queue().mutex);
        now.swap(queue().pending);
    }
    for (auto& callback : now) callback();
}

std::size_t ServiceCallbacks::pendingCount() {
    std::lock_guard lock(queue().mutex);
    return queue().pending.size();
}

// The closures are destroyed after the inner block frees the mutex, because destroying a captured
// object may itself call post().
void ServiceCallbacks::clear() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(queue().mutex);
        dropped.swap(queue().pending);
    }
}

}  // namespace engine::services

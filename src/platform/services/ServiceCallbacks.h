#pragma once

#include <cstddef>
#include <functional>

namespace engine::services {

// Where the platform services' answers wait for the main thread. A service never calls game
// code from inside the call that asked for something, nor from another thread: it posts the
// callback here, and the services pump delivers everything posted once a frame, at the start of
// the frame, in the order posted.
class ServiceCallbacks final {
public:
    ServiceCallbacks() = delete;

    // From any thread.
    static void post(std::function<void()> callback);
    // Main thread. A callback posted while these run waits for the next delivery, so a service
    // that answers an answer cannot keep the frame from ending.
    static void deliverPending();
    static std::size_t pendingCount();
    // Drops what is waiting (a world is going away; its listeners with it).
    static void clear();
};

}  // namespace engine::services

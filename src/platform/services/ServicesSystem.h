#pragma once

#include "platform/engine/System.h"

namespace engine::services {

// The services pump. At the start of every frame it lets real time pass for the advertising and
// games services (a desktop video counts down even while the game is paused), then delivers
// the callbacks they posted, on the main thread, before any component runs.
class ServicesSystem final : public System {
public:
    ServicesSystem() = default;
    // What was still waiting belonged to this world's listeners.
    ~ServicesSystem() override;
    ServicesSystem(const ServicesSystem&) = delete;
    ServicesSystem& operator=(const ServicesSystem&) = delete;

    void beginFrame() override;
};

}  // namespace engine::services

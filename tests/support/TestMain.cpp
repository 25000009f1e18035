#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Log.h"

void installFreshStatics();

// Tests run without display or sound card, and keep the log quiet: they read it through
// LogCapture instead.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!std::getenv("HOOKBRIDGE_TEST_LOG")) engine::Log::setEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    installFreshStatics();
    return RUN_ALL_TESTS();
}

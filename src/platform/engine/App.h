#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "World.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct AppOptions {
    bool headless = false;
    std::optional<std::uint64_t> frames;  // stop after this many frames
    std::optional<double> seconds;        // stop after this much game time
    std::optional<double> fixedDt;        // fixed frame time (headless default: 1/60 s)
    std::string screenshot;               // PNG of the last frame
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string assetsDir;                // default: the assets beside the program or in the source tree
    std::string dataDir;                  // default: the platform's per-user folder
};

// The main loop: builds the world, loads scene 0 of the build, runs frames until the window closes
// or a frame or time limit is reached, and writes the screenshot. Without --headless it opens a
// resizable window; with it, it needs neither display nor sound card.
class App final {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // afterFirstFrame runs once after frame 1 (the command line's scene requests go there).
    // Returns the process exit code.
    int run(const std::function<void(World&)>& afterFirstFrame = {});

    // Ends the run after the current frame with this exit code.
    void quit(int exitCode);

    static std::string defaultAssetsDir();

private:
    bool openWindow();
    void closeWindow();
    bool pollEvents(World& world);  // false when the player closed the window
    void present();
    bool writeScreenshot();

    AppOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

class Window;
class World;

// What the subsystems need to know of the run.
struct SystemOptions {
    bool headless = true;
    Window* window = nullptr;  // the game's window, none when headless
    int width = 1280;          // the window's (or the headless frame's) size in pixels
    int height = 720;
    std::string adsMode = "ready";  // the desktop advertising service's answers: ready, none or fail
};

// Makes the engine's own component types (colliders, renderers, widgets, ...) known to scene
// loading. Idempotent.
void registerEngineTypes();
// Adds the subsystems to a new world, in the order their hooks must run: input, physics,
// animation, tweens, audio, services (their callbacks), rendering (with the view checks), then the
// UI (its pointer routing comes right after the input's, and it draws through the rendering).
void installEngineSystems(World& world, const SystemOptions& options);

// Each module's part of the two above.
void registerPhysicsTypes();
void registerRenderTypes();
void registerUiTypes();
void registerAnimTypes();
void registerAudioTypes();
void installInput(World& world, const SystemOptions& options);
void installPhysics(World& world, const SystemOptions& options);
void installAnimation(World& world, const SystemOptions& options);
void installTweens(World& world, const SystemOptions& options);
void installAudio(World& world, const SystemOptions& options);
void installServices(World& world, const SystemOptions& options);
void installRender(World& world, const SystemOptions& options);
void installUi(World& world, const SystemOptions& options);

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

// Frame timing as game code reads it. The main loop advances it; nothing else writes it.
class Time final {
public:
    Time() = delete;

    // The physics step: fixed, whatever the frame rate.
    static constexpr float fixedDeltaTime() { return 0.02f; }

    static float deltaTime() { return deltaTime_; }                  // this frame, scaled
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }  // this frame, real
    static double time() { return time_; }                           // scaled, since start
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // Frames begun since start; the first frame is 1.
    static std::uint64_t frameCount() { return frameCount_; }
    // Inside onPhysicsStep, deltaTime() reads the fixed step.
    static bool inPhysicsStep() { return inPhysicsStep_; }

    // Fast-forward: every frame of the app runs this many whole frames of the world (1, 2, 4...),
    // each exactly as at speed 1, and draws only the last. The game thus plays the very same
    // physics steps, animations and timers, only more of them per shown frame, so what happens
    // does not depend on the speed. Real-time things (interface tweens, input scripts) run faster
    // with it. Values below 1 read as 1.
    static int simulationSpeed() { return simulationSpeed_; }
    static void setSimulationSpeed(int speed) { simulationSpeed_ = speed < 1 ? 1 : speed; }
    // False in the frames a fast-forward runs without showing them.
    static bool drawsFrame() { return drawsFrame_; }

    // Main loop only.
    static void beginFrame(float unscaledDt);
    static void enterPhysicsStep(bool inside);
    static void setDrawsFrame(bool draws) { drawsFrame_ = draws; }
    static void reset();

private:
    static inline float deltaTime_ = 0.0f;
    static inline float frameDeltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline std::uint64_t frameCount_ = 0;
    static inline bool inPhysicsStep_ = false;
    static inline int simulationSpeed_ = 1;
    static inline bool drawsFrame_ = true;
};

}  // namespace engine

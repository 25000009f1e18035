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

    // Main loop only.
    static void beginFrame(float unscaledDt);
    static void enterPhysicsStep(bool inside);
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
};

}  // namespace engine

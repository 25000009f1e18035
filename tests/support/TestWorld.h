#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace testing_support {

// A fresh temporary folder, removed again with the object.
class TempDir final {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    void write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// The headless test world: a World with the game's assets and layer table, a temporary data
// folder, fixed frame time and reset timing. One per test.
class TestWorld final {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // assetsDir: the game's assets unless a test brings its own.
    explicit TestWorld(std::string assetsDir = {});
    ~TestWorld();

    engine::World& world() { return *world_; }
    const TempDir& data() const { return data_; }

    void frame(float dt = kFrame) { world_->frame(dt); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void runSeconds(double seconds, float dt = kFrame);
    // Builds a scene from inline JSON and makes it the active scene (its lifecycle runs now).
    bool loadSceneJson(const std::string& json, const std::string& name = "Test");

private:
    TempDir data_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support

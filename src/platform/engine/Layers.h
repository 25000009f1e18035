#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 physics layers by name, and which pairs of layers collide. Loaded from the assets'
// layer table (layers.json); layer 0 is "Default".
class LayerTable final {
public:
    static constexpr int kCount = 32;

    LayerTable();

    // -1 for a name no layer has.
    int nameToLayer(std::string_view name) const;
    const std::string& layerToName(int layer) const;
    void setName(int layer, std::string name);

    bool collides(int a, int b) const;
    void setCollides(int a, int b, bool collide);
    // Bit i set when layer i collides with `layer`.
    std::uint32_t collisionMask(int layer) const { return matrix_[static_cast<std::size_t>(layer & 31)]; }

    // Reads {"layers": {"11": "Checkpoint", ...}, "ignore": [["A", "B"], ...]}. Logs and keeps
    // what it had on a broken file.
    bool loadFile(const std::string& path);

private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> matrix_;
};

// Layer masks as game code builds them.
class LayerMask final {
public:
    LayerMask() = delete;
    static int NameToLayer(std::string_view name);
    static std::uint32_t GetMask(std::string_view name);
};

}  // namespace engine

#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

namespace engine {

// Input played over time, for tests and replays, from a JSON file:
//   {"events": [
//     {"t": 0.5, "pointer": "down", "world": [1, 2]},     world units, through the main camera
//     {"t": 0.6, "pointer": "move", "screen": [640, 360]}, output pixels
//     {"t": 1.0, "pointer": "up"},                        where the pointer is
//     {"t": 2.0, "click": "UI/Canvas/PlayButton"},        press and release on a UI widget
//     {"t": 3.0, "key": "Escape"},                         press and release of a key (SDL's names)
//     {"t": 9.0, "quit": true}                             the window closed: the run ends there
//   ]}
// Times are seconds since the script started, of the run's frame time: unscaled, so a script
// still clicks through a menu that paused the game, and with a fixed frame time it lands on the
// same frame in every run. Events come in time order.
class InputScript final {
public:
    struct Entry {
        double time = 0.0;
        InputEvent event;
    };

    // On a problem: nothing, and `error` names the file, the entry (counted from 1) and the fault.
    static std::optional<InputScript> parse(const nlohmann::json& doc, const std::string& file, std::string& error);
    static std::optional<InputScript> loadFile(const std::string& file, std::string& error);

    const std::vector<Entry>& entries() const { return entries_; }

private:
    static std::string readEntry(const nlohmann::json& j, std::vector<Entry>& out);

    std::vector<Entry> entries_;
};

}  // namespace engine

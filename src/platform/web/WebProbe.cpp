// What the browser test asks of the running game, through Module.ccall: where a UI widget or a
// world point is on the canvas (so that it clicks and drags there with the real pointer, as a
// player would), and which scene runs at what time. They read, and change nothing.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace {
std::string g_answer;

const char* answer(std::string text) {
    g_answer = std::move(text);
    return g_answer.c_str();
}

std::string point(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.3f,%.3f]", p.x, p.y);
    return text;
}
}  // namespace

extern "C" {

// {"scene": name, "frames": frames so far, "time": unscaled seconds so far}
EMSCRIPTEN_KEEPALIVE const char* hookbridge_state() {
    if (engine::Time::frameCount() == 0) return answer("{\"scene\":\"\",\"frames\":0,\"time\":0}");
    std::string scene = engine::World::current().activeScene().name();
    char text[128];
    std::snprintf(text, sizeof text, "\",\"frames\":%llu,\"time\":%.4f}",
                  static_cast<unsigned long long>(engine::Time::frameCount()), engine::Time::unscaledTime());
    return answer("{\"scene\":\"" + scene + text);
}

// The centre of the UI entity at `path` in output pixels, as "[x,y]"; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* hookbridge_widget_centre(const char* path) {
    const auto& resolve = engine::Input::clickResolver();
    if (!resolve) return answer("");
    const std::optional<engine::Vec2> at = resolve(path);
    return answer(at ? point(*at) : "");
}

// A world point in output pixels through the main camera, as "[x,y]"; "" without a camera.
EMSCRIPTEN_KEEPALIVE const char* hookbridge_world_to_screen(double x, double y) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return answer("");
    return answer(point(camera->worldToScreen(engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0.0f})));
}

}  // extern "C"

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Entity.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "support/TestWorld.h"

namespace ui_test {

using engine::Vec2;

// A canvas of the default 1280x720 reference with an EventSystem, named "UI", around the given
// children (JSON entities, comma separated).
inline std::string canvasScene(const std::string& children, const std::string& canvasFields = "") {
    return R"({"entities": [{"name": "UI", "components": [{"type": "Canvas")" + canvasFields +
           R"(}, {"type": "EventSystem"}], "children": [)" + children + "]}]}";
}

// A button entity: a rounded image with a centred label, size and place in reference units.
inline std::string buttonJson(const std::string& name, Vec2 size, Vec2 position = {},
                              const std::string& color = "uiButton", const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "sizeDelta": [)" +
           std::to_string(size.x) + "," + std::to_string(size.y) + R"(], "anchoredPosition": [)" +
           std::to_string(position.x) + "," + std::to_string(position.y) + R"(]},
        {"type": "UIImage", "shape": "RoundedRect", "color": ")" +
           color + R"("},
        {"type": "UIButton")" +
           extra + R"(}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UIText", "text": ")" +
           name + R"(", "style": "Button"}]}]})";
}

inline engine::Entity& find(testing_support::TestWorld& tw, const std::string& path) {
    engine::Entity* e = tw.world().activeScene().find(path);
    EXPECT_NE(e, nullptr) << path;
    return *e;
}

template <class T>
T& component(testing_support::TestWorld& tw, const std::string& path) {
    T* c = find(tw, path).getComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
}

// Counts a button's clicks.
struct ClickCounter {
    explicit ClickCounter(engine::UIButton& button) {
        button.onClick.subscribe([this] { ++clicks; });
    }
    int clicks = 0;
};

inline void setOutputSize(testing_support::TestWorld& tw, int width, int height) {
    tw.world().system<engine::RenderSystem>()->setHeadlessSize(width, height);
}

// A press at one pixel and the release at another, each taken in by its own frame (and one more
// frame after, for anything the release set off).
inline void pressAndRelease(testing_support::TestWorld& tw, Vec2 press, Vec2 release) {
    engine::Input::injectPointerDown(press);
    tw.frame();
    engine::Input::injectPointerMove(release);
    engine::Input::injectPointerUp(release);
    tw.frames(2);
}

inline void clickAt(testing_support::TestWorld& tw, Vec2 at) { pressAndRelease(tw, at, at); }

inline void pointAt(testing_support::TestWorld& tw, Vec2 at) {
    engine::Input::injectPointerMove(at);
    tw.frame();
}

inline ::testing::AssertionResult rectNear(const engine::Rect& got, const engine::Rect& want, float tolerance = 0.01f) {
    const float g[4] = {got.x, got.y, got.w, got.h};
    const float w[4] = {want.x, want.y, want.w, want.h};
    for (int i = 0; i < 4; ++i)
        if (std::fabs(g[i] - w[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "rect (" << got.x << ", " << got.y << ", " << got.w << ", " << got.h << ") is not (" << want.x
                   << ", " << want.y << ", " << want.w << ", " << want.h << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace ui_test

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Ref.h"
#include "platform/engine/System.h"
#include "platform/ui/AchievementToast.h"
#include "platform/ui/AdsOverlay.h"

namespace engine {

class Painter;
class UIGraphic;
class UIInputField;
class UISelectable;
class World;

// Runs the UI. At the start of every frame, right after the input system took the frame's
// input, it routes the primary pointer: the topmost raycast graphic under it (canvas order,
// then tree order, read backwards) is what the pointer is over, and the button, toggle or field
// on it or its nearest ancestor is the widget it works. A press on a widget and the release over
// the same widget is a click; a press that lands on UI belongs to the UI until its release (the
// game's world dragging asks EventSystem::pressTakenByUI / isPointerOverUI). Text typed while an
// input field has the focus goes to it. The back key ends an edit, skips a running video, or
// presses the topmost button marked UIBackKey; otherwise it is left to the game. While a desktop
// rewarded video runs, its overlay takes the pointer instead. It draws every canvas (above them
// the achievement toast, then the video overlay) through the render system's overlays, and
// answers Input's scripted clicks by entity path.
class UiSystem final : public System {
public:
    // Overlay orders: the canvases right after the world, the video above anything else.
    static constexpr int kCanvasOverlayOrder = 0;
    static constexpr int kToastOverlayOrder = 999'999;  // over the menus, under a video
    static constexpr int kAdsOverlayOrder = 1'000'000;

    UiSystem(World& world, const SystemOptions& options);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The world's UI system; nullptr when there is none.
    static UiSystem* current() { return current_; }

    void handleEvent(const SDL_Event& event) override;
    void beginFrame() override;

    bool pointerOverUI() const { return overUI_; }
    bool pressTakenByUI() const { return pressTaken_; }
    UISelectable* hovered() const { return hovered_.get(); }
    UISelectable* pressed() const { return pressed_.get(); }
    UIInputField* focusedField() const { return focused_.get(); }
    // A widget stopped being active and enabled: a press it had is cancelled, so showing it again
    // under a pointer still held does not click it.
    void forget(const UISelectable& widget);
    // Gives the keyboard focus to a field (nullptr: to none); the field that had it ends its edit.
    void focus(UIInputField* field);

    // The topmost graphic catching the pointer at a pixel now, or nullptr.
    const UIGraphic* graphicAt(Vec2 pixel) const;
    // The centre of the widget at a scene path in output pixels; nothing (and an error line
    // naming the path) when there is no such entity, it is inactive or on no canvas.
    std::optional<Vec2> clickPoint(const std::string& path) const;
    // The button the back key would press now: the topmost active, interactable UIBackKey button.
    UISelectable* backKeyTarget() const;

    // Every canvas, in order (the render system calls it after drawing the world).
    void drawCanvases(Painter& painter) const;

private:
    void takeTypedText();
    void routeBack();
    void routePointer();
    void refreshWidgets();
    void setTextInput(bool on);

    static inline UiSystem* current_ = nullptr;

    World& world_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the overlays' check that we still exist
    AdsOverlay ads_;
    AchievementToast toast_;
    Ref<UISelectable> hovered_;
    Ref<UISelectable> pressed_;
    Ref<UIInputField> focused_;
    bool overUI_ = false;
    bool pressTaken_ = false;
    bool textInputOn_ = false;
    std::string typed_;  // since the last frame, for the focused field
    int repeatedBackspaces_ = 0;
};

}  // namespace engine

/*
 * Turns a frame's input into widget actions and draws the canvases. Events only pile up typed text
 * and repeated Backspaces; beginFrame then spends them in a fixed order, so an earlier step can
 * use up input before a later one sees it. The hovered, pressed and focused widgets are the state
 * these steps share. Hit tests, the back key search and drawing each collect the UI tree afresh
 * instead of keeping a list between frames.
 */
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DesktopAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIBackKey.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UISelectable.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiTree.h"

namespace engine {

namespace {

// The widget a graphic belongs to: on its entity or the nearest ancestor inside its canvas.
UISelectable* selectableOf(const UIGraphic& graphic) {
    // A label inside a button resolves to the button. A disabled widget is passed over and the
    // search goes on upwards. The canvas check comes after the widget check, so a widget on the
    // canvas's own entity still counts.
    for (const Entity* e = &graphic.entity(); e; e = e->parent()) {
        if (UISelectable* s = e->getComponent<UISelectable>(); s && s->isActiveAndEnabled()) return s;
        if (e->getComponent<Canvas>()) break;
    }
    return nullptr;
}

void drawLetterbox(Painter& painter, const Canvas& canvas) {
    if (!canvas.letterbox || canvas.letterboxColor.a <= 0.0f) return;
    const Vec2 out = painter.outputSize();
    const Rect r = canvas.space(out).pixelRect();
    const Color c = canvas.letterboxColor;
    // The top and bottom bars take the full width and the side bars only the rect's height, so a
    // translucent colour is not laid twice in the corners. For a 1000x800 output and a 1000x600
    // rect at (0, 100), the first two are 100 high and the side ones have no width.
    painter.fillRect({0.0f, 0.0f, out.x, r.y}, c);
    painter.fillRect({0.0f, r.y + r.h, out.x, out.y - (r.y + r.h)}, c);
    painter.fillRect({0.0f, r.y, r.x, r.h}, c);
    painter.fillRect({r.x + r.w, r.y, out.x - (r.x + r.w), r.h}, c);
}

}  // namespace

UiSystem::UiSystem(World& world, const SystemOptions&) : world_(world) {
    current_ = this;
    if (RenderSystem* render = world.system<RenderSystem>()) {
        // The render system may outlive us while the world shuts down: the overlays check first.
        const std::weak_ptr<int> alive = alive_;
        render->addOverlay(
            [this, alive](Painter& painter) {
                if (!alive.expired()) drawCanvases(painter);
            },
            kCanvasOverlayOrder);
        render->addOverlay(
            [this, alive](Painter& painter) {
                if (!alive.expired()) toast_.draw(painter);
            },
            kToastOverlayOrder);
        render->addOverlay(
            [this, alive](Painter& painter) {
                if (!alive.expired()) ads_.draw(painter);
            },
            kAdsOverlayOrder);
    } else {
        Log::warning("UI: no render system to draw the canvases through");
    }
    // This callback holds a bare `this` without the overlays' alive_ check, so the destructor has
    // to unset it.
    Input::setClickResolver([this](const std::string& path) { return clickPoint(path); });
}

UiSystem::~UiSystem() {
    setTextInput(false);
    Input::setClickResolver({});
    // Another UiSystem may have become the current one since; its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

void UiSystem::handleEvent(const SDL_Event& event) {
    // Text that arrives with no field focused is dropped, so it cannot turn up in a field focused
    // later.
    if (!focused_) return;
    if (event.type == SDL_TEXTINPUT) typed_ += event.text.text;
    // The input system ignores key repeats; holding Backspace should still keep deleting.
    if (event.type == SDL_KEYDOWN && event.key.repeat && event.key.keysym.sym == SDLK_BACKSPACE) ++repeatedBackspaces_;
}

void UiSystem::beginFrame() {
    // Text goes before the back key, so a back press that ends an edit is consumed before
    // routeBack looks. Widget states go last, to show this frame's hover and press.
    takeTypedText();
    routeBack();
    routePointer();
    refreshWidgets();
}

void UiSystem::takeTypedText() {
    UIInputField* field = focused_.get();
    if (field && (!field->isActiveAndEnabled() || !field->interactable)) {
        focus(nullptr);
        field = nullptr;
    }
    // Also covers a focused_ that became empty without a call to focus(nullptr).
    if (!field) setTextInput(false);
    // Both buffers are emptied even when no field takes them, so nothing carries over to the next
    // frame. The clear() matters because a moved-from string has unspecified contents.
    const std::string typed = std::move(typed_);
    typed_.clear();
    const int repeats = std::exchange(repeatedBackspaces_, 0);
    if (!field) return;
    if (!typed.empty()) field->insertText(typed);
    // The first press comes from Input, the repeats from handleEvent: one press and two repeats in
    // a frame make three backspaces. They run after the insertion, so they act on text typed in
    // the same frame too.
    const int backspaces = repeats + (Input::getKeyDown(SDLK_BACKSPACE) ? 1 : 0);
    for (int i = 0; i < backspaces; ++i) field->backspace();
    if (Input::getKeyDown(SDLK_RETURN) || Input::getKeyDown(SDLK_KP_ENTER)) {
        focus(nullptr);
    } else if (Input::backPressed()) {
        // Escape while typing leaves the field; it does not close the menu behind it too.
        Input::consumeBack();
        focus(nullptr);
    }
}

void UiSystem::routeBack() {
    if (!Input::backPressed()) return;
    if (AdsOverlay::showing()) {
        // Back over a video closes it, as its skip control does: a skipped video pays nothing.
        Input::consumeBack();
        if (services::DesktopAds* ads = services::DesktopAds::active()) ads->skip();
        return;
    }
    UISelectable* target = backKeyTarget();
    if (!target) return;
    Input::consumeBack();
    // Runs the button's ordinary click handler without touching hovered_ or pressed_.
    target->onPointerClick();
}

UISelectable* UiSystem::backKeyTarget() const {
    std::vector<UiItem> items;
    UiTree::collectAll(world_, UiLayout::outputSize(), false, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Folded away or squashed flat (a popup scaled to nothing): not on the screen.
        const Rect box = it->placement.pixelBox();
        if (box.w < 1.0f || box.h < 1.0f) continue;
        // A button is found through a graphic on it or below it, so one with no enabled graphic
        // there is not reached. Unlike in selectableOf, the canvas check comes first, so a button
        // on the canvas's own entity is not considered.
        for (const Entity* e = &it->graphic->entity(); e; e = e->parent()) {
            if (e->getComponent<Canvas>()) break;
            const UIBackKey* key = e->getComponent<UIBackKey>();
            UIButton* button = e->getComponent<UIButton>();
            if (key && key->enabled() && button && button->isActiveAndEnabled() && button->interactable) return button;
        }
    }
    return nullptr;
}

void UiSystem::routePointer() {
    const bool down = Input::getPointerDown();
    const bool up = Input::getPointerUp();
    // On the release frame `up` is true and the flag is kept, so the game can still learn that the
    // press was the UI's. It is cleared on the first frame with no press, hold or release.
    if (!down && !up && !Input::getPointer()) pressTaken_ = false;
    const Vec2 output = UiLayout::outputSize();

    if (AdsOverlay::showing()) {
        // The video covers everything: the pointer is over UI and nothing below it is worked.
        ads_.handlePointer(output);
        overUI_ = true;
        if (down) pressTaken_ = true;
        hovered_.reset();
        // With the press dropped, a release after the video has closed does not click the widget
        // that was under it.
        pressed_.reset();
        return;
    }
    ads_.handlePointer(output);

    const UIGraphic* top = UiTree::raycast(world_, output, Input::pointerPosition());
    UISelectable* target = top ? selectableOf(*top) : nullptr;
    overUI_ = top != nullptr;
    hovered_ = target;
    if (down) {
        // A press on a widget that is not interactable still belongs to the UI, but is not
        // remembered, so its release clicks nothing. A press anywhere but on the focused field
        // ends the edit.
        pressTaken_ = overUI_;
        pressed_ = target && target->interactable ? target : nullptr;
        if (focused_ && focused_.get() != target) focus(nullptr);
    }
    // Tested apart from `down`, so a tap that begins and ends within one frame still clicks. The
    // press is let go before the click handler runs, so the handler sees none in progress.
    if (up) {
        UISelectable* pressed = pressed_.get();
        pressed_.reset();
        if (pressed && pressed == target && pressed->interactable) pressed->onPointerClick();
    }
}

void UiSystem::refreshWidgets() {
    const bool held = Input::getPointer();
    for (UISelectable* s : world_.findObjectsOfType<UISelectable>()) {
        const bool isHovered = hovered_ == s;
        const bool isPressed = pressed_ == s;
        UISelectable::State state = UISelectable::State::Normal;
        // While the pointer is held, a pressed widget goes to Normal when the pointer slides off
        // and back to Pressed when it returns. Other widgets under a held pointer stay Normal,
        // since a release there would not click them.
        if (!s->interactable)
            state = UISelectable::State::Disabled;
        else if (isPressed && isHovered)
            state = UISelectable::State::Pressed;
        else if (isHovered && (!held || isPressed))
            state = UISelectable::State::Highlighted;
        s->setState(state);
        s->refresh();
    }
}

// The focus is not touched here: takeTypedText takes it from an inactive field at the next frame.
void UiSystem::forget(const UISelectable& widget) {
    if (pressed_ == &widget) pressed_.reset();
    if (hovered_ == &widget) hovered_.reset();
}

void UiSystem::focus(UIInputField* field) {
    UIInputField* old = focused_.get();
    if (old == field) return;
    // Changed before onEndEdit is raised, so a listener already sees the new focus. Clearing
    // typed_ keeps text meant for the old field out of the new one.
    focused_ = field;
    setTextInput(field != nullptr);
    typed_.clear();
    if (old) {
        static_cast<UISelectable*>(old)->refresh();
        old->onEndEdit.raise(old->text);
    }
    if (field) static_cast<UISelectable*>(field)->refresh();
}

void UiSystem::setTextInput(bool on) {
    // takeTypedText asks for "off" on every frame without a field; this check lets only real
    // changes reach SDL.
    if (on == textInputOn_) return;
    textInputOn_ = on;
    // Brings up the on-screen keyboard on a phone; headless there is no video to ask.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

const UIGraphic* UiSystem::graphicAt(Vec2 pixel) const {
    return UiTree::raycast(world_, UiLayout::outputSize(), pixel);
}

std::optional<Vec2> UiSystem::clickPoint(const std::string& path) const {
    // The skip control has a path of its own, checked before any scene lookup.
    if (path == AdsOverlay::kSkipPath) {
        if (AdsOverlay::showing()) return AdsOverlay::skipButtonRect(UiLayout::outputSize()).center();
        Log::error("UI: cannot click " + path + ": no video is showing");
        return std::nullopt;
    }
    // The active scene wins when both scenes have an entity at this path.
    Entity* e = world_.activeScene().find(path);
    if (!e) e = world_.persistentScene().find(path);
    if (!e) {
        Log::error("UI: cannot click " + path + ": there is no such entity");
        return std::nullopt;
    }
    if (!e->activeInHierarchy()) {
        Log::error("UI: cannot click " + path + ": it is inactive");
        return std::nullopt;
    }
    const std::optional<UiPlacement> placement = UiLayout::place(*e, UiLayout::outputSize());
    if (!placement) {
        Log::error("UI: cannot click " + path + ": it is on no active canvas");
        return std::nullopt;
    }
    return placement->pixelCenter();
}

void UiSystem::drawCanvases(Painter& painter) const {
    const Vec2 output = painter.outputSize();
    std::vector<UiItem> items;
    for (const Canvas* canvas : UiTree::canvases(world_)) {
        // The bars go under this canvas's own graphics but over everything earlier canvases have
        // drawn.
        drawLetterbox(painter, *canvas);
        items.clear();
        UiTree::collect(*canvas, output, true, items);
        for (const UiItem& item : items) item.graphic->draw(painter, item.placement);
    }
}

}  // namespace engine

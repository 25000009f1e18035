/*
 * Connects the UI to the engine in two separate steps. registerUiTypes fills name tables that
 * belong to no world: the look's colours, the values of five enums and the component types.
 * installUi then gives one world the UiSystem that runs its canvases and widgets. A scene that
 * uses these names can only be loaded after the first step.
 */
#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/World.h"
#include "platform/render/Painter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClickMessage.h"
#include "platform/ui/UIFitToText.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PunchOnClick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBackKey.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UiLook.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void registerUiTypes() {
    UiLook::defineColorNames();
    defineEnum<CanvasScaleMode>({{"Fit", CanvasScaleMode::Fit},
                                 {"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight},
                                 {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}});
    defineEnum<UIShape>({{"Rect", UIShape::Rect}, {"RoundedRect", UIShape::RoundedRect}, {"Circle", UIShape::Circle}});
    defineEnum<TextAlign>({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    defineEnum<TextVerticalAlign>({{"Top", TextVerticalAlign::Top},
                                   {"Middle", TextVerticalAlign::Middle},
                                   {"Bottom", TextVerticalAlign::Bottom}});
    // Each string is tied to its value by name, so reordering the enum leaves scenes intact, while
    // changing a string here breaks those that write it as a text's "style". A new style needs its
    // own pair to be reachable that way.
    defineEnum<UITextStyle>({{"Custom", UITextStyle::Custom},
                             {"Title", UITextStyle::Title},
                             {"Heading", UITextStyle::Heading},
                             {"Body", UITextStyle::Body},
                             {"Caption", UITextStyle::Caption},
                             {"Button", UITextStyle::Button}});
    registerComponent<PunchOnClick>();
    registerComponent<ClickMessage>();
    registerComponent<UIFitToText>();
    registerComponent<Canvas>();
    registerComponent<RectTransform>();
    registerComponent<UIImage>();
    registerComponent<UIText>();
    registerComponent<UIButton>();
    registerComponent<UIBackKey>();
    registerComponent<UIToggle>();
    registerComponent<UIInputField>();
    registerComponent<EventSystem>();
}

void installUi(World& world, const SystemOptions& options) {
    // The world takes ownership; the system keeps a reference back to that world, so it must not
    // outlive it.
    world.addSystem(std::make_unique<UiSystem>(world, options));
}

}  // namespace engine

#include <memory>

#include "engine/EngineModules.h"
#include "engine/Reflect.h"
#include "engine/World.h"
#include "render/Painter.h"
#include "ui/Canvas.h"
#include "ui/ClickMessage.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/PunchOnClick.h"
#include "ui/UIBackKey.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIInputField.h"
#include "ui/UIText.h"
#include "ui/UIToggle.h"
#include "ui/UiLook.h"
#include "ui/UiSystem.h"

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
    defineEnum<UITextStyle>({{"Custom", UITextStyle::Custom},
                             {"Title", UITextStyle::Title},
                             {"Heading", UITextStyle::Heading},
                             {"Body", UITextStyle::Body},
                             {"Caption", UITextStyle::Caption},
                             {"Button", UITextStyle::Button}});
    registerComponent<PunchOnClick>();
    registerComponent<ClickMessage>();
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
    world.addSystem(std::make_unique<UiSystem>(world, options));
}

}  // namespace engine

#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

// Keeps `content` shown exactly while `screen` is shown: extras that belong over a screen whose
// template is not theirs (the army shop's tutorial cards over the army popup) live beside it and
// come and go with it. Checked every frame, so they follow one frame behind.
class ShowWithScreen final : public engine::Component {
    ENGINE_COMPONENT(ShowWithScreen, engine::Component)
public:
    engine::Ref<engine::Entity> screen;
    engine::Ref<engine::Entity> content;

    static void reflect(engine::Reflect<ShowWithScreen>& r) {
        r.field("screen", &ShowWithScreen::screen).field("content", &ShowWithScreen::content);
    }

protected:
    void onFrame() override {
        const bool shown = screen && screen->activeInHierarchy();
        if (content && content->activeSelf() != shown) content->setActive(shown);
    }
};

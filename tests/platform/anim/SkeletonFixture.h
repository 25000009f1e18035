#pragma once

#include <string>
#include <vector>

#include "TintProbe.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "support/TestWorld.h"

// A hero with three parts (Body at (0, 1, 0.5), Arm turned 15 degrees, Arm/Hand tinted) whose
// SkeletonAnimation holds the given animations; every event it raises is written to a journal
// as "complete:Attack", "loop:Idle" or "event:Attack/hit".
class SkeletonFixture {
public:
    SkeletonFixture() { engine::registerComponent<TintProbe>(); }

    static std::string heroScene(const std::string& animations, const std::string& defaultAnimation = "") {
        return R"({"entities": [{"name": "Hero",
            "components": [{"type": "SkeletonAnimation", "defaultAnimation": ")" +
               defaultAnimation + R"(", "animations": )" + animations + R"(}],
            "children": [{"name": "Body", "position": [0, 1, 0.5]},
                         {"name": "Arm", "rotation": 15,
                          "children": [{"name": "Hand", "components": [{"type": "TintProbe"}]}]}]}]})";
    }

    // Loads the hero and starts the journal; nullptr when the scene did not build.
    engine::SkeletonAnimation* load(const std::string& animations, const std::string& defaultAnimation = "") {
        if (!tw.loadSceneJson(heroScene(animations, defaultAnimation))) return nullptr;
        hero = tw.world().activeScene().findRoot("Hero");
        auto* skeleton = hero->getComponent<engine::SkeletonAnimation>();
        record(*skeleton);
        return skeleton;
    }

    void record(engine::SkeletonAnimation& skeleton) {
        skeleton.complete.subscribe([this](const std::string& a) { journal.push_back("complete:" + a); });
        skeleton.loopComplete.subscribe([this](const std::string& a) { journal.push_back("loop:" + a); });
        skeleton.event.subscribe(
            [this](const std::string& a, const std::string& e) { journal.push_back("event:" + a + "/" + e); });
    }

    int count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : journal) n += e == entry ? 1 : 0;
        return n;
    }

    engine::Entity& part(const char* path) const { return *hero->findChild(path); }
    TintProbe& hand() const { return *part("Arm/Hand").getComponent<TintProbe>(); }

    testing_support::TestWorld tw;
    engine::Ref<engine::Entity> hero;
    std::vector<std::string> journal;
};

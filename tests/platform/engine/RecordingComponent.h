#pragma once

#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Reflect.h"

// Records every hook the engine calls, with the entity's name, into one shared journal, so a
// test can assert the lifecycle order across several components.
class Recorder final : public engine::Component {
    ENGINE_COMPONENT(Recorder, engine::Component)
public:
    static inline std::vector<std::string>* journal = nullptr;
    static inline bool recordPhysics = false;  // physics steps depend on accumulated time
    std::string label;  // defaults to the entity's name

    static void reflect(engine::Reflect<Recorder>& r) {
        r.field("label", &Recorder::label).message("Ping", &Recorder::Ping);
    }
    void Ping() { note("Ping"); }

protected:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override {
        if (recordPhysics) note("physics");
    }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* hook) {
        if (journal) journal->push_back((label.empty() ? entity().name() : label) + ":" + hook);
    }
};

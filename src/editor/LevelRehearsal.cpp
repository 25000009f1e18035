#include "editor/LevelRehearsal.h"

#include <cmath>

#include "editor/EditorSession.h"
#include "editor/EditorUi.h"
#include "editor/LevelEditorScreen.h"
#include "level/GameManager.h"
#include "platform/engine/App.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "ui/BackKeyHandler.h"

using nlohmann::json;

void LevelRehearsal::reflect(engine::Reflect<LevelRehearsal>& r) { r.field("army", &LevelRehearsal::army)
        .field("wholeLevel", &LevelRehearsal::wholeLevel)
        .field("fromMyLevels", &LevelRehearsal::fromMyLevels); }

LevelRehearsal* LevelRehearsal::current() {
    if (!engine::World::exists()) return nullptr;
    const std::vector<LevelRehearsal*> found = engine::World::current().findObjectsOfType<LevelRehearsal>();
    return found.empty() ? nullptr : found.front();
}

void LevelRehearsal::onStart() {
    using namespace EditorUi;
    BackKeyHandler::leaveBackTo(*this);  // Esc and the back key go back, not to the pause menu
    json ui = canvas("RehearsalUI", 500);  // over the level's own cards
    ui["children"].push_back(button("Back", fromMyLevels ? "My levels" : "Back to editor", rect(0, 0, 12, 12, 220, 56)));
    engine::Entity* built = build(ui, &entity());
    if (!built) return;
    onClick(*built, "Back", [this] { Back(); });
}

void LevelRehearsal::record(const char* kind, bool withPoint) {
    if (!started_) {
        started_ = true;
    }
    const double t = kSceneStartTime + static_cast<double>(engine::Time::frameCount() - startFrame_) / 60.0;
    Recorded e{std::round(t * 1e6) / 1e6, kind};
    if (withPoint) {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        const engine::Vec2 w = cam->screenToWorld(engine::Input::pointerPosition());
        e.hasWorld = true;
        e.x = std::round(w.x * 1e4) / 1e4;
        e.y = std::round(w.y * 1e4) / 1e4;
    }
    // A finger held still adds nothing to the script.
    if (e.pointer == "move" && !events_.empty() && events_.back().hasWorld && events_.back().x == e.x &&
        events_.back().y == e.y)
        return;
    events_.push_back(std::move(e));
}

void LevelRehearsal::onFrame() {
    if (startFrame_ == 0) startFrame_ = engine::Time::frameCount() - 1;
    if (engine::Input::backPressed()) {
        engine::Input::consumeBack();
        Back();
        return;
    }
    if (ended_ || fromMyLevels) return;
    // A press on the editor's own buttons is not part of the level's play.
    if (engine::Input::getPointerDown() && !engine::EventSystem::pressTakenByUI()) record("down", true);
    else if (engine::Input::getPointerUp() && !events_.empty() && events_.back().pointer != "up")
        record("up", false);
    else if (engine::Input::getPointer() && !events_.empty() && events_.back().pointer != "up")
        record("move", true);
}

json LevelRehearsal::replay(bool won) const {
    const double seconds = kSceneStartTime + static_cast<double>(endFrame_) / 60.0 + 3.0;
    json soldiers = json::array();
    for (const std::string& a : army) soldiers.push_back(a);
    json events = json::array();
    for (const Recorded& r : events_) {
        json e{{"t", r.t}, {"pointer", r.pointer}};
        if (r.hasWorld) e["world"] = {r.x, r.y};
        events.push_back(std::move(e));
    }
    return json{{"level", entity().scene() ? entity().scene()->name() : std::string{}},
                {"army", soldiers},
                {"verified", won},
                {"seconds", std::ceil(seconds)},
                {"phaseEnds", json::array()},
                {"events", events}};
}

void LevelRehearsal::onLevelEnded(bool victory) {
    if (ended_) return;
    ended_ = true;
    won_ = victory;
    endFrame_ = static_cast<int>(engine::Time::frameCount() - startFrame_);
    if (fromMyLevels) {
        engine::Log::info(std::string("own level ended: ") + (victory ? "victory" : "defeat"));
        showEnd(victory);
        return;
    }
    if (EditorSession::active()) {
        EditorSession& s = EditorSession::current();
        if (victory && !wholeLevel) {
            s.message = "Won from this phase: play it from phase 1 to verify it";
        } else if (victory) {
            s.verified = true;
            s.replay = replay(true);
            s.verifiedVersion = s.doc.history().version();
            s.message = "Verified: you won your level";
        } else {
            s.message = "Not verified yet: win it in test-play";
        }
    }
    engine::Log::info(std::string("test-play ended: ") + (victory ? "victory, the level is verified" : "defeat"));
    showEnd(victory);
}

void LevelRehearsal::showEnd(bool victory) {
    using namespace EditorUi;
    engine::Entity* ui = entity().findChild("RehearsalUI");
    if (!ui) return;
    json end = panel("End", rect(0.5, 0.5, 0, 0, 560, 260));
    end["children"].push_back(text("Title", victory ? "Victory!" : "Defeat", rect(0.5, 1, 0, -30, 520, 60), 40));
    end["children"].push_back(text("Words",
                                   fromMyLevels ? (victory ? "You beat this level." : "Try it again from My levels.")
                                   : !victory   ? "Win it to verify your level."
                                   : wholeLevel ? "Your level is verified: you won it."
                                                : "Play it from phase 1 to verify it.",
                                   rect(0.5, 1, 0, -100, 520, 60), 22));
    end["children"].push_back(button("Back", fromMyLevels ? "My levels" : "Back to editor", rect(0.5, 0, 0, 24, 300, 64),
                                     "uiButtonAccent", 26));
    if (engine::Entity* built = build(end, ui)) onClick(*built, "Back", [this] { Back(); });
}

void LevelRehearsal::Back() {
    engine::Log::info("test-play: back to the editor");
    engine::App::setFixedFrameTime(std::nullopt);
    engine::Time::setTimeScale(1.0f);
    if (fromMyLevels) LevelEditorScreen::openMyLevels();
    else LevelEditorScreen::openEditor();
}

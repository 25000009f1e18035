/*
 * Builds a scene without playing it and returns the faults found, an empty list meaning none. The
 * JSON becomes an entity tree; load errors are turned into faults and end the work there, and only
 * a scene that isLevel() accepts goes on to LevelCheck. Its run() gathers the active phases once
 * and hands them to the order, puzzle, battle and hazard checks, which append to one shared list.
 * A check that finds a problem carries on with what it can still test, so one pass may report
 * several; having no phase at all ends the run early.
 */
#include "level/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/Global.h"
#include "level/BattleArea.h"
#include "level/CheckpointManager.h"
#include "level/PhaseManager.h"
#include "level/PhaseOrder.h"
#include "level/RewardChest.h"
#include "level/StartBattlePhasePopup.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "puzzle/RopeBridge.h"

namespace {

using Fault = LevelValidator::Fault;

// Enemy templates live where the game manager looks for the goblins.
const std::string kGoblinFolder = "Prefabs/CharacterPrefab/Goblin/";

// Climbs from the entity to its root, putting each parent's name in front: C under B under A gives
// "A/B/C".
std::string pathOf(const engine::Entity& e) {
    std::string path = e.name();
    for (const engine::Entity* p = e.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// A load error reads "file: entity 'A/B': Component.field: problem"; the validator's lines take
// the same facts apart with colons.
Fault faultFromLoadError(const std::string& file, const std::string& error) {
    // The third group is optional and takes one word, or two joined by a dot, that ends in a
    // colon. "a.json: entity 'A/B': Camera.size: too small" splits into a.json, A/B, Camera.size
    // and "too small"; without such a word the field stays empty and the rest is the problem text.
    static const std::regex shape(R"(^(.*?): entity '([^']*)'(?:: ([A-Za-z0-9_]+(?:\.[A-Za-z0-9_]+)?))?: (.*)$)");
    std::smatch m;
    if (std::regex_match(error, m, shape)) {
        Fault f{m[1].str(), m[2].str(), m[3].str(), m[4].str()};
        // The loader names the component of a field it does not know, and the field in the text.
        static const std::regex unknownField(R"re(^no field "([^"]+)"$)re");
        std::smatch field;
        // With "Camera" as the field and the text 'no field "zoom"', the fault ends up on
        // "Camera.zoom". A field that already has a dot is left as it is.
        if (f.field.find('.') == std::string::npos && std::regex_match(f.what, field, unknownField))
            f.field += "." + field[1].str();
        if (f.field.empty() && f.what.rfind("no template at", 0) == 0) f.field = "template";
        return f;
    }
    // An error of another shape is kept whole, less a leading file name, which Fault::line() would
    // otherwise print twice.
    const std::string prefix = file + ": ";
    const std::string what = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    return {file, "", "", what};
}

template <class T>
void collect(engine::Entity& e, std::vector<T*>& out) {
    // A parent is added before its children and siblings follow in their own order, so front() of
    // the result is the first match in tree order. Inactive entities are included; callers that
    // don't want them must filter.
    if (T* c = e.getComponent<T>()) out.push_back(c);
    for (const auto& child : e.children()) collect(*child, out);
}

template <class T>
std::vector<T*> below(engine::Entity& e) {
    std::vector<T*> out;
    collect(e, out);
    return out;
}

class LevelCheck {
public:
    // The root list is held by reference, so it must outlive this object; validateScene() keeps it
    // in a local variable for the whole run.
    LevelCheck(std::string file, std::vector<std::unique_ptr<engine::Entity>>& roots)
        : file_(std::move(file)), roots_(roots) {}

    std::vector<Fault> run() {
        checkCamera();
        std::vector<PhaseManager*> phases;
        for (auto& root : roots_) collect(*root, phases);
        // Looks only at the phase's own active flag, not at those of its parents.
        std::erase_if(phases, [](PhaseManager* p) { return !p->entity().activeSelf(); });
        if (phases.empty()) {
            // The remaining checks measure against phases, so there is nothing left to do. A
            // camera fault found before this is still returned.
            fault("", "PhaseManager", "a level needs at least one phase");
            return faults_;
        }
        checkOrder(phases);
        for (PhaseManager* phase : phases) {
            // Anything that is not PUZZLE is held to the battle rules, the same split PhaseManager
            // makes when it starts a phase.
            if (phase->phaseType == Global::phaseType::PUZZLE) checkPuzzle(phase->entity());
            else checkBattle(phase->entity());
        }
        checkHazards(phases);
        return faults_;
    }

private:
    void fault(const std::string& entity, const std::string& field, const std::string& what) {
        faults_.push_back({file_, entity, field, what});
    }
    void fault(const engine::Entity& e, const std::string& field, const std::string& what) {
        fault(pathOf(e), field, what);
    }

    void checkCamera() {
        // The tag and the Camera must be on the same top-level entity; the first match settles it.
        for (auto& root : roots_)
            if (root->compareTag("MainCamera") && root->getComponent<engine::Camera>()) return;
        fault("", "Camera", "no main camera (an entity tagged \"MainCamera\" with a Camera)");
    }

    // Takes the list by value because it sorts it; the caller's list keeps its scene order.
    void checkOrder(std::vector<PhaseManager*> phases) {
        std::vector<std::string> names;
        for (PhaseManager* p : phases) {
            // Each repeat is reported once against the names before it, so three phases sharing a
            // name give two faults.
            if (std::find(names.begin(), names.end(), p->entity().name()) != names.end())
                fault(p->entity(), "name", "two phases are named \"" + p->entity().name() + "\"");
            names.push_back(p->entity().name());
        }
        // Stable, so phases with equal names stay in scene order and the same scene gives the same
        // faults.
        std::stable_sort(phases.begin(), phases.end(), [](const PhaseManager* a, const PhaseManager* b) {
            return phaseNameLess(a->entity().name(), b->entity().name());
        });
        // Comparing neighbours is enough, since a row that rises at every step rises as a whole.
        // Phases at x 0, 20 and 10 give one fault, on the third; an equal x is a fault too.
        for (std::size_t i = 1; i < phases.size(); ++i) {
            const engine::Entity& before = phases[i - 1]->entity();
            const engine::Entity& after = phases[i]->entity();
            if (after.position().x <= before.position().x)
                fault(after, "position",
                      fmt::format("runs after \"{}\" (phases run in the order of their names) but does not stand "
                                  "to its right",
                                  before.name()));
        }
    }

    // Whether a point the player must see shows with the camera on the phase.
    void checkInView(const engine::Entity& phase, const engine::Entity& e, const std::string& what) {
        // Only x and y count, and a point exactly on the edge passes. With the phase at x 20, a
        // point at 28 is in view, while one at 28.5 is 8.5 away and is reported; the message keeps
        // the sign, so it also tells the side.
        const engine::Vec3 p = e.position(), c = phase.position();
        const float dx = std::abs(p.x - c.x), dy = std::abs(p.y - c.y);
        if (dx > LevelValidator::kViewHalfWidth || dy > LevelValidator::kViewHalfHeight)
            fault(e, "position",
                  fmt::format("the {} is out of the view at 4:3 ({:.2f}, {:.2f} from the phase's centre; the view "
                              "reaches {:.0f}, {:.0f})",
                              what, p.x - c.x, p.y - c.y, LevelValidator::kViewHalfWidth,
                              LevelValidator::kViewHalfHeight));
    }

    // A hazard (an active entity tagged "Trap") plays in the phase whose tree holds it: that phase's
    // end clears it, and no other phase's does. So it must stand under a phase, and in that phase's
    // place: one put under "Phase 1" but standing where "Phase 2" plays is gone before "Phase 2"
    // starts, and one under no phase is never cleared and belongs to no phase.
    void checkHazards(const std::vector<PhaseManager*>& phases) {
        std::vector<engine::Entity*> hazards;
        const std::function<void(engine::Entity&)> walk = [&](engine::Entity& e) {
            // An inactive entity hides everything below it, so hazards under a switched-off phase
            // are not examined.
            if (!e.activeSelf()) return;
            if (e.compareTag("Trap")) {
                hazards.push_back(&e);
                return;  // its parts go with it
            }
            for (const auto& child : e.children()) walk(*child);
        };
        for (auto& root : roots_) walk(*root);
        for (const engine::Entity* hazard : hazards) {
            const PhaseManager* owner = nullptr;
            // The closest ancestor with a PhaseManager owns the hazard. The search starts at the
            // parent, because ClearTraps() walks a phase's children and not the phase entity
            // itself.
            for (const engine::Entity* p = hazard->parent(); p && !owner; p = p->parent())
                owner = p->getComponent<PhaseManager>();
            if (!owner) {
                fault(*hazard, "tag",
                      "a hazard under no phase: no phase's end clears it, so it stays through every phase; put it "
                      "under the phase it plays in");
                continue;
            }
            const float x = hazard->position().x;
            // Starting from the owner and asking for a strictly smaller distance lets the owner
            // win a tie. With phases at x 0 and 20 and a hazard under the first, x 10 passes,
            // while x 12 is 8 from the second and 12 from its owner, so it is reported with -8.00.
            const PhaseManager* nearest = owner;
            for (const PhaseManager* p : phases)
                if (std::abs(p->entity().position().x - x) < std::abs(nearest->entity().position().x - x)) nearest = p;
            if (nearest != owner)
                fault(*hazard, "position",
                      fmt::format("the hazard stands where \"{}\" plays ({:.2f} from its centre) but is under \"{}\", "
                                  "whose end clears it",
                                  nearest->entity().name(), x - nearest->entity().position().x,
                                  owner->entity().name()));
        }
    }

    void checkPuzzle(engine::Entity& phase) {
        const std::vector<RopeBridge*> ropes = below<RopeBridge>(phase);
        if (ropes.empty()) {
            fault(phase, "RopeBridge", "a puzzle phase needs a rope");
        } else {
            // Only the first rope in tree order is checked. A missing part is reported by itself
            // and the other parts are still looked at; the view test runs only for a point that
            // exists.
            RopeBridge& rope = *ropes.front();
            const engine::Entity& e = rope.entity();
            if (!rope.StartPoint) fault(e, "RopeBridge.StartPoint", "the rope has no start point");
            else checkInView(phase, *rope.StartPoint, "rope's start");
            if (!rope.EndPoint) fault(e, "RopeBridge.EndPoint", "the rope has no hook");
            else checkInView(phase, *rope.EndPoint, "hook");
            if (!rope.hookCollider) fault(e, "RopeBridge.hookCollider", "the hook has no collider to grab");
            if (!e.findChild("DeparturePoint")) fault(e, "DeparturePoint", "the soldiers have no departure point");
        }
        const std::vector<CheckpointManager*> checkpoints = below<CheckpointManager>(phase);
        if (checkpoints.empty()) {
            fault(phase, "CheckpointManager", "a puzzle phase needs a checkpoint");
        } else {
            const engine::Entity& e = checkpoints.front()->entity();
            // The expected layer comes from RopeBridge itself, so changing it there changes this
            // check as well.
            if (e.layer() != RopeBridge::checkPointLayer)
                fault(e, "layer", fmt::format("a checkpoint area is on layer {}, not {}", RopeBridge::checkPointLayer,
                                              e.layer()));
            const auto* trigger = e.getComponent<engine::Collider2D>();
            if (!trigger || !trigger->isTrigger()) fault(e, "Collider2D", "the checkpoint area needs a trigger collider");
            if (const engine::Entity* gathered = e.findChild("GartheredPoint"))
                checkInView(phase, *gathered, "checkpoint's gathering point");
            else
                fault(e, "GartheredPoint", "the checkpoint has no gathering point");
            checkInView(phase, e, "checkpoint");
        }
        const std::vector<RewardChest*> chests = below<RewardChest>(phase);
        if (chests.empty()) fault(phase, "RewardChest", "a puzzle phase needs chest gold on the way");
        // Unlike the rope and the checkpoint, every chest is tested, since a phase may hold
        // several.
        for (const RewardChest* chest : chests) checkInView(phase, chest->entity(), "chest");
    }

    void checkBattle(engine::Entity& phase) {
        const std::vector<BattleArea*> areas = below<BattleArea>(phase);
        if (areas.empty()) {
            fault(phase, "BattleArea", "a battle phase needs a battle area");
        } else {
            const BattleArea& area = *areas.front();
            const engine::Entity& e = area.entity();
            if (area.enemyToSpawn.empty()) fault(e, "BattleArea.enemyToSpawn", "a battle needs enemies");
            // The template's name is the enemy's level number, so level 3 is looked up at
            // "Prefabs/CharacterPrefab/Goblin/3". An enemy listed twice without a template is
            // reported twice.
            for (Global::Enemy enemy : area.enemyToSpawn) {
                const std::string path = kGoblinFolder + std::to_string(Global::EnemyEnumToLevel(enemy));
                if (!engine::Resources::loadTemplate(path))
                    fault(e, "BattleArea.enemyToSpawn", "no template at \"" + path + "\"");
            }
            if (!area.armySpawnPos) fault(e, "BattleArea.armySpawnPos", "the soldiers have no place to line up");
            else checkInView(phase, *area.armySpawnPos, "soldiers' line");
            if (!area.enemySpawnPos) fault(e, "BattleArea.enemySpawnPos", "the enemies have no place to line up");
            else checkInView(phase, *area.enemySpawnPos, "enemies' line");
        }
        const std::vector<StartBattlePhasePopup*> popups = below<StartBattlePhasePopup>(phase);
        // A missing popup and a missing button exclude each other here, as front() may be used
        // only on a filled list.
        if (popups.empty()) fault(phase, "StartBattlePhasePopup", "a battle phase needs its start popup");
        else if (!popups.front()->startButton)
            fault(popups.front()->entity(), "StartBattlePhasePopup.startButton", "the popup has no start button");
    }

    std::string file_;
    std::vector<std::unique_ptr<engine::Entity>>& roots_;
    std::vector<Fault> faults_;
};

bool isLevel(const std::string& file, const nlohmann::json& doc) {
    // Either sign is enough: a file name starting with "Level", or the quoted word PhaseManager
    // anywhere in the JSON text. A level saved under another name is thus still checked, and a
    // "Level" file without phases is reported, not skipped.
    if (engine::SceneManager::nameFromPath(file).rfind("Level", 0) == 0) return true;
    return doc.dump().find("\"PhaseManager\"") != std::string::npos;
}

}  // namespace

std::vector<Fault> LevelValidator::validateFile(const std::string& file) {
    nlohmann::json doc;
    std::string error;
    if (!engine::Resources::readJsonFile(file, doc, error)) {
        const std::string prefix = file + ": ";
        return {{file, "", "", error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error}};
    }
    return validateScene(doc, file);
}

std::vector<Fault> LevelValidator::validateScene(const nlohmann::json& doc, const std::string& file) {
    // Owns the built entities until the function returns. Faults hold only strings, so they stay
    // valid afterwards.
    std::vector<std::unique_ptr<engine::Entity>> roots;
    std::vector<std::string> errors;
    if (!engine::SceneLoader::buildScene(doc, file, roots, errors)) {
        std::vector<Fault> faults;
        for (const std::string& e : errors) faults.push_back(faultFromLoadError(file, e));
        // A failed load must not return an empty list, which callers would read as a scene without
        // faults.
        if (faults.empty()) faults.push_back({file, "", "", "the scene does not load"});
        return faults;
    }
    if (!isLevel(file, doc)) return {};
    return LevelCheck(file, roots).run();
}

/*
 * Plays a level from a JSON plan and prints one summary line for it. loadPlan parses the plan into
 * a single shared state; install then adds the component to the world and subscribes to hazard
 * hits. From there onFrame does the work: it records the geometry once, tests for an ending, opens
 * a new record when the level's current phase changes and injects the pointer moves that are due.
 * closePhase fills in a record's result and print writes the line once, so a record with a
 * definite outcome has to be closed before print, which closes an open one itself.
 */
#include "app/LevelProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "characters/Character.h"
#include "hazards/HazardHits.h"
#include "level/CheckpointManager.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "level/PhaseOrder.h"
#include "level/RewardChest.h"
#include "level/StartBattlePhasePopup.h"
#include "platform/engine/App.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Camera.h"
#include "puzzle/RopeBridge.h"

namespace {

using json = nlohmann::json;

// One step of a phase's plan. t counts seconds of unscaled time from the start of the phase and at
// is relative to the phase's centre; Up and Start leave at unused.
struct Move {
    double t = 0.0;
    enum class Kind { Down, Move, Up, Start } kind = Kind::Down;
    engine::Vec2 at{};
};

struct PhaseRecord {
    std::string name;
    std::string type;
    std::uint64_t startFrame = 0;
    double startClock = 0.0;  // the run's clock (unscaled time) when it started
    int soldiers = 0;
    int lost = 0;
    unsigned chests = 0;
    std::map<std::string, int> hazards;
    // Doubles as the mark of an open record: closePhase fills in only a last record that still
    // says "unfinished".
    std::string outcome = "unfinished";
    bool hooked = false;  // the hook rested on the checkpoint at some moment
};

struct Probe {
    bool enabled = false;
    std::map<std::string, std::vector<Move>> plan;
    std::map<std::string, double> stuckAfter;
    std::string stopAfter;
    double seconds = 120.0;
    bool printed = false;
    bool geometryTaken = false;
    json geometry = json::array();
    std::vector<PhaseRecord> phases;
    engine::Ref<PhaseManager> current;
    unsigned chestsAtStart = 0;
    std::size_t nextMove = 0;
    bool fingerDown = false;
    std::string levelName;
    std::uint64_t levelStartFrame = 0;
    engine::Subscription hits;
};

Probe& probe() {
    static Probe p;
    return p;
}

// Makes a position relative to the centre and rounds it to thousandths, so 1.23456 is written as
// 1.235, which trims float noise from the output.
json point(engine::Vec2 p, engine::Vec2 centre) {
    const auto r = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    return json::array({r(p.x - centre.x), r(p.y - centre.y)});
}

std::string scenePath(const engine::Entity& e) {
    std::string path = e.name();
    for (const engine::Entity* p = e.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Name of the nearest entity with a PhaseManager, starting at the entity itself and going up;
// empty when there is none.
std::string phaseNameOf(const engine::Entity& e) {
    for (const engine::Entity* p = &e; p; p = p->parent())
        if (p->getComponent<PhaseManager>()) return p->name();
    return "";
}

// Counts list entries that still resolve, have a Character and are not marked dead. A soldier at
// zero health counts until Character::OnDead sets isDead.
int soldiersAlive(const LevelManager& lm) {
    int n = 0;
    for (const auto& s : lm.armyList) {
        if (!s) continue;
        const Character* c = s->getComponent<Character>();
        if (c && !c->isDead) ++n;
    }
    return n;
}

// The walk stops at an inactive entity and at a tagged one, so parts below a trap are not listed
// as traps of their own.
void collectHazards(engine::Entity& e, std::vector<engine::Entity*>& out) {
    if (!e.activeSelf()) return;
    if (e.compareTag("Trap")) {
        out.push_back(&e);
        return;
    }
    for (const auto& child : e.children()) collectHazards(*child, out);
}

// Trap-tagged entities and trigger colliders add no outline, yet their children are still
// searched; an inactive entity hides its whole subtree.
void collectSolids(engine::Entity& e, int layer, engine::Vec2 centre, json& out) {
    if (!e.activeSelf()) return;
    if (e.layer() == layer && !e.compareTag("Trap")) {
        if (const auto* poly = e.getComponent<engine::PolygonCollider2D>(); poly && !poly->isTrigger()) {
            json outline = json::array();
            for (engine::Vec2 p : poly->points()) outline.push_back(point(e.transformPoint(p + poly->offset()), centre));
            out.push_back(outline);
        }
    }
    for (const auto& child : e.children()) collectSolids(*child, layer, centre, out);
}

// Gives everything but the phase's own centre relative to that centre, which makes phases at
// different places in the level comparable. Anchor, hook, checkpoint and zone appear only if the
// phase has them.
json phaseGeometry(PhaseManager& phase) {
    engine::Entity& e = phase.entity();
    const engine::Vec2 centre = e.position().xy();
    json g = {{"name", e.name()},
              {"type", phase.phaseType == Global::phaseType::PUZZLE ? "PUZZLE" : "BATTLE"},
              {"centre", point(centre, {})}};
    if (RopeBridge* rope = e.getComponentInChildren<RopeBridge>()) {
        if (rope->StartPoint) g["anchor"] = point(rope->StartPoint->position().xy(), centre);
        if (rope->EndPoint) g["hook"] = point(rope->EndPoint->position().xy(), centre);
    }
    if (CheckpointManager* checkpoint = e.getComponentInChildren<CheckpointManager>()) {
        engine::Entity& c = checkpoint->entity();
        g["checkpoint"] = point(c.position().xy(), centre);
        if (const auto* box = c.getComponent<engine::BoxCollider2D>()) {
            const engine::Vec2 half = box->size() * 0.5f, o = box->offset();
            json zone = json::array();
            // A box of size 4 by 2 has half extents 2 and 1, so the corners start at (-2, -1) and
            // (2, -1). Each is offset, then transformed, so a turned or scaled checkpoint keeps
            // its true outline.
            for (engine::Vec2 corner : {engine::Vec2{-half.x, -half.y}, engine::Vec2{half.x, -half.y},
                                        engine::Vec2{half.x, half.y}, engine::Vec2{-half.x, half.y}})
                zone.push_back(point(c.transformPoint(corner + o), centre));
            g["zone"] = zone;
        }
    }
    json solids = json::array();
    collectSolids(e, engine::LayerMask::NameToLayer("SolidGround"), centre, solids);
    g["solids"] = solids;
    std::vector<engine::Entity*> hazards;
    for (const auto& child : e.children()) collectHazards(*child, hazards);
    json hz = json::array();
    for (const engine::Entity* h : hazards) hz.push_back({{"name", h->name()}, {"at", point(h->position().xy(), centre)}});
    g["hazards"] = hz;
    json chests = json::array();
    // Chests are looked up in the whole world and matched by phase name, so phase names have to be
    // unique within a level.
    for (RewardChest* chest : engine::World::current().findObjectsOfType<RewardChest>())
        if (phaseNameOf(chest->entity()) == e.name()) chests.push_back(point(chest->entity().position().xy(), centre));
    g["chests"] = chests;
    return g;
}

// Returns an empty string on success, or a description of the first bad move. Moves before the bad
// one are already in out by then, which is why loadPlan reads into a local list and stores it only
// on success.
std::string readMoves(const json& list, std::vector<Move>& out) {
    if (!list.is_array()) return "the moves of a phase are a list";
    double last = 0.0;
    for (const json& m : list) {
        if (!m.is_object() || !m.contains("t") || !m["t"].is_number()) return "a move needs its time \"t\"";
        Move move;
        move.t = m["t"].get<double>();
        // Equal times pass, so several moves may share a moment; since last begins at 0, a
        // negative time is refused as well.
        if (!std::isfinite(move.t) || move.t < last) return "moves are listed in time order, t from 0";
        last = move.t;
        const auto readAt = [&](const char* key) {
            const json& p = m[key];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
            move.at = {p[0].get<float>(), p[1].get<float>()};
            return std::isfinite(move.at.x) && std::isfinite(move.at.y);
        };
        if (m.contains("down")) {
            move.kind = Move::Kind::Down;
            if (!readAt("down")) return "\"down\" is [x, y]";
        } else if (m.contains("move")) {
            move.kind = Move::Kind::Move;
            if (!readAt("move")) return "\"move\" is [x, y]";
        } else if (m.contains("up")) {
            move.kind = Move::Kind::Up;
        } else if (m.contains("start")) {
            move.kind = Move::Kind::Start;
        } else {
            return "a move is \"down\", \"move\", \"up\" or \"start\"";
        }
        out.push_back(move);
    }
    return {};
}

engine::Vec2 toScreen(engine::Vec2 world) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->worldToScreen({world.x, world.y, 0.0f}) : world;
}

void lift() {
    Probe& p = probe();
    if (p.fingerDown) engine::Input::injectPointerUp();
    p.fingerDown = false;
}

// Gives the last record its outcome, losses and chests; one that already has a definite outcome is
// left alone. With 5 soldiers at the start and 3 alive, lost becomes 2. Without a level manager,
// lost and chests keep their zeros.
void closePhase(LevelManager* lm, const std::string& outcome) {
    Probe& p = probe();
    if (p.phases.empty() || p.phases.back().outcome != "unfinished") return;
    PhaseRecord& r = p.phases.back();
    r.outcome = outcome;
    if (lm) {
        r.lost = r.soldiers - soldiersAlive(*lm);
        r.chests = lm->chestPicked - p.chestsAtStart;
    }
}

void print(const std::string& outcome, LevelManager* lm) {
    Probe& p = probe();
    if (p.printed) return;
    p.printed = true;
    // Only a record still open is affected; the victory, stuck and stopped paths have closed
    // theirs by now. Closing as "unfinished" still fills in the losses and chests so far.
    closePhase(lm, outcome == "defeat" ? "lost" : "unfinished");
    json phases = json::array();
    for (const PhaseRecord& r : p.phases)
        phases.push_back({{"name", r.name},
                          {"type", r.type},
                          {"startFrame", r.startFrame},
                          {"startClock", r.startClock},
                          {"soldiers", r.soldiers},
                          {"lost", r.lost},
                          {"chests", r.chests},
                          {"hazards", r.hazards},
                          {"outcome", r.outcome},
                          {"hooked", r.hooked}});
    const json line = {{"level", p.levelName},
                       {"outcome", outcome},
                       {"frames", engine::Time::frameCount() - p.levelStartFrame},
                       {"levelStartFrame", p.levelStartFrame},
                       {"survivors", lm ? soldiersAlive(*lm) : 0},
                       {"geometry", p.geometry},
                       {"phases", phases}};
    std::printf("probe %s\n", line.dump().c_str());
    std::fflush(stdout);
}

}  // namespace

// Sets enabled only after the last check, so a rejected plan leaves the probe off. Each section is
// optional, and one left out keeps its default.
std::string LevelProbe::loadPlan(const std::string& file) {
    json doc;
    std::string error;
    if (!engine::Resources::readJsonFile(file, doc, error)) return error;
    if (!doc.is_object()) return file + ": a plan is an object";
    Probe& p = probe();
    if (doc.contains("phases")) {
        if (!doc["phases"].is_object()) return file + ": \"phases\" maps phase names to moves";
        for (const auto& [name, moves] : doc["phases"].items()) {
            std::vector<Move> list;
            if (std::string err = readMoves(moves, list); !err.empty()) return file + ": " + name + ": " + err;
            p.plan[name] = std::move(list);
        }
    }
    if (doc.contains("stopAfter")) {
        if (!doc["stopAfter"].is_string()) return file + ": \"stopAfter\" is a phase name";
        p.stopAfter = doc["stopAfter"].get<std::string>();
    }
    if (doc.contains("stuckAfter")) {
        if (!doc["stuckAfter"].is_object()) return file + ": \"stuckAfter\" maps phase names to seconds";
        for (const auto& [name, value] : doc["stuckAfter"].items()) {
            if (!value.is_number()) return file + ": stuckAfter: " + name + ": seconds";
            p.stuckAfter[name] = value.get<double>();
        }
    }
    if (doc.contains("seconds")) {
        if (!doc["seconds"].is_number() || !(doc["seconds"].get<double>() > 0.0)) return file + ": \"seconds\" is a time";
        p.seconds = doc["seconds"].get<double>();
    }
    p.enabled = true;
    return {};
}

bool LevelProbe::enabled() { return probe().enabled; }

void LevelProbe::install() {
    engine::Entity& e = engine::World::current().createEntity("LevelProbe");
    e.markPersistent();
    e.addComponent<LevelProbe>();
    probe().hits = HazardHits::touched().subscribe([](const engine::Entity& hazard, const Character& soldier) {
        Probe& p = probe();
        // Hits before the first record and on characters outside the player's army are dropped.
        // The rest count towards the phase being played, even when the hazard belongs to another,
        // which is why the key names its owner.
        if (p.phases.empty() || soldier.selfFaction != GameManager::Faction::PlayerArmy) return;
        const std::string owner = phaseNameOf(hazard);
        ++p.phases.back().hazards[(owner.empty() ? "" : owner + "/") + hazard.name()];
    });
}

void LevelProbe::onDestroy() {
    // The run stopped before the level ended and before the plan's time was up.
    if (probe().enabled && !probe().printed) print("unfinished", nullptr);
}

// The order matters: geometry, time limit, victory, defeat, phase change, stuck, then due moves.
// An ending prints and returns before the later steps, so the time limit wins over a victory seen
// on the same frame.
void LevelProbe::onFrame() {
    Probe& p = probe();
    if (p.printed || !GameManager::hasInstance()) return;
    LevelManager* lm = GameManager::Instance().currentLevelManager.get();
    if (!lm || !lm->currentPhaseManager) return;
    // Taken once, on the first frame with a current phase and before the probe injects a move, so
    // its own play cannot have changed what is recorded.
    if (!p.geometryTaken) {
        p.geometryTaken = true;
        p.levelName = lm->entity().scene() ? lm->entity().scene()->name() : "";
        p.levelStartFrame = lm->startFrame;
        std::vector<PhaseManager*> phases = engine::World::current().findObjectsOfType<PhaseManager>();
        std::stable_sort(phases.begin(), phases.end(), [](const PhaseManager* a, const PhaseManager* b) {
            return phaseNameLess(a->entity().name(), b->entity().name());
        });
        for (PhaseManager* phase : phases) p.geometry.push_back(phaseGeometry(*phase));
    }

    // Frames are counted as sixtieths of a second, whatever the real pace. With 90 seconds, frame
    // 5400 still passes and frame 5401 ends the run.
    if (static_cast<double>(engine::Time::frameCount() - p.levelStartFrame) / 60.0 > p.seconds) {
        print("unfinished", lm);
        engine::App::requestQuit();
        return;
    }
    if (lm->victory) {
        // Closed first, or print would leave the last phase as unfinished.
        closePhase(lm, "completed");
        print("victory", lm);
        engine::App::requestQuit();
        return;
    }
    if (soldiersAlive(*lm) == 0 && !p.phases.empty()) {
        print("defeat", lm);
        engine::App::requestQuit();
        return;
    }

    PhaseManager* phase = lm->currentPhaseManager.get();
    if (phase != p.current.get()) {
        // Looks at the record of the phase that just ended, so it has to come before the new
        // record is pushed.
        const bool stop = !p.phases.empty() && p.phases.back().name == p.stopAfter;
        closePhase(lm, "completed");
        lift();
        if (stop) {
            print("stopped", lm);
            engine::App::requestQuit();
            return;
        }
        p.current = phase;
        PhaseRecord r;
        r.name = phase->entity().name();
        r.type = phase->phaseType == Global::phaseType::PUZZLE ? "PUZZLE" : "BATTLE";
        r.startFrame = engine::Time::frameCount() - p.levelStartFrame;
        r.startClock = engine::Time::unscaledTime();
        r.soldiers = soldiersAlive(*lm);
        p.phases.push_back(r);
        p.chestsAtStart = lm->chestPicked;
        p.nextMove = 0;
    }

    // Once set, this stays set: the hook may leave the checkpoint again without the phase counting
    // as stuck.
    if (phase->rope && phase->rope->isReadyToMove()) p.phases.back().hooked = true;
    // The phase's clock as of the next frame, the one a move made now is taken in on: the same
    // clock an input script runs on, so recorded moves land on the frames they were recorded on.
    const double since =
        engine::Time::unscaledTime() + engine::Time::unscaledDeltaTime() - p.phases.back().startClock;
    // Only a phase with its own limit can be stuck: with 6.5, it ends on the first frame whose
    // clock is past 6.5 seconds while hooked is still false.
    if (const auto stuck = p.stuckAfter.find(phase->entity().name());
        stuck != p.stuckAfter.end() && !p.phases.back().hooked && since > stuck->second) {
        closePhase(lm, "stuck");
        print("stuck", lm);
        engine::App::requestQuit();
        return;
    }
    const auto it = p.plan.find(phase->entity().name());
    if (it == p.plan.end()) return;
    const std::vector<Move>& moves = it->second;
    const engine::Vec2 centre = phase->entity().position().xy();
    // Plays the moves that are due, several in one frame if need be, so a long frame skips none.
    // The small tolerance lets a move at 0.6 go out when rounding leaves the clock at 0.5999999.
    while (p.nextMove < moves.size() && moves[p.nextMove].t <= since + 1e-6) {
        const Move& m = moves[p.nextMove++];
        switch (m.kind) {
            case Move::Kind::Down:
                if (p.fingerDown) engine::Input::injectPointerUp();
                engine::Input::injectPointerDown(toScreen(centre + m.at));
                p.fingerDown = true;
                break;
            case Move::Kind::Move:
                engine::Input::injectPointerMove(toScreen(centre + m.at));
                break;
            case Move::Kind::Up:
                lift();
                break;
            case Move::Kind::Start:
                // A click on the button, as a player's (and an input script's) is.
                if (phase->battlePopup)
                    if (auto* popup = phase->battlePopup->getComponent<StartBattlePhasePopup>();
                        popup && popup->startButton)
                        engine::Input::injectClick(scenePath(popup->startButton->entity()));
                break;
        }
    }
}

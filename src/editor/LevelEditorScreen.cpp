/*
 * Runs the level editor and the list of saved levels on one scene; a flag set before that scene
 * loads tells onStart which of the two to build. A button, key or drag changes the document of the
 * shared EditorSession, and refreshAll then rebuilds the drawn level, the faults, the marks and
 * the panels from it, so what is on screen is derived from the document and not the other way
 * round. While a drag is under way just the marks follow the document, and the level is rebuilt on
 * release. Test-play writes a changed copy of the scene to a file and loads that. The session
 * outlives the screen, which is why pasting, importing and leaving save the current level before
 * another takes its place.
 */
#include "editor/LevelEditorScreen.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>

#include "editor/EditorSession.h"
#include "editor/EditorUi.h"
#include "editor/LevelRehearsal.h"
#include "editor/MyLevels.h"
#include "level/GameManager.h"
#include "level/LevelValidator.h"
#include "platform/engine/App.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Clipboard.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "puzzle/RopeBridge.h"
#include "ui/UiManager.h"

using nlohmann::json;
using engine::Vec2;
using namespace EditorUi;

namespace {

// Step of the snapping grid in level units, counted from the phase's origin and not from the
// world's.
constexpr float kGrid = 0.25f;
// Radius of a handle in level units at zoom 1. It is divided by the zoom both when drawn and when
// hit, so a dot keeps its size on the screen.
constexpr float kHandleRadius = 0.3f;
// Measured on the unscaled clock, because the editor holds the time scale at 0 and scaled time
// would stand still.
constexpr double kAutosaveSeconds = 60.0;
// The camera's size is 6 / zoom, so these limits let it run from 15 (0.4, far out) down to 2 (3.0,
// close in).
constexpr float kLeastZoom = 0.4f;
constexpr float kMostZoom = 3.0f;

// The screen's measures, in units of the 1280x720 canvas.
constexpr double kTextUnits = 22;  // the game's smallest readable text
constexpr double kMargin = 8;
constexpr double kGap = 6;
constexpr double kBarHeight = 44;
constexpr double kPaletteWidth = 216;
constexpr double kInspectorWidth = 340;
// The inspector's width less 8 units at either side: 340 - 16 = 324. The button rows start at x =
// 8 to match.
constexpr double kRowWidth = kInspectorWidth - 16;

// How the screen opens next time it is built (set before the scene loads).
bool& openAsMyLevels() {
    // A static and not a member: the screen that sets it is gone by the time the next one reads it
    // in onStart.
    static bool flag = false;
    return flag;
}

// Two decimals at most, without idle zeros: 1.50 gives "1.5" and 2.00 gives "2". The dot stops the
// loop, so 100.00 becomes "100." and then "100", keeping the zeros before it.
std::string fmtNumber(double v) {
    std::string s = fmt::format("{:.2f}", v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Reads the first two numbers of an array. Anything else gives a default Vec2, so a badly formed
// point in a hand-edited file does not throw here.
Vec2 vec2Of(const json& j) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return {};
    return {j[0].get<float>(), j[1].get<float>()};
}

// Turns counter-clockwise for positive degrees: (1, 0) by 90 gives (0, 1). toWorld and toLocal
// call it with opposite signs to undo each other.
Vec2 rotate(Vec2 v, float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// Counts the edges a ray from p towards +x crosses; an odd count means inside. For the square
// (0,0) (2,0) (2,2) (0,2) and p = (1, 1), the right edge alone is crossed, so p is inside. Fewer
// than three corners enclose nothing.
bool insidePolygon(const json& points, Vec2 p) {
    if (!points.is_array() || points.size() < 3) return false;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the edge that closes the polygon is
    // tested as well.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 a = vec2Of(points[i]), b = vec2Of(points[j]);
        // One end must be strictly above p and the other not, so a corner exactly at p's height is
        // not counted twice. A level edge fails this first test, and the division by the
        // difference in height is then not reached.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y + 1e-12f) + a.x))
            inside = !inside;
    }
    return inside;
}

// The outline a piece is picked by: its own polygon field, else its template's collider.
json outlineOf(const json& piece) {
    const PieceField::Target collider{"", "PolygonCollider2D", "points"};
    return PieceFields::read(piece, collider);
}

// The validator's words, turned to what a player making a level can act on.
std::string plainWords(const std::string& what) {
    // Matched by the whole text, so these keys have to follow the validator's wording letter for
    // letter. A sentence that no longer matches falls through to the general handling below.
    static const std::pair<const char*, const char*> table[] = {
        {"a puzzle phase needs a rope", "Add the rope: its anchor and the hook's start (Rope + hook)"},
        {"a puzzle phase needs a checkpoint", "Add a checkpoint where the soldiers must arrive"},
        {"a puzzle phase needs chest gold on the way", "Add a chest on the soldiers' way"},
        {"a battle needs enemies", "Add goblins to the battle"},
        {"a level needs at least one phase", "Add a phase"},
    };
    for (const auto& [from, to] : table)
        if (what == from) return to;
    // Takes the thing's name from between "the " and " is out": in "the rope is out of the view"
    // these are found at 0 and 8, so substr(4, 4) gives "rope".
    if (what.find("out of the view") != std::string::npos) {
        const std::size_t the = what.find("the ");
        const std::size_t is = what.find(" is out");
        if (the != std::string::npos && is != std::string::npos)
            return "The " + what.substr(the + 4, is - the - 4) + " is off the screen on narrow phones: move it nearer the middle";
        return "This is off the screen on narrow phones: move it nearer the middle";
    }
    // An empty text is returned as it is, since substr(1) of an empty string would throw.
    return what.empty() ? what : std::string(1, static_cast<char>(std::toupper(what[0]))) + what.substr(1);
}

// A text field of a JSON object, "" when it is missing or not a text (a file edited by hand).
std::string nameOf(const json& j, const char* key = "name") {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// A goblin by its level: "GoblinSword3" and "Prefabs/CharacterPrefab/Goblin/3" are both "3".
std::string shortName(const json& kind) {
    // The path is cut off before the prefix is looked for, so both spellings end at the same short
    // form. A value that is not a text shows as "?" and does not stop the panel from being built.
    if (!kind.is_string()) return "?";
    std::string s = kind.get<std::string>();
    if (const std::size_t slash = s.rfind('/'); slash != std::string::npos) s = s.substr(slash + 1);
    // 11 is the length of "GoblinSword"; what follows it is the level.
    if (s.rfind("GoblinSword", 0) == 0) s = s.substr(11);
    return s;
}

}  // namespace

// Makes these three actions reachable by name. The buttons built in this screen do not need that:
// they call the methods through lambdas.
void LevelEditorScreen::reflect(engine::Reflect<LevelEditorScreen>& r) {
    r.message("Undo", &LevelEditorScreen::Undo).message("Redo", &LevelEditorScreen::Redo).message("Play", &LevelEditorScreen::Play);
}

std::string LevelEditorScreen::scenePath() { return engine::App::defaultAssetsDir() + "/scenes/Editor.json"; }

// The flag is set before the load because onStart of the screen in the new scene reads it to
// choose what to build. The session is left as it is, so callers that want another level prepare
// it first.
void LevelEditorScreen::openEditor() {
    openAsMyLevels() = false;
    GameManager::Instance().LoadScene(scenePath());
}

// Same scene as the editor with the flag the other way. It saves nothing itself; the editor's "My
// levels" button saves before calling it.
void LevelEditorScreen::openMyLevels() {
    openAsMyLevels() = true;
    GameManager::Instance().LoadScene(scenePath());
}

// Opens a level file from outside as a new, unsaved level. The file is read and checked before a
// session is started, so one that cannot be read or understood leaves the current session alone
// and returns false with `error`.
bool LevelEditorScreen::openFile(const std::string& file, std::string& error) {
    std::string text;
    if (!MyLevels::readText(file, text, error)) return false;
    // A level scene or a shared level file: read as a stranger's, bounded and checked.
    const std::optional<LevelShare::Package> p = LevelShare::readFile(text, error);
    if (!p) {
        error = file + ": " + error;
        return false;
    }
    EditorSession::start();
    EditorSession& s = EditorSession::current();
    if (!s.doc.open(p->scene, error)) return false;
    // The replay itself is checked before the level counts as verified; that the file carries one
    // is not enough.
    if (MyLevels::verified(p->replay)) {
        s.verified = true;
        s.replay = p->replay;
    }
    // A level opened from a file is a copy: the file itself is never written.
    const std::string stem = p->name == "Shared level" ? std::filesystem::path(file).stem().string() : p->name;
    // The level's name also names files, so characters other than letters, digits, space, "-" and
    // "_" become spaces, and the text is cut to 30 and trimmed at the end. "Rock/Valley!" becomes
    // "Rock Valley" and then "Rock Valley copy", which freeName gets as the name to start from.
    std::string base;
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char c : stem) base += (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_') ? c : ' ';
    if (base.size() > 30) base.resize(30);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    s.name = MyLevels::freeName(base.empty() ? "My level" : base + " copy");
    // The largest 64-bit value marks a level not yet saved: autosave compares it with the
    // history's version, finds them different and writes the level even if nothing was edited.
    s.savedVersion = static_cast<std::uint64_t>(-1);
    return true;
}

// ---- building -----------------------------------------------------------------------------------

void LevelEditorScreen::onStart() {
    engine::Time::setTimeScale(0.0f);  // the level is drawn, not played: nothing moves
    // Play sets a fixed frame time of 1/60 for the test; coming back here takes it off again.
    engine::App::setFixedFrameTime(std::nullopt);
    myLevels_ = openAsMyLevels();
    // The level's own interface (pause button, tutorial cards) is not the editor's.
    UiManager::Instance().HideCurrentMenu();
    EditorSession& s = EditorSession::current();
    // A session without a name is one that has not been given a level to continue, so it gets a
    // free name and the mark of a level not yet saved.
    if (s.name.empty()) {
        s.name = MyLevels::freeName("My level");
        s.savedVersion = static_cast<std::uint64_t>(-1);
    }
    // The minute starts when the screen opens, so time spent in test-play does not set off an
    // autosave on the first frame.
    s.lastAutosave = engine::Time::unscaledTime();
    // std::clamp needs its upper limit not to be below the lower, so this relies on the document
    // holding at least one phase.
    s.phase = std::clamp(s.phase, 0, s.doc.phaseCount() - 1);
    if (myLevels_) buildMyLevels();
    else {
        buildUi();
        refreshAll();
    }
}

// Gives the next scene what this one took: running time and the gold counter. The forced save
// still skips a level whose version is already saved, so leaving through a button that saved does
// not write it twice.
void LevelEditorScreen::onDestroy() {
    engine::Time::setTimeScale(1.0f);
    for (auto& e : hiddenHud_)
        if (e) e->setActive(true);
    // Leaving the editor, or the window closing: what was made is kept.
    if (!myLevels_ && EditorSession::active()) autosave(true);
}

// Describes the whole interface as JSON, builds it in one go and then hooks the actions up by
// button name. The ids in the tables below are therefore what onClick and refreshPanels look for:
// one changed here has to change there too.
void LevelEditorScreen::buildUi() {
    json ui = canvas("EditorUI", 20);
    ui["components"].push_back({{"type", "EventSystemInitial"}});
    json& c = ui["children"];
    // Every word of the editor is at least the game's readable size (22 units: 8 px on a 480x320
    // phone), so the bars are laid out for those widths: leaving, history, playing and saving on
    // top with what the editor last said beside them; the phases below; the zoom at the view's
    // corner, the palette on the left, the selected piece's panel on the right, the faults at the
    // bottom between them.
    const std::pair<const char*, const char*> top[] = {{"Menu", "Menu"}, {"Undo", "Undo"}, {"Redo", "Redo"},
                                                        {"Snap", "Snap"}, {"Play", "Play"}, {"Save", "Save"},
                                                        {"Levels", "My levels"}, {"Share", "Share"}};
    // x walks along the bar and ends where the status text may begin: 8 of margin, 792 of buttons
    // and 8 gaps of 6 make 848.
    double x = kMargin;
    for (const auto& [id, words] : top) {
        const std::string name = id;
        const double w = name == "Levels" ? 130 : name == "Snap" ? 128 : name == "Undo" || name == "Redo" ? 100
                       : name == "Share" ? 90 : name == "Menu" ? 84 : 80;
        c.push_back(button(name, words, rect(0, 1, x, -kMargin, w, kBarHeight), name == "Play" ? "uiButtonAccent" : "uiButton"));
        x += w + kGap;
    }
    // Takes what the buttons left of the bar: 1280 - 848 - 8 - 4 = 420 units. A wider button above
    // makes this text narrower.
    c.push_back(text("Status", "", rect(1, 1, -kMargin, -4, 1280 - x - kMargin - 4, 62), kTextUnits, "Right"));
    const std::pair<const char*, const char*> phase[] = {{"PrevPhase", "<"}, {"PhaseName", ""}, {"NextPhase", ">"},
                                                          {"AddPuzzle", "+ Puzzle"}, {"AddBattle", "+ Battle"},
                                                          {"PhaseLeft", "Move <"}, {"PhaseRight", "Move >"},
                                                          {"DeletePhase", "Delete phase"}, {"Theme", "Theme"}};
    x = kMargin;
    // Measured down from the top edge, so lower is more negative: -8 - 44 - 6 = -58 for the row of
    // phases.
    const double phaseY = -kMargin - kBarHeight - kGap;
    for (const auto& [id, words] : phase) {
        const std::string name = id;
        const double w = name == "PrevPhase" || name == "NextPhase" ? 44
                         : name == "PhaseName"                       ? 236
                         : name == "DeletePhase"                     ? 180
                         : name == "PhaseLeft" || name == "PhaseRight" ? 104
                                                                     : 120;
        c.push_back(button(name, words, rect(0, 1, x, phaseY, w, kBarHeight)));
        x += w + kGap;
    }
    // -58 - 44 - 6 = -108, which leaves the two side panels 720 - 108 - 8 = 604 units of height.
    const double below = phaseY - kBarHeight - kGap;  // where the panels start
    // 116 further left than Zoom +: that button's width of 110 and one gap of 6.
    c.push_back(button("ZoomOut", "Zoom -", rect(1, 1, -kMargin - kInspectorWidth - kGap - 116, below, 110, 40)));
    c.push_back(button("ZoomIn", "Zoom +", rect(1, 1, -kMargin - kInspectorWidth - kGap, below, 110, 40)));
    c.push_back(panel("Palette", rect(0, 1, kMargin, below, kPaletteWidth, 720 + below - kMargin)));
    c.push_back(panel("Inspector", rect(1, 1, -kMargin, below, kInspectorWidth, 720 + below - kMargin)));
    // What the side panels leave in the middle: 1280 - 28 - 216 - 340 = 696 units, of which the
    // text takes 680.
    const double between = 1280 - 2 * (kMargin + kGap) - kPaletteWidth - kInspectorWidth;
    c.push_back(text("Faults", "", rect(0, 0, kMargin + kPaletteWidth + kGap + 8, 6, between - 16, 112), kTextUnits,
                     "Left", "white"));
    // Lines the words up with the bottom edge, so one line sits low and a second pushes up. The
    // index relies on text() putting the component that takes this field second in its list.
    c.back()["components"][1]["verticalAlignment"] = "Bottom";
    engine::Entity* built = build(ui, &entity());
    // Without an interface ui_ keeps its old value, and refreshPanels returns early while that is
    // null.
    if (!built) return;
    ui_ = built;
    // Many handlers below keep this reference, so current() has to go on naming the same object
    // while the screen stands, also across the start() in openImported.
    EditorSession& s = EditorSession::current();
    onClick(*built, "Menu", [this] { BackToMenu(); });
    onClick(*built, "Undo", [this] { Undo(); });
    onClick(*built, "Redo", [this] { Redo(); });
    onClick(*built, "Snap", [this, &s] {
        s.snap = !s.snap;
        refreshPanels();
    });
    // 1 / 1.25 and 1.25 cancel out, so one press of each button returns to the same zoom unless a
    // limit in setZoom cut one short.
    onClick(*built, "ZoomOut", [this, &s] { setZoom(s.zoom / 1.25f); });
    onClick(*built, "ZoomIn", [this, &s] { setZoom(s.zoom * 1.25f); });
    onClick(*built, "Play", [this] { Play(); });
    onClick(*built, "Save", [this] { Save(); });
    onClick(*built, "Share", [this] {
        shareOpen_ = !shareOpen_;
        // The selection goes first, because refreshPanels closes the share panel whenever a piece
        // is selected.
        EditorSession::current().selected = -1;
        refreshMarks();
        refreshPanels();
    });
    onClick(*built, "Levels", [this] {
        // Saved before the change of scene, because the list is read from the saved levels and
        // would otherwise show this one as it was.
        autosave(true);
        openMyLevels();
    });
    // The arrows need no check of their own: ShowPhase ignores an index below 0 or past the last
    // phase.
    onClick(*built, "PrevPhase", [this, &s] { ShowPhase(s.phase - 1); });
    onClick(*built, "NextPhase", [this, &s] { ShowPhase(s.phase + 1); });
    for (const auto& [id, type] : {std::pair<const char*, const char*>{"AddPuzzle", "PUZZLE"}, {"AddBattle", "BATTLE"}}) {
        const std::string phaseType = type;
        onClick(*built, id, [this, phaseType] { AddPhase(phaseType); });
    }
    onClick(*built, "PhaseLeft", [this, &s] {
        // The shown index follows the phase to its new place, and does so only when the swap took
        // place; at either end movePhase returns false and the view stays.
        if (s.doc.movePhase(s.phase, s.phase - 1)) --s.phase;
        refreshAll();
    });
    onClick(*built, "PhaseRight", [this, &s] {
        if (s.doc.movePhase(s.phase, s.phase + 1)) ++s.phase;
        refreshAll();
    });
    onClick(*built, "DeletePhase", [this, &s] {
        if (!s.doc.removePhase(s.phase)) s.message = "A level keeps at least one phase";
        // When the last phase in the row was deleted its index is now too high: with index 2 of 3
        // deleted, 2 remain and the clamp gives 1.
        s.phase = std::clamp(s.phase, 0, s.doc.phaseCount() - 1);
        s.selected = -1;
        refreshAll();
    });
    onClick(*built, "Theme", [this, &s] {
        const auto& themes = LevelDocument::themes();
        if (themes.empty()) return;
        // Stays 0 when the level's look matches no theme, so such a level gets the first one.
        // Otherwise it is the theme after the current, wrapping: with three themes, 2 leads to 0.
        std::size_t next = 0;
        for (std::size_t i = 0; i < themes.size(); ++i)
            if (themes[i].name == s.doc.theme()) next = (i + 1) % themes.size();
        s.doc.setTheme(themes[next].name);
        refreshAll();
    });
}

// Called after a change to the document has been made. The indices are put right first, since the
// steps after it use them, and the faults come before the marks and panels because both show them.
// The camera comes last and picks up a new theme's background colour.
void LevelEditorScreen::refreshAll() {
    EditorSession& s = EditorSession::current();
    s.phase = std::clamp(s.phase, 0, s.doc.phaseCount() - 1);
    // An undo or redo can leave the selected index pointing at no piece, or at scenery; kindOf
    // gives null for it and the selection is dropped.
    if (s.selected >= 0 && !s.doc.kindOf(s.phase, s.selected)) s.selected = -1;
    refreshView();
    refreshFaults();
    refreshMarks();
    refreshPanels();
    applyCamera();
}

// Throws the drawn level away and builds it again from the document, under a single root so that
// one destroy removes it whole. It covers every phase in the document, which is why changing phase
// needs no rebuild.
void LevelEditorScreen::refreshView() {
    if (view_) view_->destroy();
    engine::Entity& root = engine::World::current().createEntity("LevelView");
    view_ = &root;
    // A copy, because the camera is taken out below and the document must keep it.
    json scene = EditorSession::current().doc.scene();
    json& entities = scene["entities"];
    // The level's own camera stays out: the editor's looks where the player pans.
    entities.erase(std::remove_if(entities.begin(), entities.end(),
                                  [](const json& e) { return nameOf(e) == "Main Camera"; }),
                   entities.end());
    std::vector<std::unique_ptr<engine::Entity>> roots;
    std::vector<std::string> errors;
    // On failure the empty root stays as the view, so the next refresh has something to destroy,
    // and no ropes are waited for.
    if (!engine::SceneLoader::buildScene(scene, "level", roots, errors)) return;  // the faults say why
    for (auto& r : roots) engine::World::current().adopt(std::move(r), &root);
    // The ropes cannot be laid yet: their components have to start first, which drawRopes waits
    // for on later frames.
    ropesToDraw_ = true;
}

// The level is held still, so its ropes never take the physics step that lays and draws them. Each
// is asked to do what it does at the start of play: from the anchor to the hook, wrapping round the
// rocks between them (a step wraps one corner, so it is asked until nothing more wraps), drawn with
// the polyline the player sees.
void LevelEditorScreen::drawRopes() {
    // Runs from onFrame but does its work once for each rebuild of the view: refreshView raises
    // the flag and the end of this method lowers it.
    if (!ropesToDraw_ || !view_) return;
    const std::vector<RopeBridge*> ropes = view_->getComponentsInChildren<RopeBridge>();
    for (const RopeBridge* rope : ropes)
        if (!rope->started()) return;  // next frame
    for (RopeBridge* rope : ropes)
        for (int step = 0; step < 32; ++step) {
            // A step that adds no bend means the rope has settled. The limit of 32 keeps a rope
            // that goes on changing from holding up the frame.
            const std::size_t bends = rope->ropePositions.size();
            rope->updateRope();
            if (rope->ropePositions.size() == bends) break;
        }
    ropesToDraw_ = false;
}

// Turns the validator's results into words for the player and a place to mark. A path such as
// "Phase 2/Rock/x" is split at its slashes: "Phase 2" is looked up among the phases to get an
// index, and "Rock" is kept as the name refreshMarks searches for.
void LevelEditorScreen::refreshFaults() {
    faults_.clear();
    EditorSession& s = EditorSession::current();
    for (const LevelValidator::Fault& f : LevelValidator::validateScene(s.doc.scene(), "Level edited")) {
        Fault fault;
        fault.words = plainWords(f.what);
        const std::size_t slash = f.entity.find('/');
        const std::string phaseName = f.entity.substr(0, slash);
        for (int p = 0; p < s.doc.phaseCount(); ++p)
            if (nameOf(s.doc.phaseEntity(p)) == phaseName) fault.phase = p;
        // A path without a slash means the phase or level as a whole; `where` stays empty and the
        // mark goes to a fixed place.
        if (slash != std::string::npos) {
            const std::string rest = f.entity.substr(slash + 1);
            fault.where = rest.substr(0, rest.find('/'));
        }
        faults_.push_back(std::move(fault));
    }
}

// Draws the selection, its handles and the faults of the shown phase. The marks are kept outside
// the level's root, so a drag can rebuild them each time without building the level again.
void LevelEditorScreen::refreshMarks() {
    if (marks_) marks_->destroy();
    EditorSession& s = EditorSession::current();
    const Vec2 origin = s.doc.phaseOrigin(s.phase);
    json marks{{"name", "EditorMarks"}, {"children", json::array()}};
    // 0.6 units across at zoom 1 and 0.3 at zoom 2, where the camera shows half as much, so the
    // dot looks the same size.
    const float size = kHandleRadius * 2.0f / s.zoom;
    // `at` is in the phase's coordinates and the origin is added here. Handles come in world
    // coordinates, so their caller takes the origin off first.
    const auto dot = [&](const std::string& name, Vec2 at, const std::string& colour, float d) {
        marks["children"].push_back(
            {{"name", name},
             {"position", {origin.x + at.x, origin.y + at.y}},
             {"components",
              {{{"type", "SpriteRenderer"}, {"shape", "Circle"}, {"color", colour}, {"size", {d, d}},
                {"outline", true}, {"sortingOrder", 300}}}}});
    };
    if (s.selected >= 0) {
        dot("Selected", s.doc.piecePosition(s.phase, s.selected), "#4aa3ff80", size * 2.2f);
        for (const Handle& h : handles()) dot("Handle", h.world - origin, "#ffd23f", size);
    }
    for (const Fault& f : faults_) {
        if (f.phase != s.phase) continue;
        Vec2 at{0.0f, 3.0f};  // a fault of the whole phase: below the bars, in the middle
        // Pieces are found by name, so of several with the same name the last one carries the
        // mark.
        for (int c : s.doc.pieces(s.phase))
            if (!f.where.empty() && nameOf(s.doc.piece(s.phase, c)) == f.where) at = s.doc.piecePosition(s.phase, c);
        // Set off to the upper right, so the fault's dot does not sit right on the piece's centre,
        // where the selection is drawn.
        dot("Fault", at + Vec2{0.35f, 0.35f}, "#e0453a", size * 0.9f);
    }
    marks_ = build(marks, nullptr);
}

// Places the game's camera from the phase's origin, the pan and the zoom. The pan is relative to
// the phase, which is why ShowPhase can centre a phase by setting it to zero.
void LevelEditorScreen::applyCamera() {
    EditorSession& s = EditorSession::current();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vec2 at = s.doc.phaseOrigin(s.phase) + s.pan;
    cam->entity().setPosition({at.x, at.y, -10.0f});
    cam->orthographicSize = 6.0f / s.zoom;
    // refreshView leaves the level's own camera out of the drawn level, so its background colour
    // is read from the document and given to the editor's.
    const json* camJson = nullptr;
    for (const json& e : s.doc.scene()["entities"])
        if (nameOf(e) == "Main Camera") camJson = &e;
    if (camJson && camJson->contains("components"))
        for (const json& comp : (*camJson)["components"])
            if (nameOf(comp, "type") == "Camera" && comp.contains("backgroundColor") && comp["backgroundColor"].is_string())
                engine::parseHexColor(comp["backgroundColor"].get<std::string>(), cam->backgroundColor);
}

// Changes the words on the fixed bars in place but destroys and rebuilds the palette and the
// inspector, whose rows depend on the phase and the selection. Handlers in the inspector can
// therefore hold values from the time it was built: whatever changes them has to call this again.
void LevelEditorScreen::refreshPanels() {
    if (!ui_) return;
    EditorSession& s = EditorSession::current();
    engine::Entity& ui = *ui_;
    setText(ui, "Snap", s.snap ? "Snap: on" : "Snap: off");
    setText(ui, "PhaseName", fmt::format("Phase {}/{}: {}", s.phase + 1, s.doc.phaseCount(),
                                         s.doc.phaseType(s.phase) == "BATTLE" ? "battle" : "puzzle"));
    setText(ui, "Theme", s.doc.theme().empty() ? "Theme" : s.doc.theme());
    setText(ui, "Undo", s.doc.history().canUndo() ? "Undo" : "(Undo)");
    setText(ui, "Redo", s.doc.history().canRedo() ? "Redo" : "(Redo)");
    std::string status = s.name + (s.proven() ? " - verified" : " - not verified");
    // A message takes the place of the level's name and state until some action clears it.
    if (!s.message.empty()) status = s.message;
    setText(ui, "Status", status);
    std::string faults;
    int shown = 0;
    for (const Fault& f : faults_) {
        // Two faults are written out and the rest counted: with five, the second line ends in "
        // (and 3 more)".
        if (shown == 2) {
            faults += fmt::format(" (and {} more)", faults_.size() - 2);
            break;
        }
        faults += (shown ? "\n" : "") + fmt::format("Phase {}: {}", f.phase + 1, f.words);
        ++shown;
    }
    setText(ui, "Faults", faults.empty() ? "Ready to play: win it in test-play to verify it" : faults);

    // The palette: the pieces this phase can take.
    engine::Entity* palette = ui.findChild("Palette");
    if (palette) {
        if (palette_) palette_->destroy();
        json list{{"name", "Buttons"}, {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                  {"children", json::array()}};
        double y = -8;
        std::vector<std::string> ids;
        for (const PieceKind& k : PieceCatalog::shipped().kinds()) {
            // Fixed kinds are not offered, just as the inspector gives them no Duplicate or
            // Delete, and the others depend on whether the phase is a puzzle or a battle.
            if (k.fixed || !k.fitsPhase(s.doc.phaseType(s.phase))) continue;
            list["children"].push_back(button("Add " + k.id, k.label, rect(0.5, 1, 0, y, kPaletteWidth - 14, 34)));
            ids.push_back(k.id);
            // 34 for the button and 4 between it and the next.
            y -= 38;
        }
        engine::Entity* built = build(list, palette);
        palette_ = built;
        if (built)
            for (const std::string& id : ids) onClick(*built, "Add " + id, [this, id] { AddPiece(id); });
    }

    // The inspector: the selected piece, or the test army when nothing is selected.
    engine::Entity* inspector = ui.findChild("Inspector");
    if (!inspector) return;
    if (inspector_) inspector_->destroy();
    json rows{{"name", "Rows"}, {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
              {"children", json::array()}};
    json& r = rows["children"];
    // Actions are collected beside the rows because a button can be hooked up only once it has
    // been built, at the end of this method.
    std::vector<std::pair<std::string, std::function<void()>>> actions;
    double y = -10;
    // A line of words (`lines` tall when it may wrap), a hint that names the pointer, a row of
    // buttons sharing the panel's width.
    const auto line = [&](const std::string& words, int lines = 1) {
        r.push_back(text("Line" + std::to_string(r.size()), words, rect(0.5, 1, 0, y, kRowWidth, 28.0 * lines), kTextUnits));
        y -= 28.0 * lines + 4;
    };
    const auto hint = [&](const std::string& words, int lines = 1) {
        line(words, lines);
        r.back()["components"].push_back({{"type", "PointerWording"}, {"text", words}});
    };
    const auto buttons = [&](std::vector<std::pair<std::string, std::function<void()>>> row) {
        // Shares 324 units between the buttons and the gaps: one button gets 324, two get (324 -
        // 6) / 2 = 159, four get (324 - 18) / 4 = 76.5.
        const double w = (kRowWidth - kGap * (row.size() - 1)) / row.size();
        double bx = 8;
        for (auto& [label, action] : row) {
            // Numbered by the actions so far, so the id is unique in the panel as long as one
            // action is stored for each button.
            const std::string id = "B" + std::to_string(actions.size());
            r.push_back(button(id, label, rect(0, 1, bx, y, w, 36)));
            actions.emplace_back(id, std::move(action));
            bx += w + kGap;
        }
        y -= 40;
    };
    // Copied, so the handlers act on the piece the panel was built for. Code that selects another
    // piece rebuilds the panel as well.
    const int phase = s.phase;
    const int child = s.selected;
    const PieceKind* kind = child >= 0 ? s.doc.kindOf(phase, child) : nullptr;
    // Picking a piece closes the share panel for good; deselecting does not bring it back.
    if (kind) shareOpen_ = false;
    if (shareOpen_) {
        line("Share this level");
        line(s.proven() ? "with its winning replay" : "(win it first to send its replay)", 2);
        buttons({{"Copy code", [this] { CopyCode(); }}, {"Export file", [this] { ExportFile(); }}});
        line("Bring one in");
        buttons({{"Paste code", [this] { PasteCode(); }}, {"Import files", [this] { ImportFiles(); }}});
        line("Files are read from");
        line(engine::dataFolder().size() > 24 ? "the game's folder: import/" : engine::dataFolder() + "/import", 2);
    } else if (kind) {
        const std::string name = nameOf(s.doc.piece(phase, child));
        line(kind->label);
        const Vec2 p = s.doc.piecePosition(phase, child);
        // The name is shown when it says more than the label, and the line then gets a second row
        // to wrap into.
        const bool named = !name.empty() && name != kind->label;
        line(fmt::format("{}at {}, {}", named ? name + " " : "", fmtNumber(p.x), fmtNumber(p.y)), named ? 2 : 1);
        // Only what this piece takes, as its row of the piece table says.
        if (kind->turns)
            buttons({{"Turn -15", [this, &s, phase, child] {
                          s.doc.rotatePiece(phase, child, s.doc.pieceRotation(phase, child) - 15.0f);
                          refreshAll();
                      }},
                     {"Turn +15", [this, &s, phase, child] {
                          s.doc.rotatePiece(phase, child, s.doc.pieceRotation(phase, child) + 15.0f);
                          refreshAll();
                      }}});
        if (kind->resizes)
            buttons({{"Smaller", [this, &s, phase, child] {
                          // 0.8 and 1.25 cancel out, so Larger followed by Smaller gives the old
                          // size back.
                          s.doc.scalePiece(phase, child, s.doc.pieceScale(phase, child) * 0.8f);
                          refreshAll();
                      }},
                     {"Larger", [this, &s, phase, child] {
                          s.doc.scalePiece(phase, child, s.doc.pieceScale(phase, child) * 1.25f);
                          refreshAll();
                      }}});
        if (!kind->fixed)
            buttons({{"Duplicate", [this] { DuplicateSelected(); }}, {"Delete", [this] { DeleteSelected(); }}});
        for (std::size_t fi = 0; fi < kind->fields.size(); ++fi) {
            // The handlers keep this reference, so the piece table has to stay in place and
            // unchanged for as long as the panel is up.
            const PieceField& f = kind->fields[fi];
            const json v = s.doc.fieldValue(phase, child, f);
            switch (f.type) {
                case PieceField::Type::Number: {
                    // A field with no number yet is shown at its minimum, and the buttons step
                    // from there.
                    const double value = v.is_number() ? v.get<double>() : f.min;
                    line(f.label + ": " + fmtNumber(value));
                    const auto set = [this, &s, phase, child, &f](double nv) {
                        // Goes to the nearest multiple of the step, counted from 0, and is then
                        // held within the limits, so a limit that is no multiple can still be
                        // reached. A step of 0 would divide by zero here.
                        nv = std::clamp(std::round(nv / f.step) * f.step, f.min, f.max);
                        // Three decimals take off the noise of binary fractions: 0.2 + 0.1 comes
                        // out as 0.30000000000000004 and is stored as 0.3.
                        s.doc.setField(phase, child, f, std::round(nv * 1000.0) / 1000.0);
                        refreshAll();
                    };
                    buttons({{"-", [set, value, &f] { set(value - f.step); }},
                             {"+", [set, value, &f] { set(value + f.step); }}});
                    break;
                }
                case PieceField::Type::Enum: {
                    const std::string value = v.is_string() ? v.get<std::string>() : std::string{};
                    line(f.label + ":");
                    buttons({{value, [this, &s, phase, child, &f, value] {
                                  auto it = std::find(f.options.begin(), f.options.end(), value);
                                  // A value the table does not list leads to the first option, and
                                  // a listed one to the next, wrapping at the end. With no options
                                  // find returns end(), so the remainder by zero is not reached.
                                  const std::size_t next = it == f.options.end() ? 0 : (it - f.options.begin() + 1) % f.options.size();
                                  if (!f.options.empty()) s.doc.setField(phase, child, f, f.options[next]);
                                  refreshAll();
                              }}});
                    break;
                }
                case PieceField::Type::Bool: {
                    // A missing value shows as "no", so the first press writes true.
                    const bool value = v.is_boolean() && v.get<bool>();
                    line(f.label + ":");
                    buttons({{value ? "yes" : "no", [this, &s, phase, child, &f, value] {
                                  s.doc.setField(phase, child, f, !value);
                                  refreshAll();
                              }}});
                    break;
                }
                case PieceField::Type::Point:
                    line(f.label + ": drag its yellow dot", 2);
                    break;
                case PieceField::Type::Polygon: {
                    line(f.label + ": drag the yellow dots", 2);
                    const json pts = v.is_array() ? v : json::array();
                    buttons({{"+ corner", [this, &s, phase, child, &f, pts] {
                                  // The panel offers to grow a polygon up to 16 corners, and with
                                  // fewer than two there is no edge to divide.
                                  if (pts.size() < 2 || pts.size() >= 16) return;
                                  json more = pts;
                                  // The new corner goes halfway along the edge that closes the
                                  // polygon, from the last corner to the first, so the outline
                                  // keeps its shape until the corner is dragged: (0, 2) and (0, 0)
                                  // give (0, 1).
                                  const Vec2 a = vec2Of(pts[pts.size() - 1]), b = vec2Of(pts[0]);
                                  // Times 500 and divided by 1000 is the half of the sum, rounded
                                  // to three decimals: 1.5 + 2.0 gives 1750 / 1000 = 1.75.
                                  more.push_back({std::round((a.x + b.x) * 500.0) / 1000.0, std::round((a.y + b.y) * 500.0) / 1000.0});
                                  s.doc.setField(phase, child, f, more);
                                  refreshAll();
                              }},
                             {"- corner", [this, &s, phase, child, &f, pts] {
                                  // Three is the fewest that enclose an area, and insidePolygon
                                  // finds nothing in a polygon with less.
                                  if (pts.size() <= 3) return;
                                  json fewer = pts;
                                  fewer.erase(fewer.end() - 1);
                                  s.doc.setField(phase, child, f, fewer);
                                  refreshAll();
                              }}});
                    break;
                }
                case PieceField::Type::Enemies: {
                    const json list = v.is_array() ? v : json::array();
                    std::string names;
                    for (const json& g : list) names += (names.empty() ? "" : ", ") + shortName(g);
                    line(f.label + " (level): " + (names.empty() ? "none" : names), 2);
                    std::vector<std::pair<std::string, std::function<void()>>> add;
                    // Four buttons share the row; options after the fourth get none.
                    for (std::size_t o = 0; o < f.options.size() && o < 4; ++o)
                        add.push_back({"+" + shortName(f.options[o]), [this, &s, phase, child, &f, list, o] {
                                           // `list` is the group as it was when the panel was
                                           // built, and the refresh after each change gives the
                                           // new buttons the new list. Twelve goblins is the most
                                           // this button will fill it to.
                                           if (list.size() >= 12) return;
                                           json more = list;
                                           more.push_back(f.options[o]);
                                           s.doc.setField(phase, child, f, more);
                                           refreshAll();
                                       }});
                    buttons(add);
                    buttons({{"Remove last goblin", [this, &s, phase, child, &f, list] {
                                  if (list.empty()) return;
                                  json fewer = list;
                                  fewer.erase(fewer.end() - 1);
                                  s.doc.setField(phase, child, f, fewer);
                                  refreshAll();
                              }}});
                    break;
                }
            }
        }
    } else {
        line("Nothing selected");
        hint("{Tap} a piece to select it; drag empty space to pan.", 2);
        line("Test-play army:");
        for (std::size_t i = 0; i < s.army.size() && i < 3; ++i) {
            EditorSession::Soldier& sol = s.army[i];
            line(fmt::format("{} level {} x{}", sol.kind, sol.level, sol.count));
            buttons({{"Kind", [this, &s, i] {
                          // The handlers look the soldier up by index when pressed. A reference
                          // such as `sol` would be left hanging if the vector grew and moved its
                          // elements.
                          auto& k = s.army[i].kind;
                          k = k == "Swordman" ? "Archer" : "Swordman";
                          refreshPanels();
                      }},
                     {"Lv-", [this, &s, i] { s.army[i].level = std::max(1, s.army[i].level - 1); refreshPanels(); }},
                     {"Lv+", [this, &s, i] { s.army[i].level = std::min(5, s.army[i].level + 1); refreshPanels(); }}});
            // Zero is allowed and keeps the row in the panel; Play leaves such a soldier out of
            // the army.
            buttons({{"Fewer", [this, &s, i] { s.army[i].count = std::max(0, s.army[i].count - 1); refreshPanels(); }},
                     {"More", [this, &s, i] { s.army[i].count = std::min(10, s.army[i].count + 1); refreshPanels(); }}});
        }
        if (s.army.size() < 2)
            buttons({{"+ another kind", [this, &s] {
                          // The new row is the other kind than the first: after an Archer a
                          // Swordman, after a Swordman an Archer, at level 1 with a count of 2.
                          s.army.push_back({s.army.empty() || s.army[0].kind == "Archer" ? "Swordman" : "Archer", 1, 2});
                          refreshPanels();
                      }}});
    }
    engine::Entity* built = build(rows, inspector);
    inspector_ = built;
    if (built)
        for (auto& [id, action] : actions) onClick(*built, id, action);
}

// ---- actions --------------------------------------------------------------------------------------

void LevelEditorScreen::Undo() {
    EditorSession& s = EditorSession::current();
    // With nothing to undo the last message stays on the screen and nothing is rebuilt.
    if (!s.doc.undo()) return;
    s.message.clear();
    refreshAll();
}

void LevelEditorScreen::Redo() {
    EditorSession& s = EditorSession::current();
    if (!s.doc.redo()) return;
    s.message.clear();
    refreshAll();
}

// The camera stands at the phase's origin plus the pan, so the pan is also the middle of the view
// in the phase's coordinates, and the piece appears there. It is selected at once, which lets
// pieceAt prefer it over whatever it landed on.
void LevelEditorScreen::AddPiece(const std::string& kindId) {
    EditorSession& s = EditorSession::current();
    const int child = s.doc.addPiece(s.phase, kindId, snapped(s.pan));
    if (child < 0) return;
    s.selected = child;
    s.message.clear();
    refreshAll();
}

void LevelEditorScreen::DeleteSelected() {
    EditorSession& s = EditorSession::current();
    if (s.selected < 0 || !s.doc.removePiece(s.phase, s.selected)) return;
    // The index now belongs to another piece or to none, so it must not be kept.
    s.selected = -1;
    refreshAll();
}

void LevelEditorScreen::DuplicateSelected() {
    EditorSession& s = EditorSession::current();
    // With nothing selected the index is -1, which the document answers with -1, so no check is
    // needed before the call.
    const int copy = s.doc.duplicatePiece(s.phase, s.selected);
    if (copy < 0) return;
    s.selected = copy;
    refreshAll();
}

// Moves the view to another phase and centres it, keeping the zoom. The drawn level holds the
// phases already, so marks, panels and camera are enough.
void LevelEditorScreen::ShowPhase(int phase) {
    EditorSession& s = EditorSession::current();
    if (phase < 0 || phase >= s.doc.phaseCount()) return;
    s.phase = phase;
    s.selected = -1;
    s.pan = {};
    refreshMarks();
    refreshPanels();
    applyCamera();
}

// The new phase is added at the end and shown at once. Any refusal by the document is reported as
// the limit on phases, and the number in that text has to agree with kMostPhases.
void LevelEditorScreen::AddPhase(const std::string& type) {
    EditorSession& s = EditorSession::current();
    const int p = s.doc.addPhase(type);
    if (p < 0) s.message = "A level holds at most 9 phases";
    else s.phase = p;
    s.selected = -1;
    refreshAll();
}

// Selects the first piece of a kind in the order of the phase's children. When there is none it
// returns false and leaves the selection alone.
bool LevelEditorScreen::SelectKind(const std::string& kindId) {
    EditorSession& s = EditorSession::current();
    for (int c : s.doc.pieces(s.phase)) {
        const PieceKind* kind = s.doc.kindOf(s.phase, c);
        if (kind && kind->id == kindId) {
            s.selected = c;
            refreshMarks();
            refreshPanels();
            return true;
        }
    }
    return false;
}

void LevelEditorScreen::Play() {
    EditorSession& s = EditorSession::current();
    // The level from the phase on screen, with the army picked here; nothing of it is saved.
    json scene = s.doc.scene();
    json& entities = scene["entities"];
    const std::string first = nameOf(s.doc.phaseEntity(s.phase));
    std::vector<std::string> before;
    // Phases before the one on screen are taken out by name: from index 2, those at 0 and 1 go,
    // and the test begins at the phase being worked on.
    for (int p = 0; p < s.phase; ++p) before.push_back(nameOf(s.doc.phaseEntity(p)));
    entities.erase(std::remove_if(entities.begin(), entities.end(),
                                  [&](const json& e) {
                                      return std::find(before.begin(), before.end(), nameOf(e)) != before.end();
                                  }),
                   entities.end());
    // Written as kind:level:count, for example "Swordman:1:2". Soldiers with a count of 0 are left
    // out.
    json army = json::array();
    for (const EditorSession::Soldier& sol : s.army)
        if (sol.count > 0) army.push_back(fmt::format("{}:{}:{}", sol.kind, sol.level, sol.count));
    // Only a play of the whole level proves it.
    entities.push_back({{"name", "Rehearsal"},
                        {"components", {{{"type", "LevelRehearsal"}, {"army", army}, {"wholeLevel", s.phase == 0}}}}});
    const std::string dir = engine::dataFolder() + "/editor";
    std::error_code ec;
    // With an error code the call does not throw; a folder that could not be made shows up as a
    // failed write just below.
    std::filesystem::create_directories(dir, ec);
    const std::string file = dir + "/Test play.json";
    if (!engine::writeFileAtomically(file, scene.dump(1))) {
        s.message = "Test-play could not start: the data folder is not writable";
        refreshPanels();
        return;
    }
    // After the test file is written and before the scene changes, so work is kept even if the
    // test does not come back to the editor.
    autosave(true);
    s.message.clear();
    // A steady step of 1/60 s for the test; onStart of the editor takes it off again.
    engine::App::setFixedFrameTime(1.0 / 60.0);
    engine::Time::setTimeScale(1.0f);
    GameManager::Instance().LoadScene(file);
}

// Shared by Save and autosave. The saved version and the time move on only after the write
// succeeded, so a failed save leaves the level marked as changed.
bool LevelEditorScreen::saveNow(std::string& error) {
    EditorSession& s = EditorSession::current();
    // A replay goes along only while the level still counts as proven. This is a copy, so putting
    // the present name into it does not touch the session's.
    json replay = s.proven() ? s.replay : json(nullptr);
    if (replay.is_object()) replay["level"] = s.name;
    if (!MyLevels::save(s.name, s.doc.scene(), replay, error)) return false;
    s.savedVersion = s.doc.history().version();
    s.lastAutosave = engine::Time::unscaledTime();
    return true;
}

void LevelEditorScreen::Save() {
    EditorSession& s = EditorSession::current();
    std::string error;
    // saveNow runs first, as the condition, so `error` is filled in by the time the last branch
    // reads it.
    s.message = saveNow(error) ? "Saved as \"" + s.name + "\"" + (s.proven() ? " (verified)" : "") : error;
    refreshPanels();
}

// Called each frame without force, and with it before the level is left. Force skips the wait but
// not the check for changes: at 150 s with the last save at 100 s, a plain call waits while a
// forced one goes on to compare versions.
void LevelEditorScreen::autosave(bool force) {
    if (!EditorSession::active()) return;
    EditorSession& s = EditorSession::current();
    const double now = engine::Time::unscaledTime();
    if (!force && now - s.lastAutosave < kAutosaveSeconds) return;
    // Set before the attempt, so a save that fails is tried again after a minute and not on the
    // next frame.
    s.lastAutosave = now;
    if (s.savedVersion == s.doc.history().version()) return;
    std::string error;
    if (!saveNow(error)) engine::Log::warning("The editor's autosave failed: " + error);
}

// What is sent to others, as code or file: name, scene and the replay, which is null unless the
// level is proven as it now stands.
LevelShare::Package LevelEditorScreen::package() const {
    const EditorSession& s = EditorSession::current();
    return {s.name, s.doc.scene(), s.proven() ? s.replay : json(nullptr)};
}

void LevelEditorScreen::CopyCode() {
    EditorSession& s = EditorSession::current();
    const std::string code = LevelShare::makeCode(package());
    // An empty code counts as a failure, and in that case the clipboard is not touched.
    s.message = !code.empty() && engine::Clipboard::setText(code)
                    ? fmt::format("Level code copied ({} characters): paste it anywhere", code.size())
                    : "The level code could not be copied";
    refreshPanels();
}

void LevelEditorScreen::ExportFile() {
    EditorSession& s = EditorSession::current();
    const std::string dir = engine::dataFolder() + "/exports";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = dir + "/" + s.name + ".hblevel";
    s.message = engine::writeFileAtomically(file, LevelShare::makeFile(package()))
                    ? "Exported to exports/" + s.name + ".hblevel in the game's folder"
                    : "The file could not be written";
    refreshPanels();
}

// A level brought in opens in the editor at once, as the level of a new session.
void LevelEditorScreen::openImported(const std::string& name) {
    // Read back from My levels by name, so what is opened is what the import stored. Callers save
    // the old level first, because start() below begins a new session.
    json scene, replay;
    std::string error;
    if (!MyLevels::load(name, scene, replay, error)) return;
    EditorSession::start();
    EditorSession& s = EditorSession::current();
    if (!s.doc.open(scene, error)) return;
    s.name = name;
    if (MyLevels::verified(replay)) {
        s.verified = true;
        s.replay = replay;
    }
    s.message = "Imported as \"" + name + "\"";
    refreshAll();
}

void LevelEditorScreen::PasteCode() {
    EditorSession& s = EditorSession::current();
    std::string error;
    const std::optional<LevelShare::Package> p = LevelShare::readCode(engine::Clipboard::text(), error);
    // Both steps report through the same `error`, and an empty name stands for the failure of
    // either, so one check covers them.
    const std::string name = p ? LevelShare::importPackage(*p, error) : std::string{};
    if (name.empty()) {
        s.message = "Not imported: " + error;
        refreshPanels();
        return;
    }
    // Waits until the import has succeeded and comes before openImported, which puts another level
    // in the session.
    autosave(true);
    openImported(name);
}

void LevelEditorScreen::ImportFiles() {
    EditorSession& s = EditorSession::current();
    const std::string dir = engine::dataFolder() + "/import";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string last, problem;
    int count = 0;
    // If the folder cannot be opened, the iterator made with an error code is already at its end,
    // and the result is "No level files".
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string text, error;
        if (!entry.is_regular_file(ec)) continue;
        std::optional<LevelShare::Package> p;
        if (MyLevels::readText(entry.path().string(), text, error)) p = LevelShare::readFile(text, error);
        const std::string name = p ? LevelShare::importPackage(*p, error) : std::string{};
        if (name.empty()) {
            // Keeps the latest refusal only. The refused file stays where it is, and the loop goes
            // on with the rest.
            problem = entry.path().filename().string() + ": " + error;
            continue;
        }
        std::filesystem::remove(entry.path(), ec);  // taken in: it is one of My levels now
        last = name;
        ++count;
    }
    if (count == 0) {
        s.message = problem.empty() ? "No level files in " + dir : "Not imported: " + problem;
        refreshPanels();
        return;
    }
    autosave(true);
    openImported(last);
    // Replaces the message openImported set, and asks for the session again because that call
    // started a new one. Three files taken and one refused read "3 levels imported; not " and then
    // that file's name and error.
    EditorSession::current().message = fmt::format("{} level{} imported{}", count, count == 1 ? "" : "s",
                                                   problem.empty() ? "" : "; not " + problem);
    refreshPanels();
}

void LevelEditorScreen::BackToMenu() {
    autosave(true);
    GameManager::Instance().LoadMainMenu();
}

// ---- pointer and keys ----------------------------------------------------------------------------

Vec2 LevelEditorScreen::pointerWorld() const {
    const engine::Camera* cam = engine::Camera::main();
    return cam ? cam->screenToWorld(engine::Input::pointerPosition()) : Vec2{};
}

Vec2 LevelEditorScreen::snapped(Vec2 p) const {
    // With snapping off the point passes through unchanged. With it on, 1.37 / 0.25 = 5.48 rounds
    // to 5 and gives 1.25, while 1.4 gives 1.5.
    if (!EditorSession::current().snap) return p;
    return {std::round(p.x / kGrid) * kGrid, std::round(p.y / kGrid) * kGrid};
}

// Scale first, then turn, then move. For a piece at (2, 1), scaled by 2 and turned by 90, the
// local point (1, 0) becomes (2, 0), then (0, 2), then (2, 3) from the phase's origin.
Vec2 LevelEditorScreen::toWorld(int child, Vec2 local) const {
    const EditorSession& s = EditorSession::current();
    const Vec2 scale = s.doc.pieceScale(s.phase, child);
    return s.doc.phaseOrigin(s.phase) + s.doc.piecePosition(s.phase, child) +
           rotate({local.x * scale.x, local.y * scale.y}, s.doc.pieceRotation(s.phase, child));
}

// The steps of toWorld undone in reverse order: (2, 3) less (2, 1) is (0, 2), turned back (2, 0),
// divided by 2 the local (1, 0).
Vec2 LevelEditorScreen::toLocal(int child, Vec2 world) const {
    const EditorSession& s = EditorSession::current();
    const Vec2 scale = s.doc.pieceScale(s.phase, child);
    const Vec2 v = rotate(world - s.doc.phaseOrigin(s.phase) - s.doc.piecePosition(s.phase, child),
                          -s.doc.pieceRotation(s.phase, child));
    // A scale of 0 has no inverse; dividing by 1 instead keeps infinities out of the document.
    return {v.x / (scale.x == 0 ? 1 : scale.x), v.y / (scale.y == 0 ? 1 : scale.y)};
}

// The points of the selected piece that can be dragged, worked out afresh from the document at
// each call. `field` is the index in the kind's fields; `corner` is the polygon's corner, or -1
// for a single point, and handlePointer tells the two apart by that sign.
std::vector<LevelEditorScreen::Handle> LevelEditorScreen::handles() const {
    std::vector<Handle> out;
    const EditorSession& s = EditorSession::current();
    const PieceKind* kind = s.selected >= 0 ? s.doc.kindOf(s.phase, s.selected) : nullptr;
    if (!kind) return out;
    for (std::size_t f = 0; f < kind->fields.size(); ++f) {
        const PieceField& field = kind->fields[f];
        const json v = s.doc.fieldValue(s.phase, s.selected, field);
        if (field.type == PieceField::Type::Point && v.is_array()) {
            // A child's position is in the piece's frame, which its scale does not stretch here:
            // the templates with handles are not scaled.
            out.push_back({static_cast<int>(f), -1, toWorld(s.selected, vec2Of(v))});
        } else if (field.type == PieceField::Type::Polygon && v.is_array()) {
            for (std::size_t c = 0; c < v.size(); ++c)
                out.push_back({static_cast<int>(f), static_cast<int>(c), toWorld(s.selected, vec2Of(v[c]))});
        }
    }
    return out;
}

// Finds the piece under a world point in three tries: the selected one if near, the nearest
// centre, then an outline that contains the point. Gives -1 for empty space.
int LevelEditorScreen::pieceAt(Vec2 world) const {
    const EditorSession& s = EditorSession::current();
    const std::vector<int> pieces = s.doc.pieces(s.phase);
    int best = -1;
    // The reach is 1.2 units at zoom 1 and 0.6 at zoom 3. It shrinks as the view closes in, but
    // the fixed 0.3 keeps it from getting too tight.
    float bestDistance = 0.9f / s.zoom + 0.3f;
    // The selected piece keeps the pointer when it is near: a piece just added lies on others.
    if (s.selected >= 0 && (toWorld(s.selected, {0, 0}) - world).magnitude() < bestDistance) return s.selected;
    // Small pieces near the pointer first, then the ground the pointer is on.
    for (int c : pieces) {
        const float d = (toWorld(c, {0, 0}) - world).magnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    if (best >= 0) return best;
    // Walked backwards, so where outlines overlap the later child is picked.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        if (insidePolygon(outlineOf(s.doc.piece(s.phase, *it)), toLocal(*it, world))) return *it;
    return -1;
}

// The pan is left alone, so the middle of the view stays where it is. The marks are rebuilt
// because their size depends on the zoom.
void LevelEditorScreen::setZoom(float zoom) {
    EditorSession& s = EditorSession::current();
    s.zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    applyCamera();
    refreshMarks();
}

// Two fingers on the level zoom it, as on any map of a phone: the view scales by how far apart
// they are now against when the second came down, and the point of the level under their middle
// stays under it (so moving both fingers pans too). A drag the first finger had begun is undone:
// the player meant the pinch.
bool LevelEditorScreen::handlePinch() {
    // Returning true means the pinch has taken this frame, and handlePointer then does nothing
    // more with it.
    EditorSession& s = EditorSession::current();
    engine::Camera* cam = engine::Camera::main();
    if (engine::Input::touchCount() < 2 || !cam) {
        if (!pinching_) return false;
        // One finger left: the pinch is over, and that finger drags nothing until it is lifted.
        pinching_ = false;
        // With no drag set, a finger still held is ignored by handlePointer until the next press.
        drag_ = Drag::None;
        return true;
    }
    const Vec2 a = engine::Input::touchPosition(0), b = engine::Input::touchPosition(1);
    const Vec2 middle = (a + b) * 0.5f;
    const float span = (a - b).magnitude();
    if (!pinching_) {
        if (engine::EventSystem::pressTakenByUI()) return false;  // a finger on a button
        pinching_ = true;
        // These two kinds of drag have a gesture open in the document and have already changed it,
        // so it is put back. The drawn level was not rebuilt during the drag, so the marks alone
        // need refreshing.
        if (drag_ == Drag::Piece || drag_ == Drag::Handle) {
            s.doc.cancelGesture();
            refreshMarks();
        }
        drag_ = Drag::None;
        // At least 1, because the span divides below and two fingers could start on the same
        // point.
        pinchStartSpan_ = std::max(span, 1.0f);
        pinchStartZoom_ = s.zoom;
        pinchWorld_ = cam->screenToWorld(middle);
        return true;
    }
    // Scaled from the values at the start and not from the last frame, so rounding does not add
    // up: fingers going from 100 to 200 apart take zoom 1 to 2.
    s.zoom = std::clamp(pinchStartZoom_ * span / pinchStartSpan_, kLeastZoom, kMostZoom);
    // The camera must have the new zoom before the fingers' middle is measured. The pan then takes
    // up how far the held point has slipped, and the second call shows it.
    applyCamera();
    s.pan = s.pan + (pinchWorld_ - cam->screenToWorld(middle));
    applyCamera();
    refreshMarks();
    return true;
}

// Carries one drag through press, hold and release, with drag_ saying what is being dragged. A
// press tries the handles first, then the pieces, then takes empty space as a pan, so a handle
// lying over a piece can still be reached.
void LevelEditorScreen::handlePointer() {
    EditorSession& s = EditorSession::current();
    if (handlePinch()) return;
    if (engine::Input::getPointerDown()) {
        if (engine::EventSystem::pressTakenByUI()) return;
        const Vec2 p = pointerWorld();
        dragStart_ = p;
        // The pan is measured from this screen position, while pieces and handles use the world
        // position above.
        dragStartPixel_ = engine::Input::pointerPosition();
        dragMoved_ = false;
        // The reach is 0.48 at zoom 1 against a drawn radius of 0.3, so a finger need not hit the
        // dot exactly. The first handle within reach wins.
        for (const Handle& h : handles())
            if ((h.world - p).magnitude() < kHandleRadius * 1.6f / s.zoom) {
                drag_ = Drag::Handle;
                dragHandle_ = h;
                // Each gesture begun has to be closed, by finishGesture on release or by
                // cancelGesture when a pinch takes over.
                s.doc.beginGesture(s.phase);
                return;
            }
        const int hit = pieceAt(p);
        if (hit >= 0) {
            if (hit != s.selected) {
                s.selected = hit;
                refreshMarks();
                refreshPanels();
            }
            drag_ = Drag::Piece;
            dragOrigin_ = s.doc.piecePosition(s.phase, hit);
            s.doc.beginGesture(s.phase);
            return;
        }
        if (s.selected >= 0) {
            s.selected = -1;
            refreshMarks();
            refreshPanels();
        }
        drag_ = Drag::Pan;
        // For a pan this holds the starting pan; for a piece it holds the starting position.
        dragOrigin_ = s.pan;
        return;
    }
    if (drag_ == Drag::None) return;
    if (engine::Input::getPointer()) {
        const Vec2 p = pointerWorld();
        if (drag_ == Drag::Pan) {
            // The camera moves under the pointer, so the way is measured on the screen: both ends
            // through the same camera, whose own place then cancels out.
            const engine::Camera* cam = engine::Camera::main();
            if (!cam) return;
            const Vec2 moved = cam->screenToWorld(engine::Input::pointerPosition()) - cam->screenToWorld(dragStartPixel_);
            // Subtracted, because the camera has to go the other way for the level to follow the
            // finger.
            s.pan = dragOrigin_ - moved;
            applyCamera();
            return;
        }
        // A press that moves less than this is a click. Without the threshold, selecting a piece
        // that lies off the grid would snap it to the grid. Once passed it stays passed, so the
        // piece can be dragged back to where it began.
        if ((p - dragStart_).magnitude() > 0.02f) dragMoved_ = true;
        if (!dragMoved_) return;
        if (drag_ == Drag::Piece) {
            // Counted from the starting position and not from the last frame. The place is
            // snapped, not the distance: from 1.1 moved by 0.2 gives 1.3, which lands on 1.25.
            s.doc.moveLive(s.selected, snapped(dragOrigin_ + (p - dragStart_)));
        } else if (drag_ == Drag::Handle) {
            const PieceKind* kind = s.doc.kindOf(s.phase, s.selected);
            if (!kind) return;
            const PieceField& f = kind->fields[dragHandle_.field];
            // The grid belongs to the phase, so its origin is taken off before snapping and put
            // back after.
            const Vec2 world = snapped(p - s.doc.phaseOrigin(s.phase)) + s.doc.phaseOrigin(s.phase);
            const Vec2 local = toLocal(s.selected, world);
            const json point{std::round(local.x * 1000.0) / 1000.0, std::round(local.y * 1000.0) / 1000.0};
            if (dragHandle_.corner < 0) {
                s.doc.setFieldLive(s.selected, f, point);
            } else {
                // A polygon is stored as one value, so it is read, changed in one corner and
                // written back whole. The check guards against a corner the list does not have.
                json pts = s.doc.fieldValue(s.phase, s.selected, f);
                if (pts.is_array() && dragHandle_.corner < static_cast<int>(pts.size())) {
                    pts[dragHandle_.corner] = point;
                    s.doc.setFieldLive(s.selected, f, pts);
                }
            }
        }
        // The dots follow the drag; the level itself is rebuilt on release, by refreshAll.
        refreshMarks();
        return;
    }
    // Released.
    const Drag was = drag_;
    drag_ = Drag::None;
    // A pan opened no gesture, so there is none to finish.
    if (was == Drag::Pan) return;
    const PieceKind* kind = s.doc.kindOf(s.phase, s.selected);
    // Called even if nothing moved, because the gesture was opened on the press. The history then
    // gets no step, since nothing has changed.
    s.doc.finishGesture((was == Drag::Handle ? "shape " : "move ") + (kind ? kind->label : std::string("piece")));
    if (dragMoved_) {
        s.message.clear();
        refreshAll();
    }
}

void LevelEditorScreen::handleKeys() {
    const bool ctrl = engine::Input::getKey(SDLK_LCTRL) || engine::Input::getKey(SDLK_RCTRL);
    if (ctrl && engine::Input::getKeyDown(SDLK_z)) Undo();
    if (ctrl && engine::Input::getKeyDown(SDLK_y)) Redo();
    if (engine::Input::getKeyDown(SDLK_DELETE)) DeleteSelected();
    // From the editor the way back goes through BackToMenu, which saves first; the list has no
    // edit in progress and leaves directly.
    if (engine::Input::backPressed()) {
        engine::Input::consumeBack();
        if (myLevels_) GameManager::Instance().LoadMainMenu();
        else BackToMenu();
    }
}

// The game's gold counter and level title stay up from scene to scene; here they would lie under
// the editor's bars and say nothing of the level being made.
void LevelEditorScreen::hideGameHud() {
    if (!UiManager::hasInstance()) return;
    for (const char* path : {"GoldDisplay", "InGameUI/LevelLabel"}) {
        engine::Entity* e = UiManager::Instance().entity().findChild(path);
        // An element already hidden is skipped, so although this runs each frame the gold counter
        // is not added to the list again while it stays hidden.
        if (!e || !e->activeSelf()) continue;
        e->setActive(false);
        if (std::string(path) == "GoldDisplay") hiddenHud_.emplace_back(*e);  // the label follows each scene itself
    }
}

// Input comes before the ropes and the autosave, so both see the document and the view as this
// frame's edits left them. The list needs the keys alone, since its buttons carry the rest.
void LevelEditorScreen::onFrame() {
    hideGameHud();
    if (myLevels_) {
        handleKeys();
        return;
    }
    handleKeys();
    handlePointer();
    drawRopes();
    autosave(false);
}

// ---- My levels --------------------------------------------------------------------------------------

void LevelEditorScreen::buildMyLevels() {
    // Built anew after Duplicate, Delete and a level that failed to load, so the old interface
    // goes first and the rows match what is stored.
    if (ui_) ui_->destroy();
    std::vector<std::string> problems;
    const std::vector<MyLevels::Entry> levels = MyLevels::list(&problems);
    json ui = canvas("MyLevelsUI", 20);
    ui["components"].push_back({{"type", "EventSystemInitial"}});
    json& c = ui["children"];
    c.push_back(panel("Backdrop", rect(0.5, 0.5, 0, 0, 1280, 720), "uiPanel"));
    c.push_back(text("Title", "My levels", rect(0.5, 1, 0, -20, 600, 70), 48));
    c.push_back(button("Menu", "Menu", rect(0, 1, 12, -12, 120, 50)));
    c.push_back(button("New", "New level", rect(1, 1, -12, -12, 200, 50), "uiButtonAccent"));
    // One problem at a time is shown, and it takes precedence over the hint for an empty list.
    std::string note = problems.empty() ? std::string{} : problems.front();
    if (levels.empty() && note.empty()) note = "No levels yet: make one with New level";
    c.push_back(text("Note", note, rect(0.5, 0, 0, 12, 1100, 44), kTextUnits));
    std::vector<std::pair<std::string, std::function<void()>>> actions;
    double y = -110;
    // Nine rows fit: the last starts at -110 - 8 * 60 = -590 and ends at -646, above the note,
    // whose top is at -664.
    for (std::size_t i = 0; i < levels.size() && i < 9; ++i) {
        // Copied for the handlers, since `levels` is gone once this method returns.
        const std::string name = levels[i].name;
        const std::string row = "Row" + std::to_string(i);
        c.push_back(text(row, name + (levels[i].verified ? "  (verified)" : ""), rect(0, 1, 40, y, 660, 56), kTextUnits, "Left"));
        const auto add = [&](const std::string& id, const std::string& words, double x, std::function<void()> action,
                             const std::string& colour = "uiButton") {
            c.push_back(button(row + id, words, rect(0, 1, x, y - 4, 130, 48), colour));
            actions.emplace_back(row + id, std::move(action));
        };
        add("Play", "Play", 712, [this, name] {
            json scene, replay;
            std::string error;
            // A level that cannot be loaded, or has no list of entities, is not started; the list
            // is read again instead.
            if (!MyLevels::load(name, scene, replay, error) || !scene["entities"].is_array()) {
                buildMyLevels();
                return;
            }
            // Played as a level of its own, with the player's army, for the joy of it: a copy that
            // says so, under the level's own name.
            scene["entities"].push_back({{"name", "Rehearsal"},
                                         {"components", {{{"type", "LevelRehearsal"}, {"fromMyLevels", true}}}}});
            // A folder apart from the editor's test file, with the level's own name as file name.
            // The saved level is not changed by playing it.
            const std::string dir = engine::dataFolder() + "/editor/play";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            const std::string file = dir + "/" + name + ".json";
            if (!engine::writeFileAtomically(file, scene.dump(1))) return;
            GameManager::Instance().LoadScene(file);
        }, "uiButtonAccent");
        add("Edit", "Edit", 850, [name] {
            json scene, replay;
            std::string error;
            if (!MyLevels::load(name, scene, replay, error)) return;
            EditorSession::start();
            EditorSession& s = EditorSession::current();
            if (!s.doc.open(scene, error)) return;
            s.name = name;
            // 0 is taken as the version of a document just opened, so a level that was opened and
            // not edited is not written again.
            s.savedVersion = 0;
            if (MyLevels::verified(replay)) {
                s.verified = true;
                s.replay = replay;
                // Ties the proof to the same starting version as the save above.
                s.verifiedVersion = 0;
            }
            openEditor();
        });
        add("Copy", "Duplicate", 988, [this, name] {
            MyLevels::duplicate(name);
            buildMyLevels();
        });
        add("Delete", confirmDelete_ == name ? "Sure?" : "Delete", 1126, [this, name] {
            // The first press stores the name and rebuilds the list with "Sure?" on that row; the
            // second press on it deletes. Pressing Delete on another row moves the question there.
            if (confirmDelete_ == name) {
                MyLevels::remove(name);
                confirmDelete_.clear();
            } else {
                confirmDelete_ = name;
            }
            buildMyLevels();
        });
        y -= 60;
    }
    engine::Entity* built = build(ui, &entity());
    if (!built) return;
    ui_ = built;
    onClick(*built, "Menu", [] { GameManager::Instance().LoadMainMenu(); });
    onClick(*built, "New", [] {
        EditorSession::start();
        openEditor();
    });
    for (auto& [id, action] : actions) onClick(*built, id, action);
}

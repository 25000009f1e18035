#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditHistory.h"
#include "editor/PieceCatalog.h"
#include "platform/engine/Math.h"

// One level as the editor holds it: the level scene's JSON (the format of docs/levels.md) and the
// history of its edits. The document edits the tree in place and leaves alone everything it does
// not know (scenery, fields no row of the piece table names), so a level opened and saved again
// is the same level. Every change goes through the history, so each can be undone.
//
// Phases are the entities with a PhaseManager, in the order they run (by name). A piece is a
// child of a phase that the piece table knows; the other children are scenery. A piece named N
// takes its scenery companion "N Top" (the strip of grass or sand on a ground block) with it
// when it moves, is duplicated or deleted.
class LevelDocument final {
public:
    explicit LevelDocument(const PieceCatalog& catalog = PieceCatalog::shipped());

    // A new level: the theme's camera and background and one empty puzzle phase.
    void makeNew(const std::string& theme = "Meadow");
    // Takes a level scene's JSON; false with `error` when it is not a level the editor can hold
    // (no entities, no phases). The history starts empty.
    bool open(const nlohmann::json& scene, std::string& error);
    const nlohmann::json& scene() const { return scene_; }
    std::string text() const { return scene_.dump(1); }

    // Phases, in the order the level runs them.
    int phaseCount() const { return static_cast<int>(phaseSlots().size()); }
    std::string phaseType(int phase) const;
    engine::Vec2 phaseOrigin(int phase) const;
    const nlohmann::json& phaseEntity(int phase) const;
    // The children of a phase that are pieces, as indices into its "children".
    std::vector<int> pieces(int phase) const;
    const nlohmann::json& piece(int phase, int child) const;
    const PieceKind* kindOf(int phase, int child) const;
    engine::Vec2 piecePosition(int phase, int child) const;  // in the phase's coordinates
    float pieceRotation(int phase, int child) const;
    engine::Vec2 pieceScale(int phase, int child) const;

    // A field of a piece as it is now: the piece's own value, or its template's, or the table's
    // default. Null when none of them has it.
    nlohmann::json fieldValue(int phase, int child, const PieceField& field) const;

    // Edits. Each is one step of the history; an edit that changes nothing records nothing. A
    // phase or piece index out of range does nothing and returns false (or -1).
    int addPiece(int phase, const std::string& kindId, engine::Vec2 at);  // the new child's index
    bool removePiece(int phase, int child);
    int duplicatePiece(int phase, int child);
    bool movePiece(int phase, int child, engine::Vec2 to);
    bool rotatePiece(int phase, int child, float degrees);
    bool scalePiece(int phase, int child, engine::Vec2 scale);
    bool setField(int phase, int child, const PieceField& field, const nlohmann::json& value);
    int addPhase(const std::string& type);  // appended; the new phase's index
    bool removePhase(int phase);
    bool movePhase(int phase, int toPhase);  // swaps the contents, names and places stay in order
    bool setTheme(const std::string& theme);
    std::string theme() const;  // the theme whose sky the level has, or "" for another look

    // Starts an edit made of several small changes to one phase (a drag): the changes are made
    // with the `live` calls, and finishGesture records them as one step.
    void beginGesture(int phase);
    bool inGesture() const { return gesturePhase_ >= 0; }
    void finishGesture(const std::string& label);
    // Puts the phase back as it was when the gesture began, recording nothing (a drag that turned
    // into a pinch).
    void cancelGesture();
    void moveLive(int child, engine::Vec2 to);
    void setFieldLive(int child, const PieceField& field, const nlohmann::json& value);

    bool undo();
    bool redo();
    EditHistory& history() { return history_; }
    const EditHistory& history() const { return history_; }

    // The themes the editor offers: taken from a shipped level of each look.
    struct Theme {
        std::string name;
        std::string sample;  // a scene file under the assets folder
    };
    static const std::vector<Theme>& themes();

    static constexpr int kMostPhases = 9;  // "Phase 10" would run before "Phase 2"
    static constexpr float kPhaseSpacing = 24.0f;

private:
    std::vector<int> phaseSlots() const;  // indices into "entities", in running order
    nlohmann::json& phaseRef(int phase);
    nlohmann::json::json_pointer phasePointer(int phase) const;
    bool validPiece(int phase, int child) const;
    // Runs `change` on a copy of the phase entity and records the difference as one step.
    template <class F>
    bool editPhase(int phase, const std::string& label, F&& change);
    template <class F>
    bool editEntities(const std::string& label, F&& change);
    std::string freeName(const nlohmann::json& phase, const std::string& base) const;
    void renumberPhases(nlohmann::json& entities) const;
    nlohmann::json newPhase(const std::string& type, int number) const;

    const PieceCatalog* catalog_;
    nlohmann::json scene_;
    EditHistory history_;
    int gesturePhase_ = -1;
    nlohmann::json gestureBefore_;
};

// Reads and writes the field of an instance or entity JSON at a target, as the loader would see
// it: the piece's own override first, then its template's value. Used by the document and its tests.
namespace PieceFields {
nlohmann::json read(const nlohmann::json& piece, const PieceField::Target& target);
void write(nlohmann::json& piece, const PieceField::Target& target, const nlohmann::json& value);
}  // namespace PieceFields

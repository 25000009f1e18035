#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The editor's palette, read from assets/editor/pieces.json: every kind of piece a level is made
// of, the template it is an instance of, and the fields the editor shows for it. The editor
// knows pieces only through this table, so a new prefab becomes editable by adding a row.
struct PieceField {
    enum class Type { Number, Enum, Bool, Point, Polygon, Enemies };
    struct Target {
        std::string child;      // "" for the piece itself
        std::string component;  // "" for an entity property
        std::string field;      // the component's field, or the property ("position")
    };
    std::string label;
    Type type = Type::Number;
    std::vector<Target> targets;  // a polygon may write the same points to several places
    std::vector<std::string> options;
    double min = 0.0, max = 1.0, step = 0.1;
    nlohmann::json defaultValue;  // when neither the piece nor its template sets it
};

struct PieceKind {
    std::string id;
    std::string label;
    std::string phase;      // "PUZZLE", "BATTLE" or "ANY"
    std::string templatePath;  // "" for a piece that is not an instance (matched by component)
    std::string component;  // for such pieces: the component that marks them
    std::string name;       // the name a new piece gets (numbered when taken)
    bool single = false;    // one per phase
    bool fixed = false;     // part of its phase: not added from the palette nor deleted
    // What the panel offers for it beyond moving (and, when not fixed, duplicating and deleting):
    // a battle area or a rope has no meaning turned or scaled, a ground block has.
    bool turns = false;
    bool resizes = false;
    nlohmann::json extra;   // what a new instance holds beyond template, name and position
    std::vector<PieceField> fields;

    bool fitsPhase(const std::string& phaseType) const { return phase == "ANY" || phase == phaseType; }
};

struct ArmyChoice {
    std::vector<std::string> kinds;
    std::vector<int> levels;
    int most = 10;
};

class PieceCatalog final {
public:
    // From the table's JSON; false with `error` when it is malformed.
    bool parse(const nlohmann::json& doc, std::string& error);
    bool loadFile(const std::string& file, std::string& error);
    // The table shipped with the game (assets/editor/pieces.json), read once.
    static const PieceCatalog& shipped();

    const std::vector<PieceKind>& kinds() const { return kinds_; }
    const PieceKind* find(const std::string& id) const;
    // The kind of a child entity of a phase, or nullptr for scenery (ground tops, decoration).
    const PieceKind* kindOf(const nlohmann::json& entity) const;
    const ArmyChoice& army() const { return army_; }

private:
    std::vector<PieceKind> kinds_;
    ArmyChoice army_;
};

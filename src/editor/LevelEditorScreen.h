#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor/LevelShare.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

struct EditorSession;
struct PieceField;

// The level editor's screen: the level of the session drawn as it will play (built from its
// scene, held still), a palette of the pieces the phase on screen can take, the selected piece's
// fields, the phase and history controls, and the validator's faults shown at their pieces.
// Everything it does goes through the session's document, so every action can be undone; every
// action has a button, so a finger alone can do it all (keys are shortcuts: Ctrl+Z, Ctrl+Y,
// Delete, Esc).
//
// It also shows My levels, the list of the player's own levels (play, edit, duplicate, delete),
// when the session asks for it.
class LevelEditorScreen final : public engine::Component {
    ENGINE_COMPONENT(LevelEditorScreen, engine::Component)
public:
    static void reflect(engine::Reflect<LevelEditorScreen>& r);

    // How the screen opens: the editor on the session's level, or My levels.
    static void openEditor();
    static void openMyLevels();
    // Opens a level file (a shipped level or any scene file) as a new level of My levels.
    static bool openFile(const std::string& file, std::string& error);

    // Actions of the buttons, also used by tests.
    void Undo();
    void Redo();
    void Play();
    void Save();
    void BackToMenu();
    void AddPiece(const std::string& kindId);
    void DeleteSelected();
    void DuplicateSelected();
    void ShowPhase(int phase);
    void AddPhase(const std::string& type);  // "PUZZLE" or "BATTLE", shown at once
    // Selects the first piece of this kind in the phase on screen; false when there is none.
    bool SelectKind(const std::string& kindId);
    void CopyCode();
    void ExportFile();
    void PasteCode();
    void ImportFiles();

    static std::string scenePath();

protected:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void buildUi();
    void buildMyLevels();
    void refreshAll();      // after the document changed
    void refreshView();     // the level's picture
    void refreshMarks();    // selection, handles and faults drawn on the level
    void refreshPanels();   // palette, inspector, bars
    void refreshFaults();
    void applyCamera();
    void handlePointer();
    bool handlePinch();  // true while two fingers zoom: the pointer is theirs
    void setZoom(float zoom);
    void handleKeys();
    void hideGameHud();
    void drawRopes();
    void autosave(bool force);
    bool saveNow(std::string& error);
    LevelShare::Package package() const;
    void openImported(const std::string& name);

    engine::Vec2 pointerWorld() const;
    engine::Vec2 snapped(engine::Vec2 p) const;
    engine::Vec2 toWorld(int child, engine::Vec2 local) const;
    engine::Vec2 toLocal(int child, engine::Vec2 world) const;
    int pieceAt(engine::Vec2 world) const;
    struct Handle {
        int field = -1;
        int corner = -1;  // polygons: which corner; -1 for a point field
        engine::Vec2 world;
    };
    std::vector<Handle> handles() const;

    engine::Ref<engine::Entity> ui_;
    engine::Ref<engine::Entity> view_;
    engine::Ref<engine::Entity> marks_;
    engine::Ref<engine::Entity> inspector_;
    engine::Ref<engine::Entity> palette_;
    std::vector<engine::Ref<engine::Entity>> hiddenHud_;  // shown again as the screen goes

    enum class Drag { None, Piece, Handle, Pan };
    Drag drag_ = Drag::None;
    engine::Vec2 dragStart_;
    engine::Vec2 dragStartPixel_;
    engine::Vec2 dragOrigin_;
    Handle dragHandle_;
    bool dragMoved_ = false;
    bool pinching_ = false;
    float pinchStartSpan_ = 0.0f;
    float pinchStartZoom_ = 1.0f;
    engine::Vec2 pinchWorld_;  // the level's point under the fingers' middle as the pinch began
    struct Fault {
        std::string where;  // the child's name, "" for the phase
        int phase = -1;
        std::string words;
    };
    std::vector<Fault> faults_;
    bool myLevels_ = false;
    bool ropesToDraw_ = false;  // the view was rebuilt: its ropes are drawn once they have started
    bool shareOpen_ = false;
    std::string confirmDelete_;
};
